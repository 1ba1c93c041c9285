#pragma once
#include <cstdint>

namespace bm::sound {

// DUMB 0.9.3 trusts what a module's headers say; these are the ways a damaged file would hurt
// the process, checked before DUMB reads it. False when:
// - the sample data that an XM or IT file declares could not come from its bytes: in total more
//   than the file's size, where an IT sample stored compressed counts a sixteenth of its size
//   (the best its compression does). DUMB allocates each sample at its declared size before it
//   reads, so a damaged length in a small file asked for gigabytes. Truncated files whose
//   declared total still fits pass, as the players accept them.
// - an IT sample with data is both compressed and stereo: DUMB ends the process on such a sample.
bool HeadersAreSafeForDumb(const std::uint8_t* bytes, std::uint32_t size, bool isXm);

}  // namespace bm::sound
