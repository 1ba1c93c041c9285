#pragma once
#include <Python.h>

#include "core/settings_layout.h"
#include "core/storage.h"
#include "sound/sound_engine.h"

namespace bm::sound {

extern PyModuleDef kDSoundModuleDef;

// Creates the script module "DSound" for one run: the volume functions, the constants and the
// DSoundBuff / DSoundStream types playing through `engine` the files of `storage`; the volume
// levels scripts set are kept in `soundSettings`. All three outlive the module. A new reference,
// or null with the error set; the caller registers it.
PyObject* CreateDSoundModule(SoundEngine& engine, const core::Storage& storage, core::SoundSettings& soundSettings);

}  // namespace bm::sound
