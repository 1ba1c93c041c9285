#pragma once
#include <cstdint>

#include "sound/output_driver.h"

namespace bm::sound {

// The software mixer: every voice summed into one looping buffer that the device plays.
const OutputDriver& MixerDriver();

// One pass of the mixer loop: mixes exactly what the device has played since the last pass.
void MixerPass(MixerState& mixer);

// Byte length of the loop buffer at `rate`: 800 ms of mono bytes, 200 ms of stereo frames.
inline constexpr std::uint32_t LoopBufferBytes(std::uint32_t rate) { return rate * 800 / 1000; }

}  // namespace bm::sound
