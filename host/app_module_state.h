#pragma once
#include <Python.h>

#include "core/script_module.h"

namespace bm::host {

struct AppHost;

// The App module's per-module state: the host it serves and its type objects.
struct AppModuleState {
    AppHost* host;
    PyTypeObject* profTimerType;
};

inline AppModuleState& AppStateOf(PyObject* module) {
    return core::ModuleStateOf<AppModuleState>(module);
}
inline AppHost& AppHostOf(PyObject* module) { return *AppStateOf(module).host; }

// The parts of the App module's function table, each ending with a null entry.
extern PyMethodDef kAppRunMethods[];      // run loop, time, input, settings
extern PyMethodDef kAppScoreMethods[];    // high scores
extern PyMethodDef kAppUtilityMethods[];  // random numbers, checksum, registry values, files, keys

}  // namespace bm::host
