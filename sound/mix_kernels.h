#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/sound_records.h"

namespace bm::sound {

// Mixes `frames` output frames (4 bytes each) from `source` into `out` with the voice's gains.
// A store kernel replaces what `out` held; an add kernel adds to it. Stereo sources give one
// source frame per output frame, mono ones one sample.
using MixKernel = void (*)(std::uint8_t* out, const std::uint8_t* source, std::size_t frames, const VoiceSlot& voice);

struct MixKernelSet {
    MixKernel storeStereo;
    MixKernel addStereo;
    MixKernel storeMono;
    MixKernel addMono;
};

const MixKernelSet& ScalarMixKernels();
// Null where the build has no vector form (processors other than x86-64).
const MixKernelSet* VectorMixKernels();
// The vector form when the processor reports MMX, else the scalar one.
const MixKernelSet& ChosenMixKernels();

}  // namespace bm::sound
