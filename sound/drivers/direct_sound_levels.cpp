/*
 * Maps levels to logarithmic attenuations and back to linear gains. VolumePanOfLevels hands the
 * louder side to the volume and the ratio of the two to the pan, and SideGainsOf undoes this by
 * adding the pan's cut to one side only.
 */
#include "sound/drivers/direct_sound_levels.h"

#include <algorithm>
#include <cmath>

namespace bm::sound {

namespace {

constexpr float kSilentRatio = 0.000045f;
constexpr float kLevelUnit = 1.0f / 128.0f;

SoundVolume Bounded(SoundVolume level) { return std::clamp(level, 0, kSoundVolumeMax); }

// 1000 x ln(ratio), to the nearest integer and ties to even, whatever rounding mode the
// thread runs in.
std::int32_t Hundredths(float ratio) {
    const double value = 1000.0 * std::log(static_cast<double>(ratio));
    double nearest = std::floor(value + 0.5);
    // A value of -3.5 first goes to -3, which is odd, and so becomes -4; -2.5 goes to -2 and
    // stays.
    if (nearest - value == 0.5 && std::fmod(nearest, 2.0) != 0.0) nearest -= 1.0;
    return static_cast<std::int32_t>(nearest);
}

float GainOf(std::int32_t attenuation) {
    if (attenuation <= kSilentAttenuation) return 0.0f;
    return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

}  // namespace

std::int32_t AttenuationOfLevel(SoundVolume level) {
    const float ratio = static_cast<float>(Bounded(level)) * kLevelUnit;
    return ratio <= kSilentRatio ? kSilentAttenuation : Hundredths(ratio);
}

// `a` must be the louder level. The test on `b` comes before the division, so two zero levels
// never reach 0 / 0.
std::int32_t PanAttenuation(SoundVolume a, SoundVolume b) {
    a = Bounded(a);
    b = Bounded(b);
    if (static_cast<float>(b) * kLevelUnit <= kSilentRatio) return kSilentAttenuation;
    return Hundredths(static_cast<float>(b) / static_cast<float>(a));
}

VolumePan VolumePanOfLevels(SoundVolume left, SoundVolume right) {
    left = Bounded(left);
    right = Bounded(right);
    if (left < right) return {AttenuationOfLevel(right), -PanAttenuation(right, left)};
    return {AttenuationOfLevel(left), PanAttenuation(left, right)};
}

// Levels 64 and 128 give volume 0 and pan 693, so the left gain is about 0.45 and the right 1.
SideGains SideGainsOf(VolumePan volumePan) {
    const std::int32_t leftCut = volumePan.pan > 0 ? -volumePan.pan : 0;
    const std::int32_t rightCut = volumePan.pan < 0 ? volumePan.pan : 0;
    return {GainOf(volumePan.volume + leftCut), GainOf(volumePan.volume + rightCut)};
}

}  // namespace bm::sound
