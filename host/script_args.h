#pragma once
#include <Python.h>

#include <string>

namespace bm::host {

// Argument conversions the interpreter's own parser cannot express: byte strings that may be
// given as str (encoded as Latin-1) or bytes. Errors name the function as the format's text
// after the colon does, e.g. "StrGet() argument 1 must be str or bytes, not int".
//
// `position` counts from 1. With allowNul false an embedded zero byte is refused, as the
// format letter "s" refuses it.
bool ArgBytes(PyObject* value, const char* function, int position, bool allowNul, std::string& out);

// Integer arguments as the format letter "i" takes them (int or any object with __index__, not
// float), with the function named in every error: "lang name() argument 1 must be int, not str".
// Values outside C int raise OverflowError.
bool ArgInt(PyObject* value, const char* function, int position, int& out);

// Text results handed to scripts: bytes decoded as Latin-1 so they round-trip exactly.
PyObject* Latin1Text(const char* data, Py_ssize_t size);

}  // namespace bm::host
