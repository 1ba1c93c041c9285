#pragma once
#include <cstdint>

#include "sound/sound_records.h"

namespace bm::sound {

// Hundredths of a decibel: 0 is full level, -10,000 silence.
inline constexpr std::int32_t kSilentAttenuation = -10000;

// A level 0..128 as an attenuation: 1000 x ln(v / 128), rounded to the nearest, ties to even;
// -10,000 for level 0. Levels above 128 count as 128.
std::int32_t AttenuationOfLevel(SoundVolume level);
// The pan that attenuates the quieter level `b` against the louder `a`: 1000 x ln(b / a),
// rounded the same way; -10,000 for b = 0.
std::int32_t PanAttenuation(SoundVolume a, SoundVolume b);

// A volume set by the louder side and a pan that attenuates the quieter one: negative values
// favour the left, positive the right.
struct VolumePan {
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    bool operator==(const VolumePan&) const = default;
};
VolumePan VolumePanOfLevels(SoundVolume left, SoundVolume right);

// The linear gain heard on each side: the volume on both, the pan's attenuation on the side it
// turns away from; -10,000 or less in all is silence.
struct SideGains {
    float left = 0.0f;
    float right = 0.0f;
};
SideGains SideGainsOf(VolumePan volumePan);

}  // namespace bm::sound
