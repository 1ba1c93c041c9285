#pragma once
#include <cstdint>

namespace bm::sound {

// DUMB allocates each sample at the size its header declares before it reads the data, so a
// damaged header in a small file could ask for gigabytes. True when the sample data that an XM
// or IT file declares could come from its bytes: in total no more than the file's size, where an
// IT sample stored compressed counts a sixteenth of its size (the best its compression does).
// Truncated files whose declared total still fits pass, as the players accept them.
bool SampleSizesFitFile(const std::uint8_t* bytes, std::uint32_t size, bool isXm);

}  // namespace bm::sound
