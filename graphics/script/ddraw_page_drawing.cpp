/*
 * Parses script arguments and passes them to the blitting, frame and tiling routines, drawing from
 * the page that the method was called on. Calls made for each sprite take an argument array, the
 * list and tile calls a tuple. Clipped calls start from the defaults in ClippedOptions and let the
 * parser overwrite what the script supplies. The two list calls draw their entries in order at a
 * common position, the Ex form adding an offset for each entry. Success returns None.
 */
#include "graphics/script/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/script/ddraw_page_methods.h"
#include "graphics/frame_drawing.h"
#include "graphics/page_blit.h"
#include "core/script_format.h"

namespace bm::graphics {

namespace {

// The drawing arguments that follow the position in the clipped calls.
struct ClippedOptions {
    // Optional arguments that a script leaves out keep these values, so a call that gives only the
    // clip's left and top still ends at the screen's right and bottom.
    std::uint8_t transparent = 1;
    ClipRect clip = kScreenRect;
};

using TileOutFormat = core::ScriptFormat<std::uint32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::uint8_t*,
                                         std::uint32_t*, std::int32_t*, std::int32_t*>;

// Common body of both tile calls. The meaning of a, b and c belongs to TileOutX and TileOutY,
// which receive them in the script's order.
PyObject* TileOut(PyObject* self, PyObject* args, TileOutFormat format, bool horizontal) {
    std::uint32_t frame = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::uint8_t gap = 0;
    std::uint32_t transparent = 1;
    // The last two optional arguments are accepted so that calls passing them still parse; their
    // values go nowhere.
    std::int32_t ignored[2] = {};
    if (!core::ParseScriptArgs(args, format, &frame, &a, &b, &c, &gap, &transparent, &ignored[0], &ignored[1]))
        return nullptr;
    // Only the low byte counts, although a full 32-bit number is parsed: 256 draws without the
    // key, 257 with it.
    const bool keyed = (transparent & 0xFF) != 0;
    if (horizontal)
        TileOutX(SelfPage(self), frame, a, b, c, gap, keyed);
    else
        TileOutY(SelfPage(self), frame, a, b, c, gap, keyed);
    Py_RETURN_NONE;
}

}  // namespace

PyObject* PageRectOut(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    ClipRect d;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    ClippedOptions o;
    if (!core::ParseScriptArgs(args, count, "llllll|bllll:page rect out",
                               &d.left, &d.top, &d.right, &d.bottom, &sx, &sy, &o.transparent, &o.clip.left,
                               &o.clip.top, &o.clip.right, &o.clip.bottom))
        return nullptr;
    PageBlitClipped(SelfPage(self), d, sx, sy, o.transparent != 0, o.clip);
    Py_RETURN_NONE;
}

// Takes no clip rectangle: arguments after the transparency flag don't fit the format, and the
// blit goes through PageBlit instead of PageBlitClipped.
PyObject* PageRectOutFast(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    ClipRect d;
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    std::uint8_t transparent = 1;
    if (!core::ParseScriptArgs(args, count, "llllll|b:page rect out fast",
                               &d.left, &d.top, &d.right, &d.bottom, &sx, &sy, &transparent))
        return nullptr;
    PageBlit(SelfPage(self), d, sx, sy, transparent != 0);
    Py_RETURN_NONE;
}

PyObject* PageAnimOut(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    std::uint32_t frame = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    ClippedOptions o;
    if (!core::ParseScriptArgs(args, count, "lll|bllll:AnimOut",
                               &frame, &x, &y, &o.transparent, &o.clip.left, &o.clip.top, &o.clip.right,
                               &o.clip.bottom))
        return nullptr;
    DrawFrameClipped(SelfPage(self), frame, x, y, o.transparent != 0, o.clip);
    Py_RETURN_NONE;
}

PyObject* PageAnimOutFast(PyObject* self, PyObject* const* args, Py_ssize_t count) {
    std::uint32_t frame = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t transparent = 1;
    if (!core::ParseScriptArgs(args, count, "lll|b:SeqOut", &frame, &x, &y, &transparent)) return nullptr;
    // Numbers from 65535 up draw nothing and still return None, so a script may pass an anim's
    // empty entry. Frame 65534 is the last that goes on to drawing. The clip is fixed to the
    // screen.
    if (frame < kEmptyFrame) DrawFrameClipped(SelfPage(self), frame, x, y, transparent != 0, kScreenRect);
    Py_RETURN_NONE;
}

// Draws every entry of an anim at the same x and y, in stored order. The anim must be of the type
// held by this page's own module, which is also what makes the cast below valid.
PyObject* PageAnimListOut(PyObject* self, PyObject* args) {
    PyTypeObject* animType = AnimTypeOf(self);
    if (!animType) return nullptr;
    PyObject* animObject = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    ClippedOptions o;
    if (!core::ParseScriptArgs(args, "O!ll|bllll:AnimListOut",
                               core::TypedObject{animType, &animObject}, &x, &y, &o.transparent, &o.clip.left,
                               &o.clip.top, &o.clip.right, &o.clip.bottom))
        return nullptr;
    const DDrawAnimObject& anim = *reinterpret_cast<DDrawAnimObject*>(animObject);
    for (std::uint32_t i = 0; i < anim.count; ++i)
        DrawFrameClipped(SelfPage(self), anim.frames[i], x, y, o.transparent != 0, o.clip);
    Py_RETURN_NONE;
}

// Draws a list of (frame, dx, dy) tuples, each offset from x and y: with x 100, an item with dx
// -20 is drawn at 80.
PyObject* PageAnimListOutEx(PyObject* self, PyObject* args) {
    PyObject* list = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    ClippedOptions o;
    if (!core::ParseScriptArgs(args, "O!ll|bllll:anim list out",
                               core::TypedObject{&PyList_Type, &list}, &x, &y, &o.transparent, &o.clip.left,
                               &o.clip.top, &o.clip.right, &o.clip.bottom))
        return nullptr;
    const Py_ssize_t count = PyList_GET_SIZE(list);
    // The list's size is read again each round, because PyList_GET_ITEM checks no bounds and the
    // list could have shrunk; `count` keeps items appended meanwhile out of the loop.
    for (Py_ssize_t i = 0; i < count && i < PyList_GET_SIZE(list); ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        if (!PyTuple_Check(item)) {
            // Items ahead of a bad one have already been drawn, and the error doesn't take them
            // back.
            PyErr_Format(PyExc_TypeError, "anim list - get item() argument must be a tuple, not %.50s",
                         Py_TYPE(item)->tp_name);
            return nullptr;
        }
        std::uint32_t frame = 0;
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        // The item serves as an argument tuple of its own, so a wrong length or type is reported
        // under this format's name.
        if (!core::ParseScriptArgs(item, "lll:anim list - get item", &frame, &dx, &dy)) return nullptr;
        DrawFrameClipped(SelfPage(self), frame, WrapAdd(x, dx), WrapAdd(y, dy), o.transparent != 0, o.clip);
    }
    Py_RETURN_NONE;
}

PyObject* PageTileOutX(PyObject* self, PyObject* args) { return TileOut(self, args, "llll|blll:tile out x", true); }

PyObject* PageTileOutY(PyObject* self, PyObject* args) { return TileOut(self, args, "llll|blll:tile out y", false); }

}  // namespace bm::graphics
