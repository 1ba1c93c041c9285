#pragma once
#include <Python.h>

namespace bm::host {

// Creates the App module's ProfTimerType (subclassable, constructor arguments ignored): a
// stopwatch over the platform's performance counter that sums its start/stop intervals.
PyObject* CreateProfTimerType(PyObject* appModule);

}  // namespace bm::host
