/*
 * Lays out text by moving a pen in 1/256 pixel from code to code, and uses that walk to draw, to
 * find bounds and to find positions. Drawing and bounds share the same glyph placement and pen
 * step, so the bounds match what is drawn before clipping. The alignment width is summed
 * separately from the records' advances and can differ from the pen's travel.
 */
#include "graphics/font_text.h"

#include <algorithm>

#include "graphics/ddraw_page.h"
#include "graphics/page_blit.h"

namespace bm::graphics {

namespace {

// Shifting as unsigned lets large coordinates wrap instead of overflowing a signed value; -1
// becomes -256.
Pen StartPen(std::int32_t x, std::int32_t y) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << 8),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << 8)};
}

Pen Advanced(Pen pen, Pen step) { return {WrapAdd(pen.x, step.x), WrapAdd(pen.y, step.y)}; }

// Without a zero byte, find returns npos and substr keeps the whole text.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

GlyphPlacement PlaceGlyph(const GlyphRecord& glyph, Pen pen) {
    // The shift rounds down, not towards zero: a pen at 2560 with offset -1 gives 2559, which is
    // pixel 9. The fraction stays in the pen, so it carries over to later glyphs.
    const std::int32_t left = WrapAdd(pen.x, glyph.offsetX) >> 8;
    const std::int32_t bottom = WrapAdd(pen.y, glyph.offsetY) >> 8;
    return {{left, bottom - glyph.height, left + glyph.width, bottom}, glyph.pageX, glyph.pageY};
}

Pen DrawAdvance(const Font& font, std::uint8_t code) {
    if (const GlyphRecord* glyph = font.glyph(code)) return {glyph->advanceX, glyph->advanceY};
    return {font.defaultAdvanceX(), font.defaultAdvanceY()};
}

void FontTextDraw(DDrawPage& page, const Font& font, std::int32_t x, std::int32_t y, std::string_view text,
                  bool transparent, const ClipRect& clip) {
    Pen pen = StartPen(x, y);
    for (const char c : UpToZero(text)) {
        const auto code = static_cast<std::uint8_t>(c);
        if (const GlyphRecord* glyph = font.glyph(code)) {
            const GlyphPlacement placed = PlaceGlyph(*glyph, pen);
            PageBlitClipped(page, placed.destination, placed.sourceX, placed.sourceY, transparent, clip);
        }
        // The pen moves even when nothing was drawn, so spaces and codes outside the font still
        // take up room.
        pen = Advanced(pen, DrawAdvance(font, code));
    }
}

std::uint32_t FontTextWidth(const Font& font, std::string_view text) {
    std::uint32_t sum = 0;
    for (const char c : UpToZero(text)) {
        const GlyphRecord* record = font.record(static_cast<std::uint8_t>(c));
        // Sign extension makes a negative advance subtract from the unsigned sum. Only the total
        // is cut to pixels: three advances of 384 make 1152, so the width is 4, where cutting each
        // one would give 3.
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(record ? record->advanceX : font.defaultAdvanceX()));
    }
    return sum >> 8;
}

ClipRect FontTextBounds(const Font& font, std::string_view text, std::int32_t x, std::int32_t y) {
    Pen pen = StartPen(x, y);
    ClipRect bounds;
    bool any = false;
    for (const char c : UpToZero(text)) {
        const auto code = static_cast<std::uint8_t>(c);
        if (const GlyphRecord* glyph = font.glyph(code)) {
            const ClipRect r = PlaceGlyph(*glyph, pen).destination;
            // The first rectangle replaces the zero one; a union with it would stretch the bounds
            // to the screen's origin.
            bounds = any ? ClipRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                                    std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)}
                         : r;
            any = true;
        }
        pen = Advanced(pen, DrawAdvance(font, code));
    }
    return bounds;
}

Pen FontTextPosition(const Font& font, std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t count) {
    Pen pen = StartPen(x, y);
    // A count beyond the text stops at its end, and a zero byte steps the pen like any other code.
    for (const char c : text.substr(0, std::min<std::size_t>(count, text.size())))
        pen = Advanced(pen, DrawAdvance(font, static_cast<std::uint8_t>(c)));
    return {pen.x >> 8, pen.y >> 8};
}

}  // namespace bm::graphics
