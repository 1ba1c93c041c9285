/*
 * Scales 16-bit samples by a voice's left and right gains and writes them to interleaved stereo
 * output, or adds them to what is there. ScalarFrames walks the frames and hands each channel to
 * MixSample, which loads, scales and stores. Both choices are template arguments, so the loop
 * tests neither at run time.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/sound_records.h"

// The per-frame arithmetic of the scalar kernels, shared with the vector kernels' unaligned
// heads and tails.
namespace bm::sound::mix {

inline constexpr std::int32_t kClipThreshold = 32757;
inline constexpr std::int32_t kClipLimit = 32767;

// Goes through memcpy because a byte pointer need not be aligned for a 16-bit read.
inline std::int16_t LoadSample(const std::uint8_t* at) {
    std::int16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void StoreSample(std::uint8_t* at, std::int32_t value) {
    const auto narrowed = static_cast<std::int16_t>(value);
    std::memcpy(at, &narrowed, sizeof narrowed);
}

// The shift rounds down, not toward zero: at gain 65535, 1000 becomes 999 and -1000 stays -1000.
inline std::int32_t Scale(std::int16_t sample, MixGain gain) {
    return (std::int32_t{sample} * std::int32_t{gain}) >> 16;
}

// The limits switch a little inside the 16-bit range, and the negative one is -32767.
inline std::int32_t Clip(std::int32_t value) {
    if (value > kClipThreshold) return kClipLimit;
    if (value < -kClipThreshold) return -kClipLimit;
    return value;
}

template <bool Add>
inline void MixSample(std::uint8_t* out, std::int16_t sample, MixGain gain) {
    const std::int32_t scaled = Scale(sample, gain);
    // A gain of at most 65535 cannot enlarge a sample, so only the sum needs clipping.
    StoreSample(out, Add ? Clip(LoadSample(out) + scaled) : scaled);
}

template <bool Add, bool Stereo>
void ScalarFrames(std::uint8_t* out, const std::uint8_t* source, std::size_t frames, const VoiceSlot& voice) {
    for (std::size_t i = 0; i < frames; ++i, out += 4) {
        if constexpr (Stereo) {
            MixSample<Add>(out, LoadSample(source), voice.leftGain);
            MixSample<Add>(out + 2, LoadSample(source + 2), voice.rightGain);
            source += 4;
        } else {
            const std::int16_t sample = LoadSample(source);
            MixSample<Add>(out, sample, voice.leftGain);
            MixSample<Add>(out + 2, sample, voice.rightGain);
            source += 2;
        }
    }
}

}  // namespace bm::sound::mix
