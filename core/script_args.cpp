/*
 * Turns Python values handed over by scripts into C++ strings, integers and floats. On failure the
 * argument conversions return false with a Python exception set, so a caller can pass the false
 * straight up. Integers share one path: ReadInteger fetches a long long and an overflow direction,
 * then each conversion applies its own range before narrowing. Numeric outputs are written only
 * once the checks have passed, while ArgBytes fills its string before looking for zero bytes.
 * Latin1Text goes the other way, from bytes to a Python str.
 */
#include "core/script_args.h"

#include <climits>
#include <cstring>

namespace bm::core {

namespace {

// Searches the string by its full length, so a zero byte in the middle is found where a C string
// function would stop.
bool CheckNul(const std::string& s, const char* function, int position, bool allowNul) {
    if (allowNul || s.find('\0') == std::string::npos) return true;
    PyErr_Format(PyExc_ValueError, "%s() argument %d must be str without null characters", function,
                 position);
    return false;
}

// Keeps a wrong type, for which no exception is set yet, apart from a conversion that failed with
// its exception already raised: callers word the first and pass on the second.
enum class IntegerRead { Read, NotAnInteger, Failed };

// Takes an int or an object with __index__ (never a float) as a long long; `overflow` tells which
// way a value beyond long long lies. NotAnInteger leaves the error to the caller.
IntegerRead ReadInteger(PyObject* value, long long& out, int& overflow) {
    // Plain ints, by far the most common, need no conversion object.
    if (PyLong_CheckExact(value)) {
        out = PyLong_AsLongLongAndOverflow(value, &overflow);
        // -1 is also a legal value, so only a pending exception makes it a failure. A value too
        // large raises nothing: 2**70 gives out -1 and overflow 1, and still counts as Read.
        return out == -1 && PyErr_Occurred() ? IntegerRead::Failed : IntegerRead::Read;
    }
    // Floats are refused explicitly because a float subclass may define __index__. A bool is not
    // an exact int, so it goes on through __index__, and True reads as 1.
    if (PyFloat_Check(value) || !PyIndex_Check(value)) return IntegerRead::NotAnInteger;
    PyObject* index = PyNumber_Index(value);
    if (!index) return IntegerRead::Failed;
    out = PyLong_AsLongLongAndOverflow(index, &overflow);
    Py_DECREF(index);
    return out == -1 && PyErr_Occurred() ? IntegerRead::Failed : IntegerRead::Read;
}

bool IntegerValue(PyObject* value, const char* function, int position, long long& out, int& overflow) {
    const IntegerRead read = ReadInteger(value, out, overflow);
    if (read == IntegerRead::NotAnInteger) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be int, not %.50s", function, position,
                     Py_TYPE(value)->tp_name);
    }
    return read == IntegerRead::Read;
}

// Returns false so that callers can raise and return in one statement.
bool RaiseOverflow(const char* function, int position, const char* problem) {
    PyErr_Format(PyExc_OverflowError, "%s() argument %d: %s", function, position, problem);
    return false;
}

// Which side of the 32-bit rule's range -2**31 .. 2**32-1 a value lies: 0 inside.
int Long32Side(long long number, int overflow) {
    constexpr long long kLowest = -(1LL << 31);
    constexpr long long kHighest = (1LL << 32) - 1;
    // The overflow flag must be tested beside the number, which is just -1 when the value did not
    // fit and would pass as in range.
    if (overflow > 0 || number > kHighest) return 1;
    if (overflow < 0 || number < kLowest) return -1;
    return 0;
}

}  // namespace

bool ArgBytes(PyObject* value, const char* function, int position, bool allowNul, std::string& out) {
    if (PyBytes_Check(value)) {
        out.assign(PyBytes_AS_STRING(value), static_cast<std::size_t>(PyBytes_GET_SIZE(value)));
        return CheckNul(out, function, position, allowNul);
    }
    if (PyUnicode_Check(value)) {
        // A character above U+00FF cannot be encoded and leaves the encoder's exception set;
        // U+00E9 becomes the single byte 0xE9.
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
    long long number = 0;
    int overflow = 0;
    if (!IntegerValue(value, function, position, number, overflow)) return false;
    if (overflow > 0 || number > INT_MAX) {
        return RaiseOverflow(function, position, "signed integer is greater than maximum");
    }
    if (overflow < 0 || number < INT_MIN) {
        return RaiseOverflow(function, position, "signed integer is less than minimum");
    }
    out = static_cast<int>(number);
    return true;
}

bool ArgLong32(PyObject* value, const char* function, int position, std::uint32_t& out) {
    long long number = 0;
    int overflow = 0;
    if (!IntegerValue(value, function, position, number, overflow)) return false;
    const int side = Long32Side(number, overflow);
    if (side > 0) return RaiseOverflow(function, position, "integer is greater than maximum");
    if (side < 0) return RaiseOverflow(function, position, "integer is less than minimum");
    // Negative values wrap: -1 becomes 4294967295, the same word as when that number is given
    // directly.
    out = static_cast<std::uint32_t>(number);
    return true;
}

bool MemberLong32(PyObject* value, const char* member, std::uint32_t& out) {
    // The interpreter calls an attribute setter with a null value when a script deletes the
    // attribute.
    if (!value) {
        PyErr_SetString(PyExc_TypeError, "can't delete numeric/char attribute");
        return false;
    }
    long long number = 0;
    int overflow = 0;
    const IntegerRead read = ReadInteger(value, number, overflow);
    if (read == IntegerRead::NotAnInteger) {
        PyErr_Format(PyExc_TypeError, "%s must be int, not %.50s", member, Py_TYPE(value)->tp_name);
    }
    if (read != IntegerRead::Read) return false;
    const int side = Long32Side(number, overflow);
    if (side != 0) {
        PyErr_Format(PyExc_OverflowError, "%s: integer is %s", member,
                     side > 0 ? "greater than maximum" : "less than minimum");
        return false;
    }
    out = static_cast<std::uint32_t>(number);
    return true;
}

bool ArgLong32(PyObject* value, const char* function, int position, std::int32_t& out) {
    std::uint32_t word = 0;
    if (!ArgLong32(value, function, position, word)) return false;
    // Values from 2**31 up turn negative here instead of being refused: 4294967295 gives -1.
    out = static_cast<std::int32_t>(word);
    return true;
}

bool ArgUnsignedByte(PyObject* value, const char* function, int position, std::uint8_t& out) {
    long long number = 0;
    int overflow = 0;
    if (!IntegerValue(value, function, position, number, overflow)) return false;
    if (overflow > 0 || number > UCHAR_MAX) {
        return RaiseOverflow(function, position, "unsigned byte integer is greater than maximum");
    }
    if (overflow < 0 || number < 0) {
        return RaiseOverflow(function, position, "unsigned byte integer is less than minimum");
    }
    out = static_cast<std::uint8_t>(number);
    return true;
}

bool ArgFloat(PyObject* value, const char* function, int position, float& out) {
    PyNumberMethods* number = Py_TYPE(value)->tp_as_number;
    // Checked before converting so that the error can name the function. A type may have a number
    // table with neither slot filled, so the table alone proves nothing.
    const bool convertible = PyFloat_Check(value) || (number && (number->nb_float || number->nb_index));
    if (!convertible) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be float, not %.50s", function, position,
                     Py_TYPE(value)->tp_name);
        return false;
    }
    const double converted = PyFloat_AsDouble(value);
    // -1.0 is both a valid result and the error marker; the pending exception tells them apart.
    if (converted == -1.0 && PyErr_Occurred()) return false;
    out = static_cast<float>(converted);
    return true;
}

// The size is explicit, so zero bytes are kept. The caller owns the new reference, or gets null
// with an exception set.
PyObject* Latin1Text(const char* data, Py_ssize_t size) {
    return PyUnicode_DecodeLatin1(data, size, nullptr);
}

}  // namespace bm::core
