#pragma once
#include "sound/sound_records.h"

namespace bm::sound {

// (level * 65535) >> 7; levels outside 0..128 count as the nearest end, so a loud setting
// never wraps round to a quiet gain.
MixGain MixGainFromVolume(SoundVolume level);

// Gives the voice both gains, and their halves for the vector kernels when the processor has
// them.
void SetVoiceGains(VoiceSlot& voice, MixGain left, MixGain right);

}  // namespace bm::sound
