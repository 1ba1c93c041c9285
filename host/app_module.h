#pragma once
#include <Python.h>

namespace bm::host {

struct AppHost;

extern PyModuleDef kAppModuleDef;

// Creates the App module for one run: its functions, constants and ProfTimerType. The caller
// registers it; a new reference, or null with the error set.
PyObject* CreateAppModule(AppHost& host);

}  // namespace bm::host
