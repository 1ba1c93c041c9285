#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bm::graphics {

// Copies a short span of pixel bytes inline. Keyed sprites are copied as many runs of a few
// dozen pixels, where a library call per run costs as much as the copy itself. Blocks of 16
// bytes, the last one overlapping its predecessor; source and target never overlap.
inline void CopySpan(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace bm::graphics
