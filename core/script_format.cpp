/*
 * Turns the arguments of a Python call into C++ outputs, guided by a ParsedFormat. Parse takes an
 * argument array, ParseTuple passes a tuple's items to it, and ParseWithNames first has the
 * interpreter sort positional and named arguments into slots. From there each given argument goes
 * through ConvertArgument, which converts it by one letter or, for a group, item by item. The
 * first failure returns false with a Python exception set, and outputs filled before it keep their
 * new values.
 */
#include "core/script_format.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "core/script_args.h"

namespace bm::core {

namespace format_detail {

namespace {

// Expands the array into kMaxLetters separate pointers whatever the format holds; the variadic
// parser reads one for each O in the format and ignores the rest.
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
    // One O stands for each argument, a group included. With two required arguments of three and a
    // function named f this builds "OO|O:f".
    std::string format(parsed.required, 'O');
    if (parsed.count > parsed.required) format += '|' + std::string(parsed.count - parsed.required, 'O');
    format += ':';
    format += parsed.function;
    return ParseObjects(args, keywords, format.c_str(), names, objects, std::make_index_sequence<kMaxLetters>());
}

// The interpreter's own message for a wrong argument count.
bool RaiseCount(PyObject* args, const ParsedFormat& parsed) {
    // Only the exception matters here; the objects fetched are borrowed and dropped without a
    // release.
    PyObject* ignored[kMaxLetters] = {};
    InterpreterParse(args, nullptr, nullptr, parsed, ignored);
    if (!PyErr_Occurred()) PyErr_Format(PyExc_TypeError, "%s() got a wrong number of arguments", parsed.function);
    return false;
}

bool ShortArg(PyObject* value, const char* function, int position, std::int16_t& out) {
    int number = 0;
    if (!ArgInt(value, function, position, number)) return false;
    if (number < SHRT_MIN || number > SHRT_MAX) {
        // Only values outside -32768 to 32767 get here, so the sign alone picks the wording: 40000
        // is greater than maximum.
        PyErr_Format(PyExc_OverflowError, "%s() argument %d: signed short integer is %s", function, position,
                     number < 0 ? "less than minimum" : "greater than maximum");
        return false;
    }
    out = static_cast<std::int16_t>(number);
    return true;
}

bool TypedArg(PyObject* value, const char* function, int position, const TypedObject& typed) {
    // Instances of subclasses pass too. The pointer stored is borrowed, so it holds only while the
    // caller's arguments live.
    if (!PyObject_TypeCheck(value, typed.type)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %.50s, not %.50s", function, position,
                     typed.type->tp_name, Py_TYPE(value)->tp_name);
        return false;
    }
    *typed.out = value;
    return true;
}

// The format was checked against its outputs when it was compiled, so each output's kind says
// which conversion it takes; only "l" and "i" share one kind.
bool Convert(PyObject* value, FormatLetter letter, const ScriptOut& out, const char* function, int position) {
    // std::visit picks the overload by the output's type, so a new alternative in ScriptOut needs
    // an operator() here to build.
    struct Converter {
        PyObject* value;
        FormatLetter letter;
        const char* function;
        int position;
        bool operator()(std::int32_t* p) const {
            if (letter.letter == 'l') return ArgLong32(value, function, position, *p);
            return ArgInt(value, function, position, *p);
        }
        bool operator()(std::uint32_t* p) const { return ArgLong32(value, function, position, *p); }
        bool operator()(std::uint8_t* p) const { return ArgUnsignedByte(value, function, position, *p); }
        bool operator()(float* p) const { return ArgFloat(value, function, position, *p); }
        bool operator()(std::int16_t* p) const { return ShortArg(value, function, position, *p); }
        // The suffix of "s#" is what permits embedded zero bytes; plain "s" refuses them.
        bool operator()(std::string* p) const { return ArgBytes(value, function, position, letter.suffixed, *p); }
        bool operator()(PyObject** p) const {
            *p = value;
            return true;
        }
        bool operator()(const TypedObject& typed) const { return TypedArg(value, function, position, typed); }
    };
    return std::visit(Converter{value, letter, function, position}, out);
}

bool ConvertLetter(PyObject* value, const ParsedFormat& parsed, std::size_t letter, const ScriptOut* outs) {
    // Positions count letters, not arguments: in "(ff)i:f" the i is letter index 2 and is reported
    // as argument 3, though the call passes it second.
    return Convert(value, parsed.letters[letter], outs[letter], parsed.function, static_cast<int>(letter + 1));
}

// A group's sequence, refused in the interpreter's words, its items converted by their letters.
bool ConvertGroup(PyObject* value, const ParsedFormat& parsed, std::size_t index, const ScriptOut* outs) {
    const FormatArgument& group = parsed.arguments[index];
    const int position = static_cast<int>(index + 1);
    const int items = static_cast<int>(group.count);
    // A bytes object follows the sequence protocol, so it has to be ruled out by its type.
    if (!PySequence_Check(value) || PyBytes_Check(value)) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be %d-item sequence, not %.50s", parsed.function,
                     position, items, value == Py_None ? "None" : Py_TYPE(value)->tp_name);
        return false;
    }
    const Py_ssize_t size = PySequence_Size(value);
    if (size < 0) return false;
    if (size != items) {
        PyErr_Format(PyExc_TypeError, "%s() argument %d must be sequence of length %d, not %zd", parsed.function,
                     position, items, size);
        return false;
    }
    for (int i = 0; i < items; ++i) {
        PyObject* item = PySequence_GetItem(value, i);
        if (!item) {
            PyErr_Clear();
            PyErr_Format(PyExc_TypeError, "%s() argument %d, item %d is not retrievable", parsed.function, position, i);
            return false;
        }
        const bool converted = ConvertLetter(item, parsed, group.first + static_cast<std::size_t>(i), outs);
        // Released before the result is tested, so both outcomes give back the reference
        // PySequence_GetItem created.
        Py_DECREF(item);
        if (!converted) return false;
    }
    return true;
}

bool ConvertArgument(PyObject* value, const ParsedFormat& parsed, std::size_t index, const ScriptOut* outs) {
    if (parsed.arguments[index].grouped) return ConvertGroup(value, parsed, index, outs);
    return ConvertLetter(value, parsed, parsed.arguments[index].first, outs);
}

}  // namespace

void FormatDoesNotSuitItsOutputs() {}

bool Parse(PyObject* const* args, Py_ssize_t given, const ParsedFormat& parsed, const ScriptOut* outs) {
    if (given < static_cast<Py_ssize_t>(parsed.required) || given > static_cast<Py_ssize_t>(parsed.count)) {
        // A tuple is built only for a wrong count, to have the interpreter word the error;
        // PyTuple_SET_ITEM takes over a reference, hence the Py_NewRef on each item.
        PyObject* tuple = PyTuple_New(given);
        if (!tuple) return false;
        for (Py_ssize_t i = 0; i < given; ++i) PyTuple_SET_ITEM(tuple, i, Py_NewRef(args[i]));
        RaiseCount(tuple, parsed);
        Py_DECREF(tuple);
        return false;
    }
    for (Py_ssize_t i = 0; i < given; ++i)
        if (!ConvertArgument(args[i], parsed, static_cast<std::size_t>(i), outs)) return false;
    return true;
}

bool ParseTuple(PyObject* args, const ParsedFormat& parsed, const ScriptOut* outs) {
    if (!PyTuple_Check(args)) {
        PyErr_Format(PyExc_TypeError, "%s() takes a positional argument tuple", parsed.function);
        return false;
    }
    // For an empty tuple the count is 0 and the pointer is not read.
    return Parse(&PyTuple_GET_ITEM(args, 0), PyTuple_GET_SIZE(args), parsed, outs);
}

bool ParseWithNames(PyObject* args, PyObject* keywords, const ParsedFormat& parsed, const char* const* names,
                    const ScriptOut* outs) {
    // Null marks an argument not given. Names can leave gaps: with "O|OO:f", passing the first and
    // third leaves given[1] null, so the loop covers every argument's slot and skips the empty
    // ones.
    PyObject* given[kMaxLetters] = {};
    if (!InterpreterParse(args, keywords, names, parsed, given)) return false;
    for (std::size_t i = 0; i < parsed.count; ++i)
        if (given[i] && !ConvertArgument(given[i], parsed, i, outs)) return false;
    return true;
}

}  // namespace format_detail

}  // namespace bm::core
