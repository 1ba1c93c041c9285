// App: the run loop, time, input queries and the settings functions.
#include <Python.h>

#include "host/app_host.h"
#include "host/app_module_state.h"
#include "core/script_format.h"
#include "host/script_callbacks.h"
#include "host/settings.h"

namespace bm::host {

namespace {

// The bool parameter turns any non-zero value into true, so a masked flag can be passed as it is.
PyObject* Bool(bool value) { return PyBool_FromLong(value); }

// The cycle and render callbacks are required; the four input callbacks may be left out and then
// stay null. The script's call returns only after RunFrames does.
PyObject* Run(PyObject* module, PyObject* args) {
    PyObject* cycle = nullptr;
    PyObject* render = nullptr;
    PyObject* mouseButton = nullptr;
    PyObject* key = nullptr;
    PyObject* joystick = nullptr;
    PyObject* mouseMove = nullptr;
    if (!core::ParseScriptArgs(args, "OO|OOOO:app run", &cycle, &render, &mouseButton, &key, &joystick, &mouseMove))
        return nullptr;
    AppHost& host = AppHostOf(module);
    if (host.window.callbacks) {
        // One set of callback slots: a nested loop would take the outer loop's over.
        PyErr_SetString(PyExc_ValueError, "app run: already running");
        return nullptr;
    }
    ScriptCallbacks callbacks(cycle, render, mouseButton, key, joystick, mouseMove);
    // The callbacks live on this stack frame, so the pointer must be cleared before returning. It
    // also serves as the mark that a loop is running: left set, it would make the next Run fail.
    host.window.callbacks = &callbacks;
    RunFrames(host, callbacks);
    host.window.callbacks = nullptr;
    Py_RETURN_NONE;
}

// Only clears the running flag, so the script code after the call still runs. restartCode keeps
// its value, which is RstEnd unless something has set it.
PyObject* Break(PyObject* module, PyObject*) {
    AppHostOf(module).window.set(RunFlagRunning, false);
    Py_RETURN_NONE;
}

PyObject* Restart(PyObject* module, PyObject* args) {
    std::int32_t code = 0;
    if (!core::ParseScriptArgs(args, "l:restart", &code)) return nullptr;
    AppHost& host = AppHostOf(module);
    // Stored as given, with no range check here. A bad argument returns earlier and leaves both
    // the code and the running flag alone.
    host.restartCode = code;
    host.window.set(RunFlagRunning, false);
    Py_RETURN_NONE;
}

// Gives the clock stored in the window host, not a fresh reading. The cast makes it a signed
// 32-bit number, so 2147483648 comes out as -2147483648.
PyObject* TimeGlobal(PyObject* module, PyObject*) {
    return PyLong_FromLong(static_cast<std::int32_t>(AppHostOf(module).window.frameClock));
}

PyObject* TimeCycle(PyObject* module, PyObject*) { return PyLong_FromLong(AppHostOf(module).window.elapsed); }

PyObject* IsActive(PyObject* module, PyObject*) { return Bool(AppHostOf(module).window.has(RunFlagActive)); }

PyObject* CtrlMouseXGet(PyObject* module, PyObject*) { return PyLong_FromLong(AppHostOf(module).window.input.mouseX); }

PyObject* CtrlMouseYGet(PyObject* module, PyObject*) { return PyLong_FromLong(AppHostOf(module).window.input.mouseY); }

// Updates the stored position as well as the real cursor, so CtrlMouseXGet and CtrlMouseYGet give
// the new place at once. Without a window only the stored position changes.
PyObject* CtrlMouseSet(PyObject* module, PyObject* args) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!core::ParseScriptArgs(args, "ll:set mouse pos", &x, &y)) return nullptr;
    WindowHost& window = AppHostOf(module).window;
    window.input.mouseX = x;
    window.input.mouseY = y;
    if (window.window) window.window->setCursorPosition(x, y);
    Py_RETURN_NONE;
}

PyObject* CfgMouseIsPresent(PyObject* module, PyObject*) {
    return Bool(AppHostOf(module).window.has(RunFlagMousePresent));
}

PyObject* CtrlMouseIsPressed(PyObject* module, PyObject* args) {
    std::int32_t button = 0;
    if (!core::ParseScriptArgs(args, "l:CtrlMousePressed", &button)) return nullptr;
    // As an unsigned number -1 becomes 4294967295, so one comparison rejects negative and too
    // large buttons, and the shift below stays in range. With buttons at 5, buttons 0 and 2 are
    // down and 1 is not.
    const auto index = static_cast<std::uint32_t>(button);
    return Bool(index < 3 && (AppHostOf(module).window.input.buttons >> index) & 1);
}

PyObject* VKeyCheck(PyObject* module, PyObject* args) {
    std::int32_t code = 0;
    if (!core::ParseScriptArgs(args, "l:check vk", &code)) return nullptr;
    const auto key = static_cast<std::uint32_t>(code);
    // Codes outside 0 to 255 read as not pressed and never reach the key set.
    return Bool(key < 256 && AppHostOf(module).window.input.keys.test(key));
}

// Binding indexes outside the five slots are bound to nothing.
PyObject* CtrlKeyIsPressed(PyObject* module, PyObject* args) {
    std::int32_t binding = 0;
    if (!core::ParseScriptArgs(args, "l:CtrlKeyPressed", &binding)) return nullptr;
    const auto index = static_cast<std::uint32_t>(binding);
    if (index >= core::kControlCount) Py_RETURN_FALSE;
    AppHost& host = AppHostOf(module);
    // The argument picks a binding, and the settings byte at that place is the key code to test.
    // Being one byte, it stays within the 0 to 255 that VKeyCheck allows. The settings are read on
    // every call, so a changed binding counts from the next query.
    const std::uint8_t key = host.settings.game[core::kGameKeyBindingsOffset + index];
    return Bool(key != core::kKeyBindingNone && host.window.input.keys.test(key));
}

PyObject* CfgJoyIsPresent(PyObject* module, PyObject*) { return Bool(AppHostOf(module).window.joystick.present); }

// A binding names one of the eight joystick inputs; other values are bound to nothing.
PyObject* CtrlJoyIsPressed(PyObject* module, PyObject* args) {
    std::int32_t binding = 0;
    if (!core::ParseScriptArgs(args, "l:CtrlJoyPressed", &binding)) return nullptr;
    const auto index = static_cast<std::uint32_t>(binding);
    if (index >= core::kControlCount) Py_RETURN_FALSE;
    AppHost& host = AppHostOf(module);
    const std::uint8_t input = host.settings.game[core::kGameJoyBindingsOffset + index];
    // The binding is a bit number in the input mask: with inputs at 18, bits 1 and 4 are set, so
    // bindings to 1 and 4 read as pressed. The limit of 8 is tested before the shift.
    return Bool(input < 8 && (host.window.joystick.inputs >> input) & 1);
}

PyObject* CfgCfgFScreenGet(PyObject* module, PyObject*) {
    return Bool(AppHostOf(module).settings.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen);
}

PyObject* CfgCfgFScreenSet(PyObject* module, PyObject* args) {
    std::uint8_t flag = 0;
    if (!core::ParseScriptArgs(args, "b:CfgCfgFScreenSet", &flag)) return nullptr;
    auto& flags = AppHostOf(module).settings.graphics[core::kGraphicsFlagsOffset];
    // Replaces the full-screen bit and keeps the other flags. Only the lowest bit of the argument
    // counts, so 2 switches it off and 3 on. The new bit goes in at bit 0, which relies on
    // kGraphicsFlagFullScreen being 1.
    flags = static_cast<std::uint8_t>((flags & ~core::kGraphicsFlagFullScreen) | (flag & 1));
    Py_RETURN_NONE;
}

// Changes made by CfgCfgFScreenSet stay in memory until settings are saved; this hands the whole
// record, not just that flag, to the current user's registry.
PyObject* CfgSave(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    SaveSettings(host.platform.registry(platform::RegistryRoot::CurrentUser), host.settings);
    Py_RETURN_NONE;
}

}  // namespace

// The names are what scripts call. METH_NOARGS makes Python itself refuse arguments, so those
// functions parse nothing; the METH_VARARGS ones get a tuple and check it themselves. The null
// entry ends the table and must stay last.
PyMethodDef kAppRunMethods[] = {
    {"Run", Run, METH_VARARGS, nullptr},
    {"Break", Break, METH_NOARGS, nullptr},
    {"Restart", Restart, METH_VARARGS, nullptr},
    {"TimeGlobal", TimeGlobal, METH_NOARGS, nullptr},
    {"TimeCycle", TimeCycle, METH_NOARGS, nullptr},
    {"IsActive", IsActive, METH_NOARGS, nullptr},
    {"CtrlMouseXGet", CtrlMouseXGet, METH_NOARGS, nullptr},
    {"CtrlMouseYGet", CtrlMouseYGet, METH_NOARGS, nullptr},
    {"CtrlMouseSet", CtrlMouseSet, METH_VARARGS, nullptr},
    {"CfgMouseIsPresent", CfgMouseIsPresent, METH_NOARGS, nullptr},
    {"CtrlMouseIsPressed", CtrlMouseIsPressed, METH_VARARGS, nullptr},
    {"VKeyCheck", VKeyCheck, METH_VARARGS, nullptr},
    {"CtrlKeyIsPressed", CtrlKeyIsPressed, METH_VARARGS, nullptr},
    {"CfgJoyIsPresent", CfgJoyIsPresent, METH_NOARGS, nullptr},
    {"CtrlJoyIsPressed", CtrlJoyIsPressed, METH_VARARGS, nullptr},
    {"CfgCfgFScreenGet", CfgCfgFScreenGet, METH_NOARGS, nullptr},
    {"CfgCfgFScreenSet", CfgCfgFScreenSet, METH_VARARGS, nullptr},
    {"CfgSave", CfgSave, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace bm::host
