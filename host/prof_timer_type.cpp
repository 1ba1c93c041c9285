#include "host/prof_timer_type.h"

#include "host/app_host.h"
#include "host/app_module.h"
#include "host/app_module_state.h"
#include "core/script_module.h"

namespace bm::host {

namespace {

// Counter readings are kept as the counter gives them and summed modulo 2^64, so a counter that
// wraps or jumps (a recording can hold any reading) still gives the difference of its readings.
struct ProfTimerObject {
    PyObject_HEAD
    std::uint64_t accumulated;
    std::uint64_t start;
};

ProfTimerObject& TimerOf(PyObject* self) { return *reinterpret_cast<ProfTimerObject*>(self); }

// The host behind the module that made this timer's type (or its base, for subclasses).
AppHost* HostOfTimer(PyObject* self) {
    // A subclass written in Python has no module of its own, so the bases are searched too. On
    // failure a Python exception is set, and callers pass it on by returning null.
    PyObject* module = PyType_GetModuleByDef(Py_TYPE(self), &kAppModuleDef);
    return module ? &AppHostOf(module) : nullptr;
}

bool CounterNow(PyObject* self, std::uint64_t& now) {
    AppHost* host = HostOfTimer(self);
    if (!host) return false;
    now = host->platform.performanceCounter();
    return true;
}

// tp_alloc zero-fills the object, so both tick values begin at 0. The object must exist before the
// host can be looked up, as the lookup goes through its type.
PyObject* TimerNew(PyTypeObject* type, PyObject*, PyObject*) {
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    AppHost* host = HostOfTimer(self);
    if (!host) {
        Py_DECREF(self);
        return nullptr;
    }
    // Zero means not read yet.
    if (host->performanceFrequency == 0) host->performanceFrequency = host->platform.performanceFrequency();
    return self;
}

void TimerDealloc(PyObject* self) {
    core::FreeHeapInstance(self);
}

PyObject* Start(PyObject* self, PyObject*) {
    if (!CounterNow(self, TimerOf(self).start)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* Stop(PyObject* self, PyObject*) {
    std::uint64_t now = 0;
    if (!CounterNow(self, now)) return nullptr;
    TimerOf(self).accumulated += now - TimerOf(self).start;
    Py_RETURN_NONE;
}

PyObject* Clear(PyObject* self, PyObject*) {
    TimerOf(self).accumulated = 0;
    Py_RETURN_NONE;
}

PyObject* ClearStart(PyObject* self, PyObject*) {
    TimerOf(self).accumulated = 0;
    return Start(self, nullptr);
}

PyObject* TimeGet(PyObject* self, PyObject*) {
    AppHost* host = HostOfTimer(self);
    if (!host) return nullptr;
    const double frequency = host->performanceFrequency ? static_cast<double>(host->performanceFrequency) : 1.0;
    // The sum is the counter's signed 64-bit count, as the counter itself is read.
    const auto counts = static_cast<std::int64_t>(TimerOf(self).accumulated);
    return PyFloat_FromDouble(static_cast<double>(counts) / frequency);
}

PyMethodDef kTimerMethods[] = {
    {"Start", Start, METH_NOARGS, nullptr},
    {"Stop", Stop, METH_NOARGS, nullptr},
    {"Clear", Clear, METH_NOARGS, nullptr},
    {"ClearStart", ClearStart, METH_NOARGS, nullptr},
    {"TimeGet", TimeGet, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kTimerSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(TimerNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(TimerDealloc)},
    {Py_tp_methods, kTimerMethods},
    {0, nullptr},
};

}  // namespace

PyType_Spec kProfTimerTypeSpec = {
    .name = "App.ProfTimerType",
    .basicsize = sizeof(ProfTimerObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .slots = kTimerSlots,
};

}  // namespace bm::host
