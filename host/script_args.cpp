/*
 * Converts script arguments to C++ strings and ints, and bytes to script text. A false result
 * means that a Python exception is set, so callers can return at once.
 */
#include "host/script_args.h"

#include <climits>
#include <cstring>

namespace bm::host {

namespace {

bool CheckNul(const std::string& s, const char* function, int position, bool allowNul) {
    if (allowNul || s.find('\0') == std::string::npos) return true;
    PyErr_Format(PyExc_ValueError, "%s() argument %d must be str without null characters", function,
                 position);
    return false;
}

}  // namespace

// The bytes reach `out` before the zero check, so `out` may have changed even when the result is
// false.
bool ArgBytes(PyObject* value, const char* function, int position, bool allowNul, std::string& out) {
    if (PyBytes_Check(value)) {
        out.assign(PyBytes_AS_STRING(value), static_cast<std::size_t>(PyBytes_GET_SIZE(value)));
        return CheckNul(out, function, position, allowNul);
    }
    if (PyUnicode_Check(value)) {
        // A character above U+00FF has no Latin-1 byte; the encoder's own error then stays set.
        PyObject* encoded = PyUnicode_AsLatin1String(value);
        if (!encoded) return false;
        out.assign(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
        Py_DECREF(encoded);
        return CheckNul(out, function, position, allowNul);
    }
    PyErr_Format(PyExc_TypeError, "%s() argument %d must be str or bytes, not %.50s", function, position,
                 Py_TYPE(value)->tp_name);
    return false;
}

bool ArgInt(PyObject* value, const char* function, int position, int& out) {
    // A float subclass may define __index__, so floats are refused by type as well.
    if (PyFloat_Check(value) || !PyIndex_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be int, not %.50s", function, position,
                     Py_TYPE(value)->tp_name);
        return false;
    }
    PyObject* index = PyNumber_Index(value);
    if (!index) return false;
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(index, &overflow);
    Py_DECREF(index);
    // -1 is also a valid value, so only a set exception marks a failure.
    if (number == -1 && PyErr_Occurred()) return false;
    // Where long has 64 bits, 3000000000 converts without overflow and only the INT_MAX comparison
    // catches it; where long has 32 bits, the overflow flag does.
    if (overflow > 0 || number > INT_MAX) {
        PyErr_Format(PyExc_OverflowError, "%s() argument %d: signed integer is greater than maximum", function,
                     position);
        return false;
    }
    if (overflow < 0 || number < INT_MIN) {
        PyErr_Format(PyExc_OverflowError, "%s() argument %d: signed integer is less than minimum", function,
                     position);
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

PyObject* Latin1Text(const char* data, Py_ssize_t size) {
    return PyUnicode_DecodeLatin1(data, size, nullptr);
}

}  // namespace bm::host
