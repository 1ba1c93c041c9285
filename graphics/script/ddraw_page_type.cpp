/*
 * Defines the Python type through which scripts hold a page: its method table, its two size
 * members and its release. Also holds the helpers by which the method files get from `self` to the
 * page, its sequence or font, and the anim type. The Require helpers set the Python error
 * themselves, so a caller that gets null just returns null.
 */
#include <Python.h>
#include <structmember.h>

#include "graphics/script/ddraw_module.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/script/ddraw_page_methods.h"
#include "core/script_module.h"

namespace bm::graphics {

namespace {

using FastMethod = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t);

// The step through void (*)() marks the change of signature as deliberate. Python calls the
// function by its real signature only if the table entry says METH_FASTCALL, so the two must go
// together.
PyCFunction FastCall(FastMethod method) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(method));
}

// The page goes first, because its pointer lies in the memory that the second call frees.
void PageDealloc(PyObject* self) {
    delete reinterpret_cast<DDrawPageObject*>(self)->page;
    core::FreeHeapInstance(self);
}

// The flag of each entry must match its function's signature. AnimRect and AnimRectGet are two
// names for one function, and the null entry ends the table.
PyMethodDef kPageMethods[] = {
    {"RectOut", FastCall(PageRectOut), METH_FASTCALL, nullptr},
    {"RectOutFast", FastCall(PageRectOutFast), METH_FASTCALL, nullptr},
    {"IsFont", PageIsFont, METH_NOARGS, nullptr},
    {"IsSeq", PageIsSeq, METH_NOARGS, nullptr},
    {"TextOutLeft", FastCall(PageTextOutLeft), METH_FASTCALL, nullptr},
    {"TextOutCenter", FastCall(PageTextOutCenter), METH_FASTCALL, nullptr},
    {"TextOutRight", FastCall(PageTextOutRight), METH_FASTCALL, nullptr},
    {"TextPosGet", PageTextPosGet, METH_VARARGS, nullptr},
    {"TextOutRectGet", PageTextOutRectGet, METH_VARARGS, nullptr},
    {"TextCharInfoGet", PageTextCharInfoGet, METH_VARARGS, nullptr},
    {"AnimMake", PageAnimMake, METH_VARARGS, nullptr},
    {"AnimOut", FastCall(PageAnimOut), METH_FASTCALL, nullptr},
    {"AnimOutFast", FastCall(PageAnimOutFast), METH_FASTCALL, nullptr},
    {"AnimListOut", PageAnimListOut, METH_VARARGS, nullptr},
    {"AnimRect", PageAnimRect, METH_VARARGS, nullptr},
    {"AnimRectGet", PageAnimRect, METH_VARARGS, nullptr},
    {"AnimInfoGet", PageAnimInfoGet, METH_VARARGS, nullptr},
    {"AnimIndGet", PageAnimIndGet, METH_VARARGS, nullptr},
    {"AnimListGet", PageAnimListGet, METH_VARARGS, nullptr},
    {"AnimListOutEx", PageAnimListOutEx, METH_VARARGS, nullptr},
    {"TileOutX", PageTileOutX, METH_VARARGS, nullptr},
    {"TileOutY", PageTileOutY, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyMemberDef kPageMembers[] = {
    {"SizeX", T_UINT, offsetof(DDrawPageObject, sizeX), 0, nullptr},
    {"SizeY", T_UINT, offsetof(DDrawPageObject, sizeY), 0, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyType_Slot kPageSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(PageDealloc)},
    {Py_tp_methods, kPageMethods},
    {Py_tp_members, kPageMembers},
    {0, nullptr},
};

PyObject* RaiseMissing(const char* message) {
    PyErr_SetString(PyExc_ValueError, message);
    return nullptr;
}

}  // namespace

// Scripts can neither create a page by calling the type nor subclass it, so pages come from C++
// code.
PyType_Spec kDDrawPageTypeSpec = {
    .name = "DDraw.DDrawPage",
    .basicsize = sizeof(DDrawPageObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = kPageSlots,
};

// Follows the pointer without a test: `page` must be set before a script can call a method on the
// object.
DDrawPage& SelfPage(PyObject* self) { return *reinterpret_cast<DDrawPageObject*>(self)->page; }

const Sequence* RequireSequence(PyObject* self) {
    const Sequence* sequence = SelfPage(self).sequence();
    if (!sequence) RaiseMissing("page has no sequence");
    return sequence;
}

const Font* RequireFont(PyObject* self) {
    const Font* font = SelfPage(self).font();
    if (!font) RaiseMissing("page has no font");
    return font;
}

// Null comes with the RuntimeError from DDrawStateOf, so callers return at once. The type is
// borrowed from the module's state; no reference is added.
PyTypeObject* AnimTypeOf(PyObject* self) {
    DDrawState* state = DDrawStateOf(Py_TYPE(self));
    return state ? state->animType : nullptr;
}

}  // namespace bm::graphics
