#pragma once
#include <Python.h>

namespace bm::host {
struct AppHost;
}

namespace bm::sound {

extern PyModuleDef kSoundModModuleDef;

// Creates the script module "SoundMod" for one run: the ModType type playing XM and IT modules
// through the host's sound engine, with DUMB's library settings made. A new reference, or null
// with the error set; the caller registers it.
PyObject* CreateSoundModModule(host::AppHost& host);

}  // namespace bm::sound
