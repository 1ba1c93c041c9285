#pragma once
#include <Python.h>

#include "core/storage.h"
#include "sound/sound_engine.h"

namespace bm::sound {

extern PyModuleDef kSoundModModuleDef;

// Creates the script module "SoundMod" for one run: the ModType type playing XM and IT tracker
// files of `storage` through `engine`, with DUMB's library settings made. Both outlive the
// module. A new reference, or null with the error set; the caller registers it.
PyObject* CreateSoundModModule(SoundEngine& engine, const core::Storage& storage);

}  // namespace bm::sound
