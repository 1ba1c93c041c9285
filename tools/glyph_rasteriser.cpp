/*
 * Opens a font face at a fixed pixel size with FreeType and renders single characters into bitmaps
 * that the caller owns. The library and face handles live in one struct, so a constructor that
 * throws halfway still releases what it had opened.
 */
#include "tools/glyph_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace bm::tools {

struct GlyphRasteriser::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~FreeType() {
        // The face goes first, because closing the library destroys the faces that belong to it.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

std::vector<std::uint8_t> CopyCoverage(const FT_Bitmap& bitmap) {
    std::vector<std::uint8_t> coverage(std::size_t{bitmap.width} * bitmap.rows);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows lie `pitch` bytes apart, which can differ from the width, so the copy goes row by
        // row and drops any padding.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) coverage[std::size_t{y} * bitmap.width + x] = row[x];
    }
    return coverage;
}

}  // namespace

GlyphRasteriser::GlyphRasteriser(const std::string& fontFile, std::uint32_t pixelSize)
    : freeType_(std::make_unique<FreeType>()) {
    if (FT_Init_FreeType(&freeType_->library) != 0) throw std::runtime_error("can't start FreeType");
    if (FT_New_Face(freeType_->library, fontFile.c_str(), 0, &freeType_->face) != 0) {
        throw std::runtime_error(fontFile + ": not a font file FreeType can read");
    }
    if (FT_Select_Charmap(freeType_->face, FT_ENCODING_UNICODE) != 0) {
        throw std::runtime_error(fontFile + ": the font has no Unicode character map");
    }
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(freeType_->face, 0, pixelSize) != 0) {
        throw std::runtime_error(fontFile + ": the font can't be drawn at " + std::to_string(pixelSize) + " pixels");
    }
}

GlyphRasteriser::~GlyphRasteriser() = default;

RasterGlyph GlyphRasteriser::render(std::uint32_t codePoint) {
    FT_Face face = freeType_->face;
    RasterGlyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 is the font's missing-glyph symbol, which is not drawn in place of the character.
    if (index == 0) return glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return glyph;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.inFont = true;
    glyph.advance26_6 = static_cast<std::int32_t>(face->glyph->advance.x);
    // A space leaves here with inFont and its advance set but no bitmap; RenderLatin1Codes depends
    // on that.
    if (bitmap.width == 0 || bitmap.rows == 0) return glyph;
    glyph.width = bitmap.width;
    glyph.height = bitmap.rows;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    // Copied because FreeType reuses the face's glyph slot on the next load.
    glyph.coverage = CopyCoverage(bitmap);
    return glyph;
}

}  // namespace bm::tools
