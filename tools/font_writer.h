#pragma once
#include <cstdint>
#include <vector>

#include "graphics/font_file.h"

namespace bm::tools {

struct FontSource {
    std::uint8_t first = 32;
    std::uint8_t last = 31;  // below first: no records
    std::int16_t defaultAdvanceX = 0;
    std::int16_t defaultAdvanceY = 0;
    std::vector<graphics::GlyphRecord> records;  // codes first..last in order
};

// The bytes of a ".fnt" file.
std::vector<std::uint8_t> BuildFont(const FontSource& font);

}  // namespace bm::tools
