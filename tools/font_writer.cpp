/*
 * Serialises a font as a 16-byte header followed by 14 bytes per glyph record, with 16-bit values
 * low byte first.
 */
#include "tools/font_writer.h"

#include <algorithm>

namespace bm::tools {

namespace {

// Signed fields arrive cast to unsigned, so -256 is stored as 00 FF.
void Append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::vector<std::uint8_t> BuildFont(const FontSource& font) {
    std::vector<std::uint8_t> out = {'B', 'M', 'F', 'N', 'T', '1', 0, 0, font.first, font.last};
    Append16(out, static_cast<std::uint16_t>(font.defaultAdvanceX));
    Append16(out, static_cast<std::uint16_t>(font.defaultAdvanceY));
    Append16(out, 0);
    // Neither a code nor a record count is written; a record's position alone ties it to its code,
    // first + k for record k.
    for (const graphics::GlyphRecord& glyph : font.records) {
        out.push_back(glyph.width);
        out.push_back(glyph.height);
        Append16(out, static_cast<std::uint16_t>(glyph.offsetX));
        Append16(out, static_cast<std::uint16_t>(glyph.offsetY));
        Append16(out, static_cast<std::uint16_t>(glyph.advanceX));
        Append16(out, static_cast<std::uint16_t>(glyph.advanceY));
        Append16(out, glyph.pageX);
        Append16(out, glyph.pageY);
    }
    return out;
}

}  // namespace bm::tools
