/*
 * Turns volume levels into gains that count in 65536ths and stores a voice's pair in the forms the
 * kernels read.
 */
#include "sound/mix_gain.h"

#include <algorithm>

#include "sound/cpu_features.h"

namespace bm::sound {

MixGain MixGainFromVolume(SoundVolume level) {
    const auto clamped = static_cast<std::uint32_t>(std::clamp(level, SoundVolume{0}, kSoundVolumeMax));
    // Level 64 gives 32767 and level 128 gives 65535.
    return static_cast<MixGain>((clamped * 65535u) >> 7);
}

void SetVoiceGains(VoiceSlot& voice, MixGain left, MixGain right) {
    voice.leftGain = left;
    voice.rightGain = right;
    if (!CpuFeatures().mmx) return;
    // Halving brings 65535 down to 32767, which fits a signed lane; ScaleLanes doubles the product
    // again.
    const auto halfLeft = static_cast<std::int16_t>(left >> 1);
    const auto halfRight = static_cast<std::int16_t>(right >> 1);
    voice.vectorGains[0] = halfLeft;
    voice.vectorGains[1] = halfRight;
    voice.vectorGains[2] = halfLeft;
    voice.vectorGains[3] = halfRight;
}

}  // namespace bm::sound
