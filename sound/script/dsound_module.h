#pragma once
#include <Python.h>

namespace bm::host {
struct AppHost;
}

namespace bm::sound {

extern PyModuleDef kDSoundModuleDef;

// Creates the script module "DSound" for one run: the volume functions, the constants and the
// DSoundBuff / DSoundStream types playing through the host's sound engine. A new reference, or
// null with the error set; the caller registers it.
PyObject* CreateDSoundModule(host::AppHost& host);

}  // namespace bm::sound
