#pragma once
#include <Python.h>

#include <cstdint>
#include <string>

#include "core/settings_layout.h"
#include "core/storage.h"

namespace bm::sound {

class SoundEngine;

// The DSound module's per-module state: the services it uses, which outlive it, and its types.
struct DSoundState {
    SoundEngine* engine;
    const core::Storage* storage;
    // The player's sound settings: the volume levels set by scripts are kept there.
    core::SoundSettings* soundSettings;
    PyTypeObject* buffType;
    PyTypeObject* streamType;
};

DSoundState& DSoundStateOf(PyObject* module);
// The engine behind the module that made this object's type.
SoundEngine& EngineOfSoundObject(PyObject* object);

// Makes a DSoundBuff or DSoundStream; null with "can't init buff/stream" set on failure.
PyObject* MakeSoundBuff(PyObject* module, const std::string& name, std::int32_t voiceCount,
                        std::uint32_t volumeType);
PyObject* MakeSoundStream(PyObject* module, const std::string& name, std::uint32_t volumeType);

// The engine's level for a volume type as the sound objects store it (8 bits, unchecked): an
// unknown type plays at the level of the object kind's own default type.
std::int32_t LevelForType(const SoundEngine& engine, std::uint8_t volumeType, std::uint32_t fallbackType);

// Raises ValueError from a format whose one %U takes the name as Latin-1 text.
PyObject* RaiseWithName(const char* format, const std::string& name);

extern PyType_Spec kSoundBuffSpec;
extern PyType_Spec kSoundStreamSpec;

}  // namespace bm::sound
