#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/sequence_file.h"

namespace bm::tools {

// A frame to be written; the name is owned here.
struct SequenceFrameSource {
    std::string name;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::uint16_t pageX = 0;
    std::uint16_t pageY = 0;
};

// The bytes of a ".seq" file: the frames sorted into the order the host searches (shorter names
// first, then ignoring ASCII case), names stored after the table. The frames' numbers are their
// positions in that order, which SortedFrameNames gives.
std::vector<std::uint8_t> BuildSequence(std::vector<SequenceFrameSource> frames);
std::vector<std::string> SortedFrameNames(std::vector<SequenceFrameSource> frames);

}  // namespace bm::tools
