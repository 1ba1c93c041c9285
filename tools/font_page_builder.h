#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/font_writer.h"
#include "tools/glyph_rasteriser.h"
#include "tools/page_images.h"

namespace bm::tools {

// The glyphs of the codes first..last, in order, and the advance used where a code has nothing
// to draw.
struct FontGlyphs {
    std::uint8_t first = 32;
    std::vector<RasterGlyph> glyphs;
    std::int32_t defaultAdvance26_6 = 0;
};

struct FontStyle {
    PaletteColour colour{255, 255, 255};
    std::optional<PaletteColour> outline;  // a one-pixel ring around every glyph
};

struct FontPage {
    IndexedImage image;
    FontSource font;
};

// Palette layout of a font page: 0 transparent, then the text colour at rising coverage, the
// last shade being the text colour itself, then the outline colour when there is one.
inline constexpr std::uint8_t kShadeCount = 4;
inline constexpr std::uint8_t kOutlineIndex = kShadeCount + 1;

// Codes are bytes; byte k stands for the Unicode character U+00k (Latin-1). The default
// advance is the space's. Throws std::runtime_error when the font has no space.
FontGlyphs RenderLatin1Codes(GlyphRasteriser& rasteriser, std::uint8_t first, std::uint8_t last);

// Thresholds each glyph's coverage into opaque shades (the host draws with a colour key, not
// blending), adds the outline, packs the glyph boxes into one page and makes the glyph records:
// offsets from the baseline pen to the box's left and bottom edges, y growing down. Codes with
// nothing to draw get width 0 and the default advance, so that drawing and measuring agree.
// Throws std::runtime_error when a glyph or an advance does not fit the record's fields.
FontPage BuildFontPage(const FontGlyphs& glyphs, const FontStyle& style);

}  // namespace bm::tools
