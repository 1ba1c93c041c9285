/*
 * Turns frame names into frame numbers and frame numbers into screen rectangles, for scripts that
 * hold a page with a sequence. The methods get their sequence through RequireSequence, so a page
 * without one raises ValueError, while the two type tests work on any page. AnimMake packs names
 * into a new anim object and AnimListGet returns them as a plain list of integers; both give up
 * the whole result at the first bad name. The rectangle queries share PlacementArgs, which parses,
 * looks up the frame and places it, so they differ just in the tuple they build.
 */
#include "graphics/script/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/script/ddraw_page_methods.h"
#include "core/script_args.h"
#include "core/script_format.h"

namespace bm::graphics {

namespace {

// The frame's number, or nothing with the lookup's own error set.
std::optional<std::uint32_t> FindName(const Sequence& sequence, PyObject* item, const char* function, int position) {
    std::string name;
    if (!core::ArgBytes(item, function, position, true, name)) return std::nullopt;
    // An unknown name also returns nothing, but sets no error, so callers need PyErr_Occurred to
    // tell it from a failed conversion.
    return sequence.find(name);
}

// Raises `type` with the item's name put into `format`, which needs one %U. The result is null, so
// a caller can return it directly. If the name can't be converted or shown, no error of the given
// type is raised here.
PyObject* RaiseNamed(PyObject* type, const char* format, PyObject* item) {
    std::string name;
    if (core::ArgBytes(item, "name", 1, true, name)) {
        PyObject* shown = core::Latin1Text(name.data(), static_cast<Py_ssize_t>(name.size()));
        if (shown) {
            PyErr_Format(type, format, shown);
            Py_DECREF(shown);
        }
    }
    return nullptr;
}

// The frame's placement, or null with ValueError when the sequence has no such frame.
const SeqFrame* RequireFrame(const Sequence& sequence, std::uint32_t number) {
    const SeqFrame* frame = sequence.frame(number);
    if (!frame) PyErr_SetString(PyExc_ValueError, "frame not in sequence");
    return frame;
}

// Looks for the sequence before parsing, so a page without one reports that even when the
// arguments are wrong as well. x and y default to 0, which gives the placement relative to the
// origin.
std::optional<FramePlacement> PlacementArgs(PyObject* self, PyObject* args) {
    const Sequence* sequence = RequireSequence(self);
    if (!sequence) return std::nullopt;
    std::uint32_t number = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!core::ParseScriptArgs(args, "l|ll:anim dim", &number, &x, &y)) return std::nullopt;
    const SeqFrame* frame = RequireFrame(*sequence, number);
    if (!frame) return std::nullopt;
    return SeqFramePlace(*frame, x, y);
}

}  // namespace

PyObject* PageIsFont(PyObject* self, PyObject*) { return PyBool_FromLong(SelfPage(self).resourceType() == ResTypeFnt); }

PyObject* PageIsSeq(PyObject* self, PyObject*) { return PyBool_FromLong(SelfPage(self).resourceType() == ResTypeSeq); }

// Builds an anim from a list of names, an empty name becoming kEmptyFrame. With "a" as frame 3 and
// "b" as frame 7, the list ["a", "", "b"] gives 3, 65535, 7.
PyObject* PageAnimMake(PyObject* self, PyObject* args) {
    PyObject* list = nullptr;
    if (!core::ParseScriptArgs(args, "O!:new anim", core::TypedObject{&PyList_Type, &list})) return nullptr;
    const Sequence* sequence = RequireSequence(self);
    PyTypeObject* animType = AnimTypeOf(self);
    if (!sequence || !animType) return nullptr;
    const Py_ssize_t size = PyList_GET_SIZE(list);
    // The anim counts in 32 bits; a longer list would be cut short by the cast below.
    if (size > 0xFFFFFFFF) return PyErr_NoMemory();
    DDrawAnimObject* anim = NewAnim(animType, static_cast<std::uint32_t>(size));
    if (!anim) return nullptr;
    for (Py_ssize_t i = 0; i < size; ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        std::string name;
        if (!core::ArgBytes(item, "new anim", 1, true, name)) break;
        if (name.empty()) {
            // NewAnim returns an anim with count 0, so the count grows with each entry written and
            // covers only filled ones.
            anim->frames[anim->count++] = kEmptyFrame;
            continue;
        }
        const auto number = sequence->find(name);
        if (!number) {
            RaiseNamed(PyExc_NameError, "%U", item);
            break;
        }
        anim->frames[anim->count++] = static_cast<std::uint16_t>(*number);
    }
    // Both breaks above leave an error set, and this one test releases the partly filled anim for
    // them.
    if (PyErr_Occurred()) {
        Py_DECREF(anim);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(anim);
}

PyObject* PageAnimRect(PyObject* self, PyObject* args) {
    const auto placed = PlacementArgs(self, args);
    if (!placed) return nullptr;
    const ClipRect& d = placed->destination;
    return Py_BuildValue("(llll)", long{d.left}, long{d.top}, long{d.right}, long{d.bottom});
}

PyObject* PageAnimInfoGet(PyObject* self, PyObject* args) {
    const auto placed = PlacementArgs(self, args);
    if (!placed) return nullptr;
    const ClipRect& d = placed->destination;
    return Py_BuildValue("(llllll)", long{placed->sourceX}, long{placed->sourceY}, long{d.left}, long{d.top},
                         long{d.right}, long{d.bottom});
}

PyObject* PageAnimIndGet(PyObject* self, PyObject* args) {
    std::string name;
    if (!core::ParseScriptArgs(args, "s#:anim ind get", &name)) return nullptr;
    const Sequence* sequence = RequireSequence(self);
    if (!sequence) return nullptr;
    if (const auto number = sequence->find(name)) return PyLong_FromUnsignedLong(*number);
    // Parsing has succeeded, so the tuple surely holds item 0; the message shows the name from
    // that original object.
    return RaiseNamed(PyExc_ValueError, "seq not present: \"%U\"", PyTuple_GET_ITEM(args, 0));
}

PyObject* PageAnimListGet(PyObject* self, PyObject* args) {
    PyObject* list = nullptr;
    if (!core::ParseScriptArgs(args, "O!:AnimListGet", core::TypedObject{&PyList_Type, &list})) return nullptr;
    const Sequence* sequence = RequireSequence(self);
    if (!sequence) return nullptr;
    const Py_ssize_t size = PyList_GET_SIZE(list);
    PyObject* numbers = PyList_New(size);
    if (!numbers) return nullptr;
    // Converting names runs no script code, so the list keeps its size.
    for (Py_ssize_t i = 0; i < size; ++i) {
        PyObject* item = PyList_GET_ITEM(list, i);
        const auto number = FindName(*sequence, item, "AnimListGet", 1);
        // Raises only when the lookup set no error itself, so a conversion error isn't replaced by
        // this one.
        if (!number && !PyErr_Occurred()) RaiseNamed(PyExc_ValueError, "seq not presnt : \"%U\"", item);
        PyObject* value = number ? PyLong_FromUnsignedLong(*number) : nullptr;
        if (!value) {
            // Slots not yet filled are null, which the list's release accepts, and numbers already
            // stored go with it.
            Py_DECREF(numbers);
            return nullptr;
        }
        // Hands the reference to the list, so `value` needs no release.
        PyList_SET_ITEM(numbers, i, value);
    }
    return numbers;
}

}  // namespace bm::graphics
