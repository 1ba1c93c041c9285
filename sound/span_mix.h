#pragma once
#include <cstdint>

#include "sound/driver_state.h"
#include "sound/mix_kernels.h"

namespace bm::sound {

// Writes the sum of every voice in the play list into [begin, end) of the loop buffer (byte
// offsets, whole frames, begin < end), refilling streams and dropping voices that end. The
// caller holds the driver lock.
void SpanMix(MixerState& mixer, std::uint32_t begin, std::uint32_t end, const MixKernelSet& kernels);

}  // namespace bm::sound
