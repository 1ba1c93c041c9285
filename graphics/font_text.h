#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/clip_rect.h"
#include "graphics/font_file.h"

namespace bm::graphics {

class DDrawPage;

// A pen position in 1/256 pixel.
struct Pen {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Where a glyph lands for a pen, and the page pixel at its top-left corner.
struct GlyphPlacement {
    ClipRect destination;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
};

GlyphPlacement PlaceGlyph(const GlyphRecord& glyph, Pen pen);

// The pen's step over one code when drawing: the glyph's advances, or the font's defaults for
// codes without a visible glyph.
Pen DrawAdvance(const Font& font, std::uint8_t code);

// Bytes are glyph codes; drawing, widths and bounds stop at a zero byte.
void FontTextDraw(DDrawPage& page, const Font& font, std::int32_t x, std::int32_t y, std::string_view text,
                  bool transparent, const ClipRect& clip);
// The width used for alignment: every code inside the font's range counts its record's advance,
// visible or not.
std::uint32_t FontTextWidth(const Font& font, std::string_view text);
// The union of the glyph rectangles, or all zeros when no glyph is visible.
ClipRect FontTextBounds(const Font& font, std::string_view text, std::int32_t x, std::int32_t y);
// The pen in pixels after the first `count` bytes (zero bytes included).
Pen FontTextPosition(const Font& font, std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t count);

}  // namespace bm::graphics
