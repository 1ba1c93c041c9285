/*
 * Reads script arguments by a PyArg_ParseTuple style format, but with the host's own conversions.
 * The format is split into letters and a second format of the same shape that takes every argument
 * as a plain object. The interpreter checks the argument count with that second format, then
 * Convert handles each object by its letter and the type of its output. Outputs are filled from
 * left to right, so those before a failing argument have already changed.
 */
#include "host/script_format.h"

#include <climits>
#include <cstring>
#include <vector>

#include "host/script_args.h"

namespace bm::host {

namespace {

// One argument of a format: its letter and whether it carries a suffix ("s#", "O!").
struct FormatLetter {
    char letter;
    bool suffixed;
};

struct ParsedFormat {
    std::vector<FormatLetter> letters;
    std::string objectFormat;  // the same shape with every argument as "O"
    std::string function;
};

// "s#|i:StrGet" gives the letters s (suffixed) and i (plain), the object format "O|O:StrGet" and
// the function name "StrGet". Without a colon the name is "function".
ParsedFormat ReadFormat(const char* format) {
    ParsedFormat parsed;
    const char* colon = std::strchr(format, ':');
    const char* end = colon ? colon : format + std::strlen(format);
    for (const char* at = format; at < end; ++at) {
        if (*at == '|') {
            parsed.objectFormat += '|';
            continue;
        }
        // The bound on `end` keeps a suffix from being read out of the function name.
        const bool suffixed = at + 1 < end && (at[1] == '#' || at[1] == '!');
        parsed.letters.push_back({*at, suffixed});
        parsed.objectFormat += 'O';
        if (suffixed) ++at;
    }
    parsed.function = colon ? colon + 1 : "function";
    parsed.objectFormat += ':';
    parsed.objectFormat += parsed.function;
    return parsed;
}

// Reports a mistake in the host's call, a format and outputs that disagree, as SystemError rather
// than blaming the script's arguments.
bool WrongOutput(const std::string& function) {
    PyErr_Format(PyExc_SystemError, "%s(): argument output does not suit its format", function.c_str());
    return false;
}

// Goes through int first: 40000 passes ArgInt and is refused here, since a short ends at 32767.
bool ShortArg(PyObject* value, const char* function, int position, std::int16_t& out) {
    int number = 0;
    if (!ArgInt(value, function, position, number)) return false;
    if (number < SHRT_MIN || number > SHRT_MAX) {
        PyErr_Format(PyExc_OverflowError, "%s() argument %d: signed short integer is %s", function, position,
                     number < 0 ? "less than minimum" : "greater than maximum");
        return false;
    }
    out = static_cast<std::int16_t>(number);
    return true;
}

// Subclasses of the type are accepted. The output is a borrowed reference, valid only as long as
// something else, such as the argument tuple, holds the object.
bool TypedArg(PyObject* value, const char* function, int position, const TypedObject& typed) {
    if (!PyObject_TypeCheck(value, typed.type)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %.50s, not %.50s", function, position,
                     typed.type->tp_name, Py_TYPE(value)->tp_name);
        return false;
    }
    *typed.out = value;
    return true;
}

// The output's type must suit the letter: 'l' fills a signed or an unsigned 32-bit integer, while
// 'i' takes only the signed one. A pair that does not match falls out of the switch to
// WrongOutput.
bool Convert(PyObject* value, FormatLetter letter, const ScriptOut& out, const char* function, int position) {
    switch (letter.letter) {
    case 'l':
        if (auto* p = std::get_if<std::int32_t*>(&out)) return ArgLong32(value, function, position, **p);
        if (auto* p = std::get_if<std::uint32_t*>(&out)) return ArgLong32(value, function, position, **p);
        break;
    case 'b':
        if (auto* p = std::get_if<std::uint8_t*>(&out)) return ArgUnsignedByte(value, function, position, **p);
        break;
    case 'i':
        if (auto* p = std::get_if<std::int32_t*>(&out)) return ArgInt(value, function, position, **p);
        break;
    case 'f':
        if (auto* p = std::get_if<float*>(&out)) return ArgFloat(value, function, position, **p);
        break;
    case 'h':
        if (auto* p = std::get_if<std::int16_t*>(&out)) return ShortArg(value, function, position, **p);
        break;
    case 's':
        // The suffix of "s#" becomes allowNul, so plain "s" refuses embedded zero bytes.
        if (auto* p = std::get_if<std::string*>(&out)) return ArgBytes(value, function, position, letter.suffixed, **p);
        break;
    case 'O':
        if (letter.suffixed) {
            if (auto* p = std::get_if<TypedObject>(&out)) return TypedArg(value, function, position, *p);
        } else if (auto* p = std::get_if<PyObject**>(&out)) {
            **p = value;
            return true;
        }
        break;
    default:
        break;
    }
    return WrongOutput(function);
}

}  // namespace

bool ParseScriptArgs(PyObject* args, const char* format, std::initializer_list<ScriptOut> outs) {
    const ParsedFormat parsed = ReadFormat(format);
    // Convert's loop indexes letters and outputs together, so their counts must agree, optional
    // arguments included.
    if (parsed.letters.size() != outs.size()) return WrongOutput(parsed.function);
    if (!PyTuple_Check(args)) {
        PyErr_Format(PyExc_TypeError, "%s() takes a positional argument tuple", parsed.function.c_str());
        return false;
    }
    // The interpreter's parser checks the count and names the function in its errors.
    PyObject* objects[16] = {};
    // The call below passes exactly 16 pointers, so a format with 17 letters would make the parser
    // write past them.
    if (parsed.letters.size() > std::size(objects)) return WrongOutput(parsed.function);
    // Unused pointers past the format's count are never touched.
    const bool countOk = PyArg_ParseTuple(args, parsed.objectFormat.c_str(), &objects[0], &objects[1], &objects[2],
                                          &objects[3], &objects[4], &objects[5], &objects[6], &objects[7],
                                          &objects[8], &objects[9], &objects[10], &objects[11], &objects[12],
                                          &objects[13], &objects[14], &objects[15]);
    // Arguments left out after '|' are not converted, so their outputs keep what the caller put
    // there. With "l|l" and one argument given, only the first output is written.
    const Py_ssize_t given = PyTuple_GET_SIZE(args);
    if (!countOk) return false;
    const auto* out = outs.begin();
    for (Py_ssize_t i = 0; i < given; ++i)
        if (!Convert(objects[i], parsed.letters[i], out[i], parsed.function.c_str(), static_cast<int>(i + 1)))
            return false;
    return true;
}

}  // namespace bm::host
