// Several stereo voices summed into one 16-bit stereo buffer, as one mixing pass does: the
// host's scalar and vector kernels against SDL2's SDL_MixAudioFormat and a plain C loop with
// 16-bit saturation. The counter "per_frame_voice" is the CPU time of one output frame of one
// voice (printed in seconds with an SI prefix: 850ps, 1.7ns).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "sound/aligned_bytes.h"
#include "sound/mix_gain.h"
#include "sound/mix_kernels.h"

namespace {

using bm::sound::MixKernelSet;

constexpr std::size_t kFrames = 1024;
constexpr std::size_t kFrameBytes = 4;
constexpr bm::sound::MixGain kGain = 40000;

// The sources and the output of one run, 8-byte aligned as the host's sound data is.
class VoiceBuffers {
public:
    explicit VoiceBuffers(std::size_t voices) : out_(bm::sound::AllocateSoundBytes(kFrames * kFrameBytes)) {
        std::mt19937 random(7);
        for (std::size_t v = 0; v < voices; ++v) {
            std::uint8_t* source = bm::sound::AllocateSoundBytes(kFrames * kFrameBytes);
            for (std::size_t i = 0; i < kFrames * kFrameBytes; ++i) source[i] = static_cast<std::uint8_t>(random());
            sources_.push_back(source);
        }
    }
    ~VoiceBuffers() {
        for (std::uint8_t* source : sources_) bm::sound::FreeSoundBytes(source);
        bm::sound::FreeSoundBytes(out_);
    }
    VoiceBuffers(const VoiceBuffers&) = delete;
    VoiceBuffers& operator=(const VoiceBuffers&) = delete;

    std::uint8_t* out() { return out_; }
    const std::vector<std::uint8_t*>& sources() const { return sources_; }

private:
    std::uint8_t* out_;
    std::vector<std::uint8_t*> sources_;
};

void Report(benchmark::State& state, std::size_t voices) {
    state.counters["per_frame_voice"] = benchmark::Counter(
        static_cast<double>(kFrames * voices),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first voice stores, the others add, as in a pass where every voice covers the span.
void HostKernels(benchmark::State& state, const MixKernelSet* kernels) {
    if (!kernels) {
        state.SkipWithError("no vector form in this build");
        return;
    }
    const auto voices = static_cast<std::size_t>(state.range(0));
    VoiceBuffers buffers(voices);
    bm::sound::VoiceSlot voice;
    bm::sound::SetVoiceGains(voice, kGain, kGain);
    for (auto _ : state) {
        kernels->storeStereo(buffers.out(), buffers.sources()[0], kFrames, voice);
        for (std::size_t v = 1; v < voices; ++v) kernels->addStereo(buffers.out(), buffers.sources()[v], kFrames, voice);
        benchmark::DoNotOptimize(buffers.out());
        benchmark::ClobberMemory();
    }
    Report(state, voices);
}

void BM_ScalarKernels(benchmark::State& state) { HostKernels(state, &bm::sound::ScalarMixKernels()); }
void BM_VectorKernels(benchmark::State& state) { HostKernels(state, bm::sound::VectorMixKernels()); }

// SDL's own mixer needs a cleared buffer and takes a volume of 0..128.
void BM_SdlMixAudioFormat(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    VoiceBuffers buffers(voices);
    const int volume = static_cast<int>(kGain) * SDL_MIX_MAXVOLUME / 65536;
    for (auto _ : state) {
        std::memset(buffers.out(), 0, kFrames * kFrameBytes);
        for (std::uint8_t* source : buffers.sources()) {
            SDL_MixAudioFormat(buffers.out(), source, AUDIO_S16LSB, kFrames * kFrameBytes, volume);
        }
        benchmark::DoNotOptimize(buffers.out());
        benchmark::ClobberMemory();
    }
    Report(state, voices);
}

// What one would write first: scale, add, saturate, one sample at a time.
void BM_PlainSaturatingLoop(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    VoiceBuffers buffers(voices);
    auto* out = reinterpret_cast<std::int16_t*>(buffers.out());
    for (auto _ : state) {
        std::memset(out, 0, kFrames * kFrameBytes);
        for (std::uint8_t* bytes : buffers.sources()) {
            const auto* source = reinterpret_cast<const std::int16_t*>(bytes);
            for (std::size_t i = 0; i < kFrames * 2; ++i) {
                const std::int32_t sum = out[i] + ((std::int32_t{source[i]} * kGain) >> 16);
                out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    Report(state, voices);
}

// Argument: the number of voices.
BENCHMARK(BM_ScalarKernels)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_VectorKernels)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_SdlMixAudioFormat)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_PlainSaturatingLoop)->Arg(1)->Arg(4)->Arg(8);

}  // namespace
