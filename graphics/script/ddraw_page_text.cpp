/*
 * Draws and measures text with a page's font for scripts. The three TextOut calls share one body
 * that shifts x by the text's width before drawing, while the other methods return positions and
 * rectangles without drawing. Arguments are parsed before the font is looked up, so a bad call on
 * a page without a font reports the arguments first. Pen positions in TextCharInfoGet are whole
 * numbers of 1/256 pixel, converted from the script's floats and back.
 */
#include <cmath>

#include "graphics/ddraw_page.h"
#include "graphics/script/ddraw_page_methods.h"
#include "graphics/font_text.h"
#include "graphics/page_blit.h"
#include "core/script_args.h"
#include "core/script_format.h"

namespace bm::graphics {

namespace {

// Tells which point of the text the script's x names: its left edge, its middle or its right edge.
enum class Alignment { Left, Center, Right };

using TextOutFormat = core::ScriptFormat<std::string*, std::int32_t*, std::int32_t*, std::uint8_t*, std::int32_t*,
                                         std::int32_t*, std::int32_t*, std::int32_t*>;

// Each of the three parses with its own name, so a script that called TextOutCenter is told
// about TextOutCenter.
PyObject* TextOut(PyObject* self, PyObject* const* args, Py_ssize_t count, TextOutFormat format, Alignment alignment) {
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t transparent = 1;
    ClipRect clip = kScreenRect;
    if (!core::ParseScriptArgs(args, count, format, &text, &x, &y, &transparent, &clip.left, &clip.top, &clip.right,
                               &clip.bottom))
        return nullptr;
    const Font* font = RequireFont(self);
    if (!font) return nullptr;
    const std::uint32_t width = FontTextWidth(*font, text);
    // The width is unsigned, so it is widened to a signed type before the minus; negated as it is,
    // it would wrap to a large positive number. With x 100 and width 31, centred text starts at 85
    // and right-aligned text at 69.
    if (alignment == Alignment::Center) x = WrapAdd(x, -static_cast<std::int64_t>(width / 2));
    if (alignment == Alignment::Right) x = WrapAdd(x, -static_cast<std::int64_t>(width));
    FontTextDraw(SelfPage(self), *font, x, y, text, transparent != 0, clip);
    Py_RETURN_NONE;
}

// A float pen coordinate in 1/256 pixel, truncated as the frame's conversion does; values past
// the 32-bit range saturate instead of being undefined.
std::int32_t PenUnits(float pixels) {
    const double units = std::trunc(static_cast<double>(pixels) * 256.0);
    // Written as a negated test so that NaN, which fails every comparison, also ends here and
    // never reaches the cast.
    if (!(units >= -2147483648.0)) return INT32_MIN;
    if (units > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(units);
}

}  // namespace

PyObject* PageTextOutLeft(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    return TextOut(self, args, count, "s#ll|bllll:TextOutLeft", Alignment::Left);
}
PyObject* PageTextOutCenter(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    return TextOut(self, args, count, "s#ll|bllll:TextOutCenter", Alignment::Center);
}
PyObject* PageTextOutRight(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    return TextOut(self, args, count, "s#ll|bllll:TextOutRight", Alignment::Right);
}

// Returns the pen just as FontTextPosition gives it, with no change of units here.
PyObject* PageTextPosGet(PyObject* self, PyObject* args) {
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t count = 0;
    if (!core::ParseScriptArgs(args, "s#lll:text pos get", &text, &x, &y, &count)) return nullptr;
    const Font* font = RequireFont(self);
    if (!font) return nullptr;
    const Pen pen = FontTextPosition(*font, text, x, y, count);
    return Py_BuildValue("(ll)", long{pen.x}, long{pen.y});
}

// Without x and y the rectangle is relative to the origin.
PyObject* PageTextOutRectGet(PyObject* self, PyObject* args) {
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!core::ParseScriptArgs(args, "s#|ll:text out rect get", &text, &x, &y)) return nullptr;
    const Font* font = RequireFont(self);
    if (!font) return nullptr;
    const ClipRect r = FontTextBounds(*font, text, x, y);
    return Py_BuildValue("(llll)", long{r.left}, long{r.top}, long{r.right}, long{r.bottom});
}

// Describes the first character of the text at a float position. The tuple holds a found flag, the
// next x and y in pixels, the destination rectangle and the source corner.
PyObject* PageTextCharInfoGet(PyObject* self, PyObject* args) {
    PyObject* textArg = nullptr;
    float fx = 0;
    float fy = 0;
    if (!core::ParseScriptArgs(args, "Off:TextCharInfoGet", &textArg, &fx, &fy)) return nullptr;
    std::string text;
    if (!core::ArgBytes(textArg, "TextCharInfoGet", 1, true, text)) return nullptr;
    if (text.empty()) {
        PyErr_SetString(PyExc_ValueError, "");
        return nullptr;
    }
    const Font* font = RequireFont(self);
    if (!font) return nullptr;
    // Goes through an unsigned byte so that codes above 127 don't turn negative: byte 0xE9 is
    // looked up as 233.
    const auto code = static_cast<std::uint8_t>(text[0]);
    const Pen pen{PenUnits(fx), PenUnits(fy)};
    const Pen advance = DrawAdvance(*font, code);
    // Adds to the script's own float, not to the truncated pen, so fractions aren't lost from one
    // character to the next: 10.3 with an advance of 640 gives 12.8.
    const float nextX = fx + static_cast<float>(advance.x) / 256.0f;
    const float nextY = fy + static_cast<float>(advance.y) / 256.0f;
    if (const GlyphRecord* glyph = font->glyph(code)) {
        const GlyphPlacement placed = PlaceGlyph(*glyph, pen);
        const ClipRect& d = placed.destination;
        return Py_BuildValue("(bffllllll)", 1, double{nextX}, double{nextY}, long{d.left}, long{d.top}, long{d.right},
                             long{d.bottom}, long{placed.sourceX}, long{placed.sourceY});
    }
    // A character without a glyph still reports its advance, with flag 0, an empty rectangle and
    // the pen in 1/256 pixel as the last two values. The zeros are written 0L because `l` reads a
    // long from the variadic arguments.
    return Py_BuildValue("(bffllllll)", 0, double{nextX}, double{nextY}, 0L, 0L, 0L, 0L, long{pen.x}, long{pen.y});
}

}  // namespace bm::graphics
