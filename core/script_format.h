#pragma once
#include <Python.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace bm::core {

// An object argument that must be of one type (the format letters "O!").
struct TypedObject {
    PyTypeObject* type;
    PyObject** out;
};

// Where one argument goes; the kind must suit its format letter:
//   l -> std::int32_t* or std::uint32_t*   b -> std::uint8_t*   i -> std::int32_t*   f -> float*
//   h -> std::int16_t*   s, s# -> std::string*   O -> PyObject** (borrowed)   O! -> TypedObject
// Letters in parentheses, such as "(ff)", take one argument that must be a sequence of as many
// items, each converted by its letter ("O" is not allowed there: the item may not outlive the
// call). A letter's errors name its place among the letters, the items of a group counted one by
// one; the sequence's own errors name the argument.
using ScriptOut = std::variant<std::int32_t*, std::uint32_t*, std::uint8_t*, float*, std::int16_t*,
                               std::string*, PyObject**, TypedObject>;

// Parses a positional argument tuple by a format such as "llllll|bllll:page rect out": counts and
// errors as the interpreter's own parser gives them, named after the text after the colon, with
// the 32-bit integer and Latin-1 text rules of the script arguments. Optional arguments that are
// not given leave their outputs alone.
bool ParseScriptArgs(PyObject* args, const char* format, std::initializer_list<ScriptOut> outs);
// The same over the argument array of a METH_FASTCALL function, which spares the calls that
// scripts make thousands of times a frame a tuple each.
bool ParseScriptArgs(PyObject* const* args, Py_ssize_t count, const char* format, std::initializer_list<ScriptOut> outs);
// The same for a function that also takes its arguments by name: `names` holds one name per
// argument, then null. Missing, unknown and twice-given arguments are refused in the interpreter's
// words ("f() missing required argument 'name' (pos 1)").
bool ParseScriptArgs(PyObject* args, PyObject* keywords, const char* format, const char* const* names,
                     std::initializer_list<ScriptOut> outs);

}  // namespace bm::core
