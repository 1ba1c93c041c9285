/*
 * Turns rendered glyphs into one palette page and the records that locate each glyph on it.
 * BuildFontPage shades each coverage bitmap, packs the resulting boxes, then copies the pixels and
 * fills in the records. The glyph, size, position and record lists run in parallel, so entry i
 * stands for code first + i throughout. Outlining happens before packing because it enlarges the
 * box.
 */
#include "tools/font_page_builder.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "tools/shelf_packer.h"

namespace bm::tools {

namespace {

constexpr std::uint32_t kSpace = 0x20;
// Record offsets and advances count 1/256 pixel.
constexpr std::int32_t kSubPixels = 256;

// A glyph as palette indices, with the outline ring already around it.
struct ShadedGlyph {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::vector<std::uint8_t> indices;
};

// Rounds coverage to the nearest of the shades 0 to 4: 31 gives 251 / 255 = 0 and stays
// transparent, 32 gives 255 / 255 = 1, and 255 gives 4.
std::uint8_t ShadeOf(std::uint8_t coverage) {
    return static_cast<std::uint8_t>((coverage * kShadeCount + 127) / 255);
}

bool TouchesInk(const ShadedGlyph& glyph, std::uint32_t x, std::uint32_t y) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            // Signed 64-bit arithmetic lets the neighbour of column or row 0 become -1 and be
            // skipped, where unsigned values would wrap.
            const std::int64_t nx = std::int64_t{x} + dx;
            const std::int64_t ny = std::int64_t{y} + dy;
            if (nx < 0 || ny < 0 || nx >= glyph.width || ny >= glyph.height) continue;
            if (glyph.indices[static_cast<std::size_t>(ny * glyph.width + nx)] != 0) return true;
        }
    }
    return false;
}

// Every empty pixel next to ink (diagonals included) takes the outline colour.
void AddOutline(ShadedGlyph& glyph) {
    // The ring is written to a copy while TouchesInk reads the original. Done in place, fresh
    // outline pixels would count as ink and the ring would spread right and down.
    std::vector<std::uint8_t> ringed = glyph.indices;
    for (std::uint32_t y = 0; y < glyph.height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) {
            std::uint8_t& index = ringed[std::size_t{y} * glyph.width + x];
            if (index == 0 && TouchesInk(glyph, x, y)) index = kOutlineIndex;
        }
    }
    glyph.indices = std::move(ringed);
}

ShadedGlyph ShadeGlyph(const RasterGlyph& raster, bool outline) {
    // The ring needs a free pixel on each side. A 5 x 7 bitmap with left 1 and top 7 becomes 7 x 9
    // with left 0 and top 8; top rises because it is measured upwards from the baseline.
    const std::uint32_t pad = outline ? 1 : 0;
    ShadedGlyph glyph;
    glyph.width = raster.width + 2 * pad;
    glyph.height = raster.height + 2 * pad;
    glyph.left = raster.left - static_cast<std::int32_t>(pad);
    glyph.top = raster.top + static_cast<std::int32_t>(pad);
    glyph.indices.assign(std::size_t{glyph.width} * glyph.height, 0);
    for (std::uint32_t y = 0; y < raster.height; ++y) {
        for (std::uint32_t x = 0; x < raster.width; ++x) {
            glyph.indices[std::size_t{y + pad} * glyph.width + x + pad] = ShadeOf(raster.coverage[std::size_t{y} * raster.width + x]);
        }
    }
    if (outline) AddOutline(glyph);
    return glyph;
}

// A weighted average rounded to nearest. From 0 to 255 the shades 1 to 4 give 64, 128, 191 and
// 255, so the last one is exactly `to`.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, std::uint32_t shade) {
    return static_cast<std::uint8_t>((from * (kShadeCount - shade) + to * shade + kShadeCount / 2) / kShadeCount);
}

// Partly covered pixels blend towards the outline, or towards black without one: the text
// stays readable on the dark backgrounds it is usually drawn on.
std::vector<PaletteColour> FontPalette(const FontStyle& style) {
    const PaletteColour under = style.outline.value_or(PaletteColour{});
    std::vector<PaletteColour> palette{PaletteColour{}};
    for (std::uint32_t shade = 1; shade <= kShadeCount; ++shade) {
        palette.push_back({Mix(under.red, style.colour.red, shade), Mix(under.green, style.colour.green, shade),
                           Mix(under.blue, style.colour.blue, shade)});
    }
    // Lands at kOutlineIndex, after entry 0 and the four shades; the order of the pushes must
    // match that constant.
    if (style.outline) palette.push_back(*style.outline);
    return palette;
}

// Takes 64-bit values so that the range test sees the full product before it is narrowed.
std::int16_t Field16(std::int64_t value, std::uint32_t code, const char* what) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        throw std::runtime_error("code " + std::to_string(code) + ": " + what + " too large for a font record; use a smaller size");
    }
    return static_cast<std::int16_t>(value);
}

std::uint8_t Side8(std::uint32_t pixels, std::uint32_t code) {
    if (pixels > 255) {
        throw std::runtime_error("code " + std::to_string(code) + ": glyph of " + std::to_string(pixels) +
                                 " pixels; glyphs are at most 255 pixels on a side");
    }
    return static_cast<std::uint8_t>(pixels);
}

graphics::GlyphRecord RecordOf(const ShadedGlyph& glyph, const RasterGlyph& raster, std::uint32_t code,
                               std::int16_t defaultAdvance) {
    graphics::GlyphRecord record;
    record.advanceX = defaultAdvance;
    // A glyph without ink keeps the default advance, even if the font gives it one of its own.
    if (glyph.width == 0) return record;
    record.width = Side8(glyph.width, code);
    record.height = Side8(glyph.height, code);
    record.offsetX = Field16(std::int64_t{glyph.left} * kSubPixels, code, "x offset");
    // Height minus top is how far the bottom edge lies below the baseline: height 9 and top 7 give
    // 2 pixels, stored as 512.
    record.offsetY = Field16((std::int64_t{glyph.height} - glyph.top) * kSubPixels, code, "y offset");
    // Four turns 1/64 pixel into 1/256: an advance of 640 (10 pixels) becomes 2560. The outline
    // does not widen it.
    record.advanceX = Field16(std::int64_t{raster.advance26_6} * 4, code, "advance");
    return record;
}

void CopyIntoPage(IndexedImage& page, const ShadedGlyph& glyph, const PackPosition& at) {
    for (std::uint32_t y = 0; y < glyph.height; ++y) {
        for (std::uint32_t x = 0; x < glyph.width; ++x) page.at(at.x + x, at.y + y) = glyph.indices[std::size_t{y} * glyph.width + x];
    }
}

}  // namespace

FontGlyphs RenderLatin1Codes(GlyphRasteriser& rasteriser, std::uint8_t first, std::uint8_t last) {
    const RasterGlyph space = rasteriser.render(kSpace);
    if (!space.inFont) throw std::runtime_error("the font has no space character to take the default advance from");
    FontGlyphs glyphs;
    glyphs.first = first;
    glyphs.defaultAdvance26_6 = space.advance26_6;
    // The counter is wider than a byte, since a byte could never exceed a `last` of 255 and the
    // loop would not end. Codes the font lacks still add an entry, which keeps the list in code
    // order.
    for (std::uint32_t code = first; code <= last; ++code) glyphs.glyphs.push_back(rasteriser.render(code));
    return glyphs;
}

FontPage BuildFontPage(const FontGlyphs& glyphs, const FontStyle& style) {
    // With at least one glyph and a sum of at most 256, the last code computed below fits a byte:
    // 32 with 224 glyphs ends at 255.
    if (glyphs.glyphs.empty() || glyphs.first + glyphs.glyphs.size() > 256) throw std::invalid_argument("codes must lie in 0..255");
    const std::int16_t defaultAdvance = Field16(std::int64_t{glyphs.defaultAdvance26_6} * 4, kSpace, "default advance");
    std::vector<ShadedGlyph> shaded;
    std::vector<PackSize> sizes;
    for (const RasterGlyph& raster : glyphs.glyphs) {
        // ShadeGlyph would pad an inkless glyph to 2 x 2 when outlining, so such a glyph becomes
        // an empty box, kept to hold its place in the lists.
        shaded.push_back(raster.width != 0 ? ShadeGlyph(raster, style.outline.has_value()) : ShadedGlyph{});
        sizes.push_back({shaded.back().width, shaded.back().height});
    }
    const PackedLayout layout = PackInRows(sizes);
    FontPage page;
    page.image.width = layout.width;
    page.image.height = layout.height;
    // Starts out transparent, so gaps between the packed boxes need no further work.
    page.image.pixels.assign(std::size_t{layout.width} * layout.height, 0);
    page.image.palette = FontPalette(style);
    page.font.first = glyphs.first;
    page.font.last = static_cast<std::uint8_t>(glyphs.first + glyphs.glyphs.size() - 1);
    page.font.defaultAdvanceX = defaultAdvance;
    for (std::size_t i = 0; i < shaded.size(); ++i) {
        const std::uint32_t code = glyphs.first + static_cast<std::uint32_t>(i);
        graphics::GlyphRecord record = RecordOf(shaded[i], glyphs.glyphs[i], code, defaultAdvance);
        if (record.width != 0) {
            CopyIntoPage(page.image, shaded[i], layout.positions[i]);
            record.pageX = static_cast<std::uint16_t>(layout.positions[i].x);
            record.pageY = static_cast<std::uint16_t>(layout.positions[i].y);
        }
        page.font.records.push_back(record);
    }
    return page;
}

}  // namespace bm::tools
