#pragma once
#include <Python.h>

#include <cstdint>

namespace bm::graphics {

class DDrawPage;
class Font;
class Sequence;

// The DDrawPage methods, in groups by file; the type's table lists them in the scripts' order.
// The calls scripts make for every sprite and text of a frame take their arguments as an array
// (METH_FASTCALL).
PyObject* PageRectOut(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageRectOutFast(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageAnimOut(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageAnimOutFast(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageAnimListOut(PyObject* self, PyObject* args);
PyObject* PageAnimListOutEx(PyObject* self, PyObject* args);
PyObject* PageTileOutX(PyObject* self, PyObject* args);
PyObject* PageTileOutY(PyObject* self, PyObject* args);

PyObject* PageIsFont(PyObject* self, PyObject* unused);
PyObject* PageIsSeq(PyObject* self, PyObject* unused);
PyObject* PageAnimMake(PyObject* self, PyObject* args);
PyObject* PageAnimRect(PyObject* self, PyObject* args);
PyObject* PageAnimInfoGet(PyObject* self, PyObject* args);
PyObject* PageAnimIndGet(PyObject* self, PyObject* args);
PyObject* PageAnimListGet(PyObject* self, PyObject* args);

PyObject* PageTextOutLeft(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageTextOutCenter(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageTextOutRight(PyObject* self, PyObject* const* args, Py_ssize_t count);
PyObject* PageTextPosGet(PyObject* self, PyObject* args);
PyObject* PageTextOutRectGet(PyObject* self, PyObject* args);
PyObject* PageTextCharInfoGet(PyObject* self, PyObject* args);

// The page behind `self`, which the method table guarantees is a DDrawPage.
DDrawPage& SelfPage(PyObject* self);
// The page's sequence or font, or null with ValueError "page has no sequence" / "page has no font".
const Sequence* RequireSequence(PyObject* self);
const Font* RequireFont(PyObject* self);
// The DDrawAnim type of the module that made the page's type.
PyTypeObject* AnimTypeOf(PyObject* self);

}  // namespace bm::graphics
