#include "core/script_format.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/script_args.h"

namespace bm::host {

namespace {

constexpr std::size_t kMaxArguments = 16;

// One argument of a format: its letter and whether it carries a suffix ("s#", "O!").
struct FormatLetter {
    char letter;
    bool suffixed;
};

// A format read without allocating: these calls are made for every sprite of every frame.
struct ParsedFormat {
    FormatLetter letters[kMaxArguments];
    std::size_t count = 0;
    std::size_t required = 0;
    const char* function = "function";
    bool valid = true;
};

ParsedFormat ReadFormat(const char* format) {
    ParsedFormat parsed;
    bool optional = false;
    const char* at = format;
    for (; *at && *at != ':'; ++at) {
        if (*at == '|') {
            optional = true;
            continue;
        }
        if (parsed.count == kMaxArguments) {
            parsed.valid = false;
            break;
        }
        const bool suffixed = at[1] == '#' || at[1] == '!';
        parsed.letters[parsed.count++] = {*at, suffixed};
        if (!optional) parsed.required = parsed.count;
        if (suffixed) ++at;
    }
    if (*at == ':') parsed.function = at + 1;
    return parsed;
}

// The interpreter's own message for a wrong argument count.
bool RaiseCount(PyObject* args, const ParsedFormat& parsed) {
    std::string objects(parsed.required, 'O');
    if (parsed.count > parsed.required) objects += '|' + std::string(parsed.count - parsed.required, 'O');
    objects += ':';
    objects += parsed.function;
    PyObject* ignored[kMaxArguments] = {};
    PyArg_ParseTuple(args, objects.c_str(), &ignored[0], &ignored[1], &ignored[2], &ignored[3], &ignored[4],
                     &ignored[5], &ignored[6], &ignored[7], &ignored[8], &ignored[9], &ignored[10], &ignored[11],
                     &ignored[12], &ignored[13], &ignored[14], &ignored[15]);
    if (!PyErr_Occurred()) PyErr_Format(PyExc_TypeError, "%s() got a wrong number of arguments", parsed.function);
    return false;
}

bool WrongOutput(const char* function) {
    PyErr_Format(PyExc_SystemError, "%s(): argument output does not suit its format", function);
    return false;
}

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

bool TypedArg(PyObject* value, const char* function, int position, const TypedObject& typed) {
    if (!PyObject_TypeCheck(value, typed.type)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %.50s, not %.50s", function, position,
                     typed.type->tp_name, Py_TYPE(value)->tp_name);
        return false;
    }
    *typed.out = value;
    return true;
}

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

bool ParseScriptArgs(PyObject* const* args, Py_ssize_t given, const char* format,
                     std::initializer_list<ScriptOut> outs) {
    const ParsedFormat parsed = ReadFormat(format);
    if (!parsed.valid || parsed.count != outs.size()) return WrongOutput(parsed.function);
    if (given < static_cast<Py_ssize_t>(parsed.required) || given > static_cast<Py_ssize_t>(parsed.count)) {
        PyObject* tuple = PyTuple_New(given);
        if (!tuple) return false;
        for (Py_ssize_t i = 0; i < given; ++i) PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
        RaiseCount(tuple, parsed);
        Py_DECREF(tuple);
        return false;
    }
    const auto* out = outs.begin();
    for (Py_ssize_t i = 0; i < given; ++i)
        if (!Convert(args[i], parsed.letters[i], out[i], parsed.function, static_cast<int>(i + 1))) return false;
    return true;
}

bool ParseScriptArgs(PyObject* args, const char* format, std::initializer_list<ScriptOut> outs) {
    if (!PyTuple_Check(args)) {
        PyErr_Format(PyExc_TypeError, "%s() takes a positional argument tuple", ReadFormat(format).function);
        return false;
    }
    return ParseScriptArgs(&PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args), format, outs);
}

}  // namespace bm::host
