#include "host/script_callbacks.h"

namespace bm::host {

namespace {

// Calls with the arguments built from `format`; an exception is printed and cleared.
template <typename... Args>
void CallScript(PyObject* callback, const char* format, Args... args) {
    if (!callback) return;
    PyObject* result = PyObject_CallFunction(callback, format, args...);
    if (result) {
        Py_DECREF(result);
    } else {
        PyErr_Print();
    }
}

}  // namespace

void ScriptCallbacks::cycle(std::int32_t elapsed) {
    PyErr_Clear();
    CallScript(cycle_, "(l)", static_cast<long>(elapsed));
}

void ScriptCallbacks::render() {
    PyErr_Clear();
    CallScript(render_, nullptr);
}

void ScriptCallbacks::mouseMove(std::int32_t x, std::int32_t y) {
    CallScript(mouseMove_, "(ll)", static_cast<long>(x), static_cast<long>(y));
}

void ScriptCallbacks::mouseButton(std::int32_t x, std::int32_t y, int button, bool pressed) {
    CallScript(mouseButton_, "(llll)", static_cast<long>(x), static_cast<long>(y), static_cast<long>(button),
               static_cast<long>(pressed));
}

void ScriptCallbacks::key(std::uint8_t virtualKey, bool down) {
    CallScript(key_, "(lb)", static_cast<long>(virtualKey), static_cast<int>(down));
}

void ScriptCallbacks::joystickInput(int input, bool on) {
    CallScript(joystick_, "(lb)", static_cast<long>(input), static_cast<int>(on));
}

}  // namespace bm::host
