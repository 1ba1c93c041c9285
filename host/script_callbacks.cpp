/*
 * Passes the host's frame and input events to the script's Python callables, each event packed
 * into an argument tuple by a format string.
 */
#include "host/script_callbacks.h"

namespace bm::host {

// Calls with the arguments built from `format`; an exception is reported and cleared.
template <typename... Args>
void ScriptCallbacks::call(PyObject* callback, const char* format, Args... args) {
    if (!callback) return;
    // The arguments pass through C varargs, so their types must match the format letters exactly;
    // hence the callers' casts to long and int. A null format calls with no arguments.
    PyObject* result = PyObject_CallFunction(callback, format, args...);
    if (result) {
        Py_DECREF(result);
    } else {
        errors_.printAndClear();
    }
}

void ScriptCallbacks::cycle(std::int32_t elapsed) {
    // Python code must not be entered with an exception still set, so one left over from earlier
    // is dropped here.
    PyErr_Clear();
    call(cycle_, "(l)", static_cast<long>(elapsed));
}

void ScriptCallbacks::render() {
    PyErr_Clear();
    call(render_, nullptr);
}

void ScriptCallbacks::mouseMove(std::int32_t x, std::int32_t y) {
    call(mouseMove_, "(ll)", static_cast<long>(x), static_cast<long>(y));
}

void ScriptCallbacks::mouseButton(std::int32_t x, std::int32_t y, int button, bool pressed) {
    call(mouseButton_, "(llll)", static_cast<long>(x), static_cast<long>(y), static_cast<long>(button),
               static_cast<long>(pressed));
}

void ScriptCallbacks::key(std::uint8_t virtualKey, bool down) {
    call(key_, "(lb)", static_cast<long>(virtualKey), static_cast<int>(down));
}

void ScriptCallbacks::joystickInput(int input, bool on) {
    call(joystick_, "(lb)", static_cast<long>(input), static_cast<int>(on));
}

}  // namespace bm::host
