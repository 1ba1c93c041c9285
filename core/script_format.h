#pragma once
#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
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

namespace format_detail {

constexpr std::size_t kMaxLetters = 16;

// One conversion of a format: its letter and whether it carries a suffix ("s#", "O!").
struct FormatLetter {
    char letter = 0;
    bool suffixed = false;
};

// One argument of a format: the letters it takes, several for a group "(...)".
struct FormatArgument {
    std::uint8_t first = 0;
    std::uint8_t count = 0;
    bool grouped = false;
};

// A format as the parser uses it, read once when the call is compiled. Small, since every call
// copies its format's constant onto the stack.
struct ParsedFormat {
    FormatLetter letters[kMaxLetters] = {};
    FormatArgument arguments[kMaxLetters] = {};
    std::uint8_t letterCount = 0;
    std::uint8_t count = 0;
    std::uint8_t required = 0;
    bool valid = true;
    const char* function = "function";
};

constexpr bool IsLetter(char c) {
    return c == 'l' || c == 'b' || c == 'i' || c == 'f' || c == 'h' || c == 's' || c == 'O';
}

// Reads the letter at `at` (and its suffix, leaving `at` on it) into `parsed`, inside the open
// group or as an argument of its own; false for a letter the parser does not know, more letters
// than it takes, or an object inside a group.
constexpr bool AddLetter(ParsedFormat& parsed, const char*& at, bool inGroup, bool optional) {
    if (!IsLetter(*at) || parsed.letterCount == kMaxLetters || (inGroup && *at == 'O')) return false;
    const bool suffixed = (at[0] == 's' && at[1] == '#') || (at[0] == 'O' && at[1] == '!');
    parsed.letters[parsed.letterCount++] = {*at, suffixed};
    if (suffixed) ++at;
    if (inGroup) {
        ++parsed.arguments[parsed.count - 1].count;
        return true;
    }
    parsed.arguments[parsed.count++] = {static_cast<std::uint8_t>(parsed.letterCount - 1), 1, false};
    if (!optional) parsed.required = parsed.count;
    return true;
}

constexpr bool OpenGroup(ParsedFormat& parsed, bool& inGroup, bool optional) {
    if (inGroup || parsed.count == kMaxLetters) return false;
    inGroup = true;
    parsed.arguments[parsed.count++] = {parsed.letterCount, 0, true};
    if (!optional) parsed.required = parsed.count;
    return true;
}

constexpr bool CloseGroup(const ParsedFormat& parsed, bool& inGroup) {
    if (!inGroup || parsed.arguments[parsed.count - 1].count == 0) return false;
    inGroup = false;
    return true;
}

constexpr ParsedFormat ReadFormat(const char* format) {
    ParsedFormat parsed;
    bool optional = false;
    bool inGroup = false;
    const char* at = format;
    for (; *at && *at != ':'; ++at) {
        bool read = true;
        if (*at == '|') {
            read = !optional;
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
            return parsed;
        }
    }
    if (inGroup || *at != ':' || at[1] == '\0') parsed.valid = false;
    else parsed.function = at + 1;
    return parsed;
}

template <class Out>
constexpr bool OutputSuits(FormatLetter letter) {
    switch (letter.letter) {
    case 'l': return std::is_same_v<Out, std::int32_t*> || std::is_same_v<Out, std::uint32_t*>;
    case 'b': return std::is_same_v<Out, std::uint8_t*>;
    case 'i': return std::is_same_v<Out, std::int32_t*>;
    case 'f': return std::is_same_v<Out, float*>;
    case 'h': return std::is_same_v<Out, std::int16_t*>;
    case 's': return std::is_same_v<Out, std::string*>;
    case 'O': return letter.suffixed ? std::is_same_v<Out, TypedObject> : std::is_same_v<Out, PyObject**>;
    default: return false;
    }
}

template <class... Outs, std::size_t... Index>
constexpr bool LettersSuit(const ParsedFormat& parsed, std::index_sequence<Index...>) {
    return (OutputSuits<Outs>(parsed.letters[Index]) && ...);
}

// Whether `format` is one the parser reads and names a function, with one output of a suitable
// kind for each of its letters, in order.
template <class... Outs>
constexpr bool FormatSuits(const char* format) {
    const ParsedFormat parsed = ReadFormat(format);
    return parsed.valid && parsed.letterCount == sizeof...(Outs) &&
           LettersSuit<Outs...>(parsed, std::index_sequence_for<Outs...>());
}

// Not constexpr, so that reaching it while a format is compiled stops the build here.
void FormatDoesNotSuitItsOutputs();

bool Parse(PyObject* const* args, Py_ssize_t given, const ParsedFormat& parsed, const ScriptOut* outs);
bool ParseTuple(PyObject* args, const ParsedFormat& parsed, const ScriptOut* outs);
bool ParseWithNames(PyObject* args, PyObject* keywords, const ParsedFormat& parsed, const char* const* names,
                    const ScriptOut* outs);

}  // namespace format_detail

// A format such as "llllll|bllll:page rect out" for outputs of the kinds `Outs`, read when the call
// is compiled: a format that the parser does not take, or that does not suit its outputs, fails the
// build, and the call itself reads no format.
template <class... Outs>
class ScriptFormat {
public:
    consteval ScriptFormat(const char* format) : parsed_(format_detail::ReadFormat(format)) {
        if (!format_detail::FormatSuits<Outs...>(format)) format_detail::FormatDoesNotSuitItsOutputs();
    }
    const format_detail::ParsedFormat& parsed() const { return parsed_; }

private:
    format_detail::ParsedFormat parsed_;
};

// Parses a positional argument tuple: counts and errors as the interpreter's own parser gives
// them, named after the text after the format's colon, with the 32-bit integer and Latin-1 text
// rules of the script arguments. Optional arguments that are not given leave their outputs alone.
template <class... Outs>
bool ParseScriptArgs(PyObject* args, ScriptFormat<std::type_identity_t<Outs>...> format, Outs... outs) {
    const std::array<ScriptOut, sizeof...(Outs)> list{ScriptOut(outs)...};
    return format_detail::ParseTuple(args, format.parsed(), list.data());
}

// The same over the argument array of a METH_FASTCALL function, which spares the calls that
// scripts make thousands of times a frame a tuple each.
template <class... Outs>
bool ParseScriptArgs(PyObject* const* args, Py_ssize_t count, ScriptFormat<std::type_identity_t<Outs>...> format,
                     Outs... outs) {
    const std::array<ScriptOut, sizeof...(Outs)> list{ScriptOut(outs)...};
    return format_detail::Parse(args, count, format.parsed(), list.data());
}

// The same for a function that also takes its arguments by name: `names` holds one name per
// argument, then null. Missing, unknown and twice-given arguments are refused in the interpreter's
// words ("f() missing required argument 'name' (pos 1)").
template <class... Outs>
bool ParseScriptArgs(PyObject* args, PyObject* keywords, ScriptFormat<std::type_identity_t<Outs>...> format,
                     const char* const* names, Outs... outs) {
    const std::array<ScriptOut, sizeof...(Outs)> list{ScriptOut(outs)...};
    return format_detail::ParseWithNames(args, keywords, format.parsed(), names, list.data());
}

}  // namespace bm::core
