/*
 * Implements the script type for an animation, a counted array of 16-bit entries that scripts can
 * measure and index. A subscript passes through IndexOf, which makes a 32-bit index of the key,
 * and then AnimEntry, which wraps it around the count. NewAnim creates the array and the object
 * that owns it, and AnimDealloc releases both.
 */
#include <cmath>
#include <new>

#include "graphics/script/ddraw_objects.h"
#include "core/script_args.h"
#include "core/script_module.h"

namespace bm::graphics {

namespace {

DDrawAnimObject* AsAnim(PyObject* self) { return reinterpret_cast<DDrawAnimObject*>(self); }

Py_ssize_t AnimLength(PyObject* self) { return AsAnim(self)->count; }

// The index as a 32-bit word: integers as the scripts' 32-bit arguments, floats rounded down.
bool IndexOf(PyObject* key, std::int32_t& index) {
    if (PyFloat_Check(key)) {
        const double value = std::floor(PyFloat_AS_DOUBLE(key));
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // before the cast.
        if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
            PyErr_SetString(PyExc_ValueError, "");
            return false;
        }
        index = static_cast<std::int32_t>(value);
        return true;
    }
    if (!PyLong_Check(key)) {
        PyErr_SetString(PyExc_ValueError, "");
        return false;
    }
    return core::ArgLong32(key, "anim index", 1, index);
}

PyObject* AnimSubscript(PyObject* self, PyObject* key) {
    std::int32_t index = 0;
    if (!IndexOf(key, index)) return nullptr;
    // AnimEntry divides by the count, so an empty anim must stop here.
    if (AsAnim(self)->count == 0) {
        PyErr_SetString(PyExc_IndexError, "anim is empty");
        return nullptr;
    }
    return PyLong_FromLong(AnimEntry(*AsAnim(self), index));
}

void AnimDealloc(PyObject* self) {
    delete[] AsAnim(self)->frames;
    core::FreeHeapInstance(self);
}

PyType_Slot kAnimSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(AnimDealloc)},
    {Py_mp_length, reinterpret_cast<void*>(AnimLength)},
    {Py_sq_length, reinterpret_cast<void*>(AnimLength)},
    {Py_mp_subscript, reinterpret_cast<void*>(AnimSubscript)},
    {0, nullptr},
};

}  // namespace

PyType_Spec kDDrawAnimTypeSpec = {
    .name = "DDraw.DDrawAnim",
    .basicsize = sizeof(DDrawAnimObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = kAnimSlots,
};

std::uint16_t AnimEntry(const DDrawAnimObject& anim, std::int64_t index) {
    const std::int64_t count = anim.count;
    // The first remainder can be negative, so count is added before the second: with 5 entries, -1
    // gives 4 and 7 gives 2.
    return anim.frames[((index % count) + count) % count];
}

DDrawAnimObject* NewAnim(PyTypeObject* type, std::uint32_t capacity) {
    // Allocated before the object, so that no object ever exists without its array.
    auto* frames = new (std::nothrow) std::uint16_t[capacity == 0 ? 1 : capacity];
    if (!frames) {
        PyErr_NoMemory();
        return nullptr;
    }
    DDrawAnimObject* anim = PyObject_New(DDrawAnimObject, type);
    if (!anim) {
        delete[] frames;
        return nullptr;
    }
    // The entries hold no values yet, so the length starts at 0 whatever the capacity.
    anim->count = 0;
    anim->frames = frames;
    return anim;
}

}  // namespace bm::graphics
