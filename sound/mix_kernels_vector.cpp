#include "sound/cpu_features.h"
#include "sound/mix_arithmetic.h"
#include "sound/mix_kernels.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace bm::sound {

#if defined(__x86_64__)

namespace {

// Each lane: the high half of the signed product with the halved gain, doubled. SSE2 does two
// of the classic 8-byte steps at once; lane for lane the result is the same.
inline __m128i ScaleLanes(__m128i samples, __m128i gains) {
    return _mm_slli_epi16(_mm_mulhi_epi16(samples, gains), 1);
}

template <bool Add>
inline __m128i Combine(const std::uint8_t* out, __m128i scaled, bool wide) {
    if constexpr (!Add) return scaled;
    const __m128i before = wide ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))
                                : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
    return _mm_adds_epi16(before, scaled);
}

inline void Put(std::uint8_t* out, __m128i value, bool wide) {
    if (wide) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), value);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), value);
    }
}

// Stereo: 8 output bytes per step, taken two steps at a time while they last.
template <bool Add>
void StereoSteps(std::uint8_t* out, const std::uint8_t* source, std::size_t steps, __m128i gains) {
    for (; steps >= 2; steps -= 2, out += 16, source += 16) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        Put(out, Combine<Add>(out, ScaleLanes(samples, gains), true), true);
    }
    if (steps == 1) {
        const __m128i samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        Put(out, Combine<Add>(out, ScaleLanes(samples, gains), false), false);
    }
}

// Mono: 4 samples, each paired with itself, give 16 output bytes per step.
template <bool Add>
void MonoSteps(std::uint8_t* out, const std::uint8_t* source, std::size_t steps, __m128i gains) {
    for (; steps > 0; --steps, out += 16, source += 8) {
        const __m128i samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
        const __m128i paired = _mm_unpacklo_epi16(samples, samples);
        Put(out, Combine<Add>(out, ScaleLanes(paired, gains), true), true);
    }
}

std::uint8_t* AlignUp(std::uint8_t* at, std::uintptr_t step) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    return at + ((step - address % step) % step);
}

std::uint8_t* AlignDown(std::uint8_t* at, std::uintptr_t step) {
    return at - reinterpret_cast<std::uintptr_t>(at) % step;
}

// The frames whose output lies on the aligned middle of the run go through vector steps; the
// head and tail around them through the scalar arithmetic.
template <bool Add, bool Stereo>
void VectorFrames(std::uint8_t* out, const std::uint8_t* source, std::size_t frames, const VoiceSlot& voice) {
    constexpr std::uintptr_t kStepBytes = Stereo ? 8 : 16;
    constexpr std::size_t kSourceFrameBytes = Stereo ? 4 : 2;
    std::uint8_t* const end = out + frames * 4;
    std::uint8_t* const middle = AlignUp(out, kStepBytes);
    std::uint8_t* const middleEnd = AlignDown(end, kStepBytes);
    if (middle >= middleEnd) {
        mix::ScalarFrames<Add, Stereo>(out, source, frames, voice);
        return;
    }
    const std::size_t head = static_cast<std::size_t>(middle - out) / 4;
    const std::size_t body = static_cast<std::size_t>(middleEnd - middle) / 4;
    mix::ScalarFrames<Add, Stereo>(out, source, head, voice);
    source += head * kSourceFrameBytes;
    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(voice.vectorGains));
    const __m128i gains = _mm_unpacklo_epi64(lanes, lanes);
    const std::size_t steps = static_cast<std::size_t>(middleEnd - middle) / kStepBytes;
    if constexpr (Stereo) {
        StereoSteps<Add>(middle, source, steps, gains);
    } else {
        MonoSteps<Add>(middle, source, steps, gains);
    }
    source += body * kSourceFrameBytes;
    mix::ScalarFrames<Add, Stereo>(middleEnd, source, frames - head - body, voice);
}

}  // namespace

const MixKernelSet* VectorMixKernels() {
    static constexpr MixKernelSet kernels{
        &VectorFrames<false, true>,
        &VectorFrames<true, true>,
        &VectorFrames<false, false>,
        &VectorFrames<true, false>,
    };
    return &kernels;
}

#else

const MixKernelSet* VectorMixKernels() { return nullptr; }

#endif

const MixKernelSet& ChosenMixKernels() {
    const MixKernelSet* vector = VectorMixKernels();
    return vector && CpuFeatures().mmx ? *vector : ScalarMixKernels();
}

}  // namespace bm::sound
