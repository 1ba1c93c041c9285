#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bm::tools {

// One character as the font draws it, in pixels with y growing up from the baseline.
struct RasterGlyph {
    bool inFont = false;           // the font maps the character to a glyph
    std::uint32_t width = 0;       // coverage bitmap size; 0 x 0 for glyphs without ink
    std::uint32_t height = 0;
    std::int32_t left = 0;         // pen to the bitmap's left edge
    std::int32_t top = 0;          // baseline up to the bitmap's top row
    std::int32_t advance26_6 = 0;  // horizontal advance, 1/64 pixel
    std::vector<std::uint8_t> coverage;  // width x height, 0 = none, 255 = full
};

// Renders characters of one TrueType/OpenType face at one pixel size with FreeType, hinted and
// anti-aliased.
class GlyphRasteriser {
public:
    // Throws std::runtime_error when the file cannot be opened as a font or the size is refused.
    GlyphRasteriser(const std::string& fontFile, std::uint32_t pixelSize);
    ~GlyphRasteriser();
    GlyphRasteriser(const GlyphRasteriser&) = delete;
    GlyphRasteriser& operator=(const GlyphRasteriser&) = delete;

    // The glyph of a Unicode code point; a character the face lacks comes back with inFont false.
    RasterGlyph render(std::uint32_t codePoint);

private:
    struct FreeType;
    std::unique_ptr<FreeType> freeType_;
};

}  // namespace bm::tools
