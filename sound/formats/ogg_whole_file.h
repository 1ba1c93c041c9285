#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace bm::sound {

struct DecodedOgg {
    std::vector<std::uint8_t> pcm;  // signed 16-bit, channels interleaved
    int channels = 0;               // 0 when the Vorbis headers did not read
};

// Decodes a whole Ogg Vorbis file that lies in memory. Nothing when its samples come to more than
// `mostBytes`: the decoding stops there, so a small file that holds hours of sound costs no more
// than the bound. A damaged file gives what decoded before the damage.
std::optional<DecodedOgg> DecodeWholeOgg(const std::uint8_t* bytes, std::uint32_t size, std::size_t mostBytes);

}  // namespace bm::sound
