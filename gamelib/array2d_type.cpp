#include <Python.h>
#include <structmember.h>

#include <cstdint>
#include <limits>

#include "core/script_module.h"
#include "gamelib/gamebase_types.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

// Each slot owns one reference. The block may be null only while the sizes multiply to 0, as in a
// fresh object before __init__.
struct Array2DObject {
    PyObject_HEAD
    PyObject** slots;
    std::uint32_t ulSizeX;
    std::uint32_t ulSizeY;
};

Array2DObject* AsArray(PyObject* self) { return reinterpret_cast<Array2DObject*>(self); }

// Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
std::size_t SlotCount(const Array2DObject* a) { return std::size_t{a->ulSizeX} * a->ulSizeY; }

// Releases every slot and the slot array; the sizes become 0.
void DropSlots(Array2DObject* a) {
    PyObject** slots = a->slots;
    const std::size_t count = SlotCount(a);
    // The fields are emptied before the first release, so script code run by it finds an empty
    // array, not half-released slots.
    a->slots = nullptr;
    a->ulSizeX = 0;
    a->ulSizeY = 0;
    for (std::size_t i = 0; i < count; ++i) Py_XDECREF(slots[i]);
    PyMem_Free(slots);
}

int Array2DInit(PyObject* self, PyObject* args, PyObject*) {
    std::int32_t sizeX = 0;
    std::int32_t sizeY = 0;
    if (!core::ParseScriptArgs(args, "ll:Array2D::__init__", &sizeX, &sizeY)) return -1;
    if (sizeX < 0 || sizeY < 0) {
        PyErr_SetString(PyExc_ValueError, "not valid array size");
        return -1;
    }
    const std::size_t count = static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY);
    if (count > std::numeric_limits<Py_ssize_t>::max() / sizeof(PyObject*)) {
        PyErr_NoMemory();
        return -1;
    }
    PyObject** slots = static_cast<PyObject**>(PyMem_Malloc(count ? count * sizeof(PyObject*) : 1));
    if (!slots) {
        PyErr_NoMemory();
        return -1;
    }
    for (std::size_t i = 0; i < count; ++i) slots[i] = Py_NewRef(Py_None);
    DropSlots(AsArray(self));
    AsArray(self)->slots = slots;
    AsArray(self)->ulSizeX = static_cast<std::uint32_t>(sizeX);
    AsArray(self)->ulSizeY = static_cast<std::uint32_t>(sizeY);
    return 0;
}

int Array2DTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    const Array2DObject* a = AsArray(self);
    for (std::size_t i = 0, count = SlotCount(a); i < count; ++i) Py_VISIT(a->slots[i]);
    return 0;
}

int Array2DClear(PyObject* self) {
    DropSlots(AsArray(self));
    return 0;
}

void Array2DDealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    DropSlots(AsArray(self));
    core::FreeHeapInstance(self);
}

// The slot at (x, y), or null with ValueError.
PyObject** SlotAt(PyObject* self, std::uint32_t x, std::uint32_t y) {
    Array2DObject* a = AsArray(self);
    if (x >= a->ulSizeX || y >= a->ulSizeY) {
        PyErr_SetString(PyExc_ValueError, "not valid get inds");
        return nullptr;
    }
    // Stored row by row: with ulSizeX 4, (1, 2) is slot 1 + 4 * 2 = 9.
    return &a->slots[x + std::size_t{a->ulSizeX} * y];
}

PyObject* ObjGet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    if (!core::ParseScriptArgs(args, "ll:ObjGet", &x, &y)) return nullptr;
    PyObject** slot = SlotAt(self, x, y);
    return slot ? Py_NewRef(*slot) : nullptr;
}

PyObject* ObjSet(PyObject* self, PyObject* args) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    PyObject* object = nullptr;
    if (!core::ParseScriptArgs(args, "llO:ObjSet", &x, &y, &object)) return nullptr;
    PyObject** slot = SlotAt(self, x, y);
    if (!slot) return nullptr;
    Py_SETREF(*slot, Py_NewRef(object));
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    Array2DObject* a = AsArray(self);
    // Re-read each time: releasing an old item may run script code that re-initialises the array.
    for (std::size_t i = 0; i < SlotCount(a); ++i) Py_SETREF(a->slots[i], Py_NewRef(Py_None));
    Py_RETURN_NONE;
}

PyMethodDef kArrayMethods[] = {
    {"ObjGet", ObjGet, METH_VARARGS, nullptr},
    {"ObjSet", ObjSet, METH_VARARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The sizes are read-only: writing them would not resize the slots.
PyMemberDef kArrayMembers[] = {
    {"ulSizeX", T_UINT, offsetof(Array2DObject, ulSizeX), READONLY, nullptr},
    {"ulSizeY", T_UINT, offsetof(Array2DObject, ulSizeY), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// PyType_GenericNew returns zero-filled memory, which already is a valid 0 x 0 array.
PyType_Slot kArraySlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(Array2DInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(Array2DDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(Array2DTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(Array2DClear)},
    {Py_tp_methods, kArrayMethods},
    {Py_tp_members, kArrayMembers},
    {0, nullptr},
};

}  // namespace

PyType_Spec kArray2DTypeSpec = {
    .name = "GameBase.Array2DType",
    .basicsize = sizeof(Array2DObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    .slots = kArraySlots,
};

}  // namespace bm::gamelib
