// The mixing kernels, scalar against vector, over runs of 1,024 output frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sound/aligned_bytes.h"
#include "sound/mix_gain.h"
#include "sound/mix_kernels.h"

namespace {

using bm::sound::MixKernel;
using bm::sound::MixKernelSet;

constexpr std::size_t kFrames = 1024;

enum KernelIndex { kStoreStereo, kAddStereo, kStoreMono, kAddMono };

// The default branch serves kAddMono and would also take any number outside 0 to 3, so a new
// kernel needs its own case as well as a wider argument range.
MixKernel Pick(const MixKernelSet& set, int index) {
    switch (index) {
        case kStoreStereo: return set.storeStereo;
        case kAddStereo: return set.addStereo;
        case kStoreMono: return set.storeMono;
        default: return set.addMono;
    }
}

// A null set means the build has no such kernels; the run is then reported as skipped before
// anything is allocated.
void RunKernel(benchmark::State& state, const MixKernelSet* set) {
    if (!set) {
        state.SkipWithError("no vector form in this build");
        return;
    }
    const MixKernel kernel = Pick(*set, static_cast<int>(state.range(0)));
    std::uint8_t* out = bm::sound::AllocateSoundBytes(kFrames * 4);
    std::uint8_t* source = bm::sound::AllocateSoundBytes(kFrames * 4);
    // The same seed gives the scalar and the vector run identical bytes to work on.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < kFrames * 4; ++i) {
        out[i] = static_cast<std::uint8_t>(random());
        source[i] = static_cast<std::uint8_t>(random());
    }
    bm::sound::VoiceSlot voice;
    bm::sound::SetVoiceGains(voice, 40000, 25000);
    // The output is not reset between iterations, so the add kernels keep adding to what the
    // previous iteration left there.
    for (auto _ : state) {
        kernel(out, source, kFrames, voice);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // Items are output frames, so the reported rate is frames per second, 1,024 to an iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFrames));
    bm::sound::FreeSoundBytes(out);
    bm::sound::FreeSoundBytes(source);
}

void BM_ScalarKernel(benchmark::State& state) { RunKernel(state, &bm::sound::ScalarMixKernels()); }
void BM_VectorKernel(benchmark::State& state) { RunKernel(state, bm::sound::VectorMixKernels()); }

// Argument: 0 store stereo, 1 add stereo, 2 store mono, 3 add mono.
BENCHMARK(BM_ScalarKernel)->DenseRange(0, 3);
BENCHMARK(BM_VectorKernel)->DenseRange(0, 3);

}  // namespace
