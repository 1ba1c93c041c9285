#pragma once
#include <Python.h>

#include <cstdint>

namespace bm::graphics {

class DDrawPage;
class Font;
class Sequence;

// The DDrawPage methods, in groups by file; the type's table lists them in the scripts' order.
PyObject* PageRectOut(PyObject* self, PyObject* args);
PyObject* PageRectOutFast(PyObject* self, PyObject* args);
PyObject* PageAnimOut(PyObject* self, PyObject* args);
PyObject* PageAnimOutFast(PyObject* self, PyObject* args);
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

PyObject* PageTextOutLeft(PyObject* self, PyObject* args);
PyObject* PageTextOutCenter(PyObject* self, PyObject* args);
PyObject* PageTextOutRight(PyObject* self, PyObject* args);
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
