/*
 * Reads the arguments of a script call by a format string in the style of the interpreter's own,
 * writing each value to a typed output. ReadFormat splits the format into letters and arguments,
 * Suits demands one output per letter, and Convert picks the conversion from the letter and the
 * output's type. Calls without keywords are counted here and reach the interpreter's parser only
 * to word a count error; calls with keywords go through it first to match names. Outputs are
 * filled one by one, so a failure midway leaves the earlier ones changed.
 */
#include "core/script_format.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "core/script_args.h"

namespace bm::core {

namespace {

// Bounds the letters, the arguments and the object slots alike, so all three can be fixed arrays.
constexpr std::size_t kMaxLetters = 16;

// One conversion of a format: its letter and whether it carries a suffix ("s#", "O!").
struct FormatLetter {
    char letter;
    bool suffixed;
};

// One argument of a format: the letters it takes, several for a group "(...)".
struct FormatArgument {
    // Index into the letters array, and equally into the outputs, which run in letter order with
    // groups flattened.
    std::size_t first;
    std::size_t count;
    bool grouped;
};

// A format read without allocating: these calls are made for every sprite of every frame.
struct ParsedFormat {
    FormatLetter letters[kMaxLetters];
    FormatArgument arguments[kMaxLetters];
    std::size_t letterCount = 0;
    std::size_t count = 0;
    // Arguments that come before the "|"; a group counts as one.
    std::size_t required = 0;
    // Points into the format string once a name is found, so the format must outlive this struct.
    const char* function = "function";
    bool valid = true;
};

// Reads the letter at `at` (and its suffix, leaving `at` on it) into `parsed`, inside the open
// group or as an argument of its own; false when the format holds more than the parser takes or
// an object inside a group.
bool AddLetter(ParsedFormat& parsed, const char*& at, bool inGroup, bool optional) {
    // A group's items are released right after conversion, so an object pointer stored from one
    // could dangle; that is why "O" is refused there. The letter limit also protects the arguments
    // array, since each finished argument holds at least one letter.
    if (parsed.letterCount == kMaxLetters || (inGroup && *at == 'O')) return false;
    const bool suffixed = at[1] == '#' || at[1] == '!';
    parsed.letters[parsed.letterCount++] = {*at, suffixed};
    // The caller's loop steps once more and so passes the suffix.
    if (suffixed) ++at;
    if (inGroup) {
        // The open group is the newest argument, and its letters add to neither the argument count
        // nor the required count.
        ++parsed.arguments[parsed.count - 1].count;
        return true;
    }
    parsed.arguments[parsed.count++] = {parsed.letterCount - 1, 1, false};
    if (!optional) parsed.required = parsed.count;
    return true;
}

// Groups do not nest. The new argument starts with no letters and AddLetter counts them in.
bool OpenGroup(ParsedFormat& parsed, bool& inGroup, bool optional) {
    if (inGroup || parsed.count == kMaxLetters) return false;
    inGroup = true;
    parsed.arguments[parsed.count++] = {parsed.letterCount, 0, true};
    if (!optional) parsed.required = parsed.count;
    return true;
}

bool CloseGroup(const ParsedFormat& parsed, bool& inGroup) {
    // An empty group is refused, which keeps the argument count from exceeding the letter count.
    if (!inGroup || parsed.arguments[parsed.count - 1].count == 0) return false;
    inGroup = false;
    return true;
}

// For "l(ff)|s#:Draw" this gives four letters and three arguments: "l" from letter 0, a group of
// two from letter 1, and a suffixed "s" from letter 3. Two arguments are required and the function
// is "Draw".
ParsedFormat ReadFormat(const char* format) {
    ParsedFormat parsed;
    bool optional = false;
    bool inGroup = false;
    const char* at = format;
    for (; *at && *at != ':'; ++at) {
        bool read = true;
        if (*at == '|') {
            optional = true;
        } else if (*at == '(') {
            read = OpenGroup(parsed, inGroup, optional);
        } else if (*at == ')') {
            read = CloseGroup(parsed, inGroup);
        } else {
            read = AddLetter(parsed, at, inGroup, optional);
        }
        if (!read) {
            parsed.valid = false;
            break;
        }
    }
    if (inGroup) parsed.valid = false;
    // Done even after a bad letter stopped the loop, so the error can still name the function.
    if (const char* colon = std::strchr(at, ':')) parsed.function = colon + 1;
    return parsed;
}

// The parser's variable argument list needs a fixed number of pointers at compile time, so all the
// slots are passed; it uses only as many as the format has "O" letters.
template <std::size_t... Index>
bool ParseObjects(PyObject* args, PyObject* keywords, const char* format, const char* const* names,
                  PyObject* (&objects)[kMaxLetters], std::index_sequence<Index...>) {
    if (names)
        return PyArg_ParseTupleAndKeywords(args, keywords, format, const_cast<char**>(names), &objects[Index]...);
    return PyArg_ParseTuple(args, format, &objects[Index]...);
}

// The interpreter's own parser over objects only, with the format's counts and name: it refuses
// wrong counts and names in its own words; the values are converted after it.
bool InterpreterParse(PyObject* args, PyObject* keywords, const char* const* names, const ParsedFormat& parsed,
                      PyObject* (&objects)[kMaxLetters]) {
    // Two required arguments out of three for Draw give "OO|O:Draw"; a group is a single object at
    // this stage. The objects received are borrowed references.
    std::string format(parsed.required, 'O');
    if (parsed.count > parsed.required) format += '|' + std::string(parsed.count - parsed.required, 'O');
    format += ':';
    format += parsed.function;
    return ParseObjects(args, keywords, format.c_str(), names, objects, std::make_index_sequence<kMaxLetters>());
}

// The interpreter's own message for a wrong argument count.
bool RaiseCount(PyObject* args, const ParsedFormat& parsed) {
    PyObject* ignored[kMaxLetters] = {};
    InterpreterParse(args, nullptr, nullptr, parsed, ignored);
    // Covers the case where the interpreter's parser raised nothing, since returning false needs
    // an exception set.
    if (!PyErr_Occurred()) PyErr_Format(PyExc_TypeError, "%s() got a wrong number of arguments", parsed.function);
    return false;
}

// A SystemError, because the mistake lies in the C++ call's format or outputs and not in the
// script's values.
bool WrongOutput(const char* function) {
    PyErr_Format(PyExc_SystemError, "%s(): argument output does not suit its format", function);
    return false;
}

bool ShortArg(PyObject* value, const char* function, int position, std::int16_t& out) {
    int number = 0;
    if (!ArgInt(value, function, position, number)) return false;
    // ArgInt has already refused values beyond int, so this catches the rest: 40000 is greater
    // than maximum, -40000 less than minimum.
    if (number < SHRT_MIN || number > SHRT_MAX) {
        PyErr_Format(PyExc_OverflowError, "%s() argument %d: signed short integer is %s", function, position,
                     number < 0 ? "less than minimum" : "greater than maximum");
        return false;
    }
    out = static_cast<std::int16_t>(number);
    return true;
}

bool TypedArg(PyObject* value, const char* function, int position, const TypedObject& typed) {
    // Instances of subclasses pass too. The pointer stored is borrowed, so a caller that keeps it
    // must take its own reference.
    if (!PyObject_TypeCheck(value, typed.type)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %.50s, not %.50s", function, position,
                     typed.type->tp_name, Py_TYPE(value)->tp_name);
        return false;
    }
    *typed.out = value;
    return true;
}

// Each get_if gives null when the output has another type, and the case then breaks to the shared
// error at the end. An unknown letter also gets that far, since ReadFormat accepts it.
bool Convert(PyObject* value, FormatLetter letter, const ScriptOut& out, const char* function, int position) {
    switch (letter.letter) {
    case 'l':
        // The output's type picks the overload: 4294967295 is stored as -1 in a signed output and
        // unchanged in an unsigned one.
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
        // The suffix decides about zero bytes: "s#" lets them through, plain "s" refuses them.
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

bool ConvertLetter(PyObject* value, const ParsedFormat& parsed, std::size_t letter, const ScriptOut* outs) {
    return Convert(value, parsed.letters[letter], outs[letter], parsed.function, static_cast<int>(letter + 1));
}

// A group's sequence, refused in the interpreter's words, its items converted by their letters.
bool ConvertGroup(PyObject* value, const ParsedFormat& parsed, std::size_t index, const ScriptOut* outs) {
    const FormatArgument& group = parsed.arguments[index];
    const int position = static_cast<int>(index + 1);
    const int items = static_cast<int>(group.count);
    // Bytes are a sequence as well, so they need their own refusal. A str gets through, and "ab"
    // can fill "(ss)" as two texts.
    if (!PySequence_Check(value) || PyBytes_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %d-item sequence, not %.50s", parsed.function,
                     position, items, value == Py_None ? "None" : Py_TYPE(value)->tp_name);
        return false;
    }
    const Py_ssize_t size = PySequence_Size(value);
    // A negative size means the object's own length call raised, and that exception is kept.
    if (size < 0) return false;
    if (size != items) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be sequence of length %d, not %zd", parsed.function,
                     position, items, size);
        return false;
    }
    for (int i = 0; i < items; ++i) {
        PyObject* item = PySequence_GetItem(value, i);
        if (!item) {
            // Drops the sequence's own exception in favour of one naming the argument and the
            // item, which counts from 0.
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "%s() argument %d, item %d is not retrievable", parsed.function, position, i);
            return false;
        }
        const bool converted = ConvertLetter(item, parsed, group.first + static_cast<std::size_t>(i), outs);
        // Released before the result is looked at, so that success and failure both give the
        // reference back.
        Py_DECREF(item);
        if (!converted) return false;
    }
    return true;
}

bool ConvertArgument(PyObject* value, const ParsedFormat& parsed, std::size_t index, const ScriptOut* outs) {
    if (parsed.arguments[index].grouped) return ConvertGroup(value, parsed, index, outs);
    return ConvertLetter(value, parsed, parsed.arguments[index].first, outs);
}

// Compares counts only; whether each output's type fits its letter comes out in Convert, when a
// value is there to convert.
bool Suits(const ParsedFormat& parsed, std::initializer_list<ScriptOut> outs) {
    return parsed.valid && parsed.letterCount == outs.size();
}

}  // namespace

bool ParseScriptArgs(PyObject* const* args, Py_ssize_t given, const char* format,
                     std::initializer_list<ScriptOut> outs) {
    const ParsedFormat parsed = ReadFormat(format);
    if (!Suits(parsed, outs)) return WrongOutput(parsed.function);
    if (given < static_cast<Py_ssize_t>(parsed.required) || given > static_cast<Py_ssize_t>(parsed.count)) {
        // The tuple is built only for a wrong count, because the interpreter's parser needs one; a
        // correct call goes without this allocation.
        PyObject* tuple = PyTuple_New(given);
        if (!tuple) return false;
        // Storing into the tuple takes over a reference, while the array's are borrowed, hence the
        // new one for each item.
        for (Py_ssize_t i = 0; i < given; ++i) PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
        RaiseCount(tuple, parsed);
        Py_DECREF(tuple);
        return false;
    }
    // Stops at the arguments given, so outputs of omitted optional ones keep whatever the caller
    // put there.
    for (Py_ssize_t i = 0; i < given; ++i)
        if (!ConvertArgument(args[i], parsed, static_cast<std::size_t>(i), outs.begin())) return false;
    return true;
}

bool ParseScriptArgs(PyObject* args, const char* format, std::initializer_list<ScriptOut> outs) {
    if (!PyTuple_Check(args)) {
        PyErr_Format(PyExc_TypeError, "%s() takes a positional argument tuple", ReadFormat(format).function);
        return false;
    }
    // The tuple's own item storage serves as the argument array, so nothing is copied.
    return ParseScriptArgs(&PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args), format, outs);
}

bool ParseScriptArgs(PyObject* args, PyObject* keywords, const char* format, const char* const* names,
                     std::initializer_list<ScriptOut> outs) {
    const ParsedFormat parsed = ReadFormat(format);
    if (!Suits(parsed, outs)) return WrongOutput(parsed.function);
    // Starts as nulls because the interpreter's parser leaves the slots of omitted arguments
    // untouched.
    PyObject* given[kMaxLetters] = {};
    if (!InterpreterParse(args, keywords, names, parsed, given)) return false;
    // A null slot is skipped and does not end the loop: with "l|ll" a keyword can supply the third
    // argument while the second is missing.
    for (std::size_t i = 0; i < parsed.count; ++i)
        if (given[i] && !ConvertArgument(given[i], parsed, i, outs.begin())) return false;
    return true;
}

}  // namespace bm::core
