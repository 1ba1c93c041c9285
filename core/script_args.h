#pragma once
#include <Python.h>

#include <cstdint>
#include <string>

namespace bm::core {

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

// Integer arguments as the format letter "l" takes them for the scripts: the value must fit 32 bits,
// so -2**31 .. 2**32-1 is accepted and taken modulo 2**32 (0xFF0000FF and -16777985 give the same
// word). Ints and objects with __index__ are taken, floats are not. Errors name the function:
// TypeError "RandLim() argument 1 must be int, not str", OverflowError "RandLim() argument 1:
// integer is greater than maximum" (or "less than minimum").
// The unsigned form gives the word itself; the signed form the same word read as signed 32-bit.
bool ArgLong32(PyObject* value, const char* function, int position, std::uint32_t& out);
bool ArgLong32(PyObject* value, const char* function, int position, std::int32_t& out);

// An integer member of a script object set from a script, by the same 32-bit rule. Errors name the
// member: TypeError "ulOInd must be int, not str", OverflowError "ulOInd: integer is greater than
// maximum"; deleting the member raises TypeError as for the interpreter's own numeric members.
bool MemberLong32(PyObject* value, const char* member, std::uint32_t& out);

// An unsigned byte as the format letter "b" takes it: an integer 0..255. Errors name the function:
// TypeError "vk to char() argument 1 must be int, not str", OverflowError "vk to char() argument 1:
// unsigned byte integer is less than minimum" (or "greater than maximum").
bool ArgUnsignedByte(PyObject* value, const char* function, int position, std::uint8_t& out);

// A single-precision float as the format letter "f" takes it: a float, an int or any object with
// __float__ or __index__, rounded to the nearest float (magnitudes beyond its range become
// infinities). Anything else raises TypeError "RandFLim() argument 1 must be float, not str".
bool ArgFloat(PyObject* value, const char* function, int position, float& out);

// Text results handed to scripts: bytes decoded as Latin-1 so they round-trip exactly.
PyObject* Latin1Text(const char* data, Py_ssize_t size);

}  // namespace bm::core
