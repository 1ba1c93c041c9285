// The script argument parser on arguments made by script expressions: grouped arguments, arguments
// given by name, and formats it must refuse.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "core/script_format.h"
#include "tests/support/script_module_test.h"

namespace bm::host {
namespace {

using bm::test::DescribeResult;

// One table row: the arguments as a script expression, and what parsing them gives: the values,
// or "Type: message" of the error.
struct ParseCase {
    const char* name;
    const char* arguments;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) { return out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; }

class ScriptFormat : public test::ScriptModuleTest {
protected:
    // The row's arguments evaluated (null when the expression fails).
    PyObject* arguments(const char* expression) {
        PyObject* value = script.evalObject(expression);
        if (!value) ADD_FAILURE() << expression << ": " << DescribeResult(nullptr);
        return value;
    }
    // Runs `parse` on the row's arguments; it writes the values it got, which count when it succeeds.
    template <class Parse>
    void expectOutcome(const ParseCase& c, Parse parse) {
        PyObject* args = arguments(c.arguments);
        ASSERT_NE(args, nullptr);
        std::ostringstream values;
        const bool parsed = parse(args, values);
        Py_DECREF(args);
        EXPECT_EQ(parsed ? values.str() : DescribeResult(nullptr), c.expected);
    }
};

// "(ff)f": a pair of floats and one more, the way vector functions take them.
class GroupedArguments : public ScriptFormat, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(GroupedArguments, Parse) {
    expectOutcome(GetParam(), [](PyObject* args, std::ostringstream& values) {
        float f[3] = {};
        const bool parsed = core::ParseScriptArgs(args, "(ff)f:vec", &f[0], &f[1], &f[2]);
        values << f[0] << ' ' << f[1] << ' ' << f[2];
        return parsed;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupedArguments,
    ::testing::Values(
        ParseCase{"TupleAndFloat", "((1.5, 2), -3)", "1.5 2 -3"},
        ParseCase{"AnySequence", "([4, 5], 6)", "4 5 6"},
        ParseCase{"NotASequence", "(1, 2)", "TypeError: vec() argument 1 must be 2-item sequence, not int"},
        ParseCase{"NoneNamedSo", "(None, 2)", "TypeError: vec() argument 1 must be 2-item sequence, not None"},
        ParseCase{"BytesAreNoPair", "(b'ab', 2)", "TypeError: vec() argument 1 must be 2-item sequence, not bytes"},
        ParseCase{"WrongLength", "((1, 2, 3), 4)", "TypeError: vec() argument 1 must be sequence of length 2, not 3"},
        ParseCase{"ItemCountsAmongTheLetters", "((1, 'x'), 4)", "TypeError: vec() argument 2 must be float, not str"},
        ParseCase{"LetterAfterTheGroupCountsOn", "((1, 2), 'x')",
                  "TypeError: vec() argument 3 must be float, not str"},
        ParseCase{"ArgumentsCountedNotLetters", "((1, 2),)", "TypeError: vec() takes exactly 2 arguments (1 given)"},
        ParseCase{"UnreadableItem", "(type('S', (), {'__len__': lambda s: 2, '__getitem__': lambda s, i: 1 / 0})(), 3)",
                  "TypeError: vec() argument 1, item 0 is not retrievable"},
        ParseCase{"LengthErrorPassesThrough",
                  "(type('S', (), {'__len__': lambda s: 1 / 0, '__getitem__': lambda s, i: 1})(), 3)",
                  "ZeroDivisionError: division by zero"}),
    CaseName);

// "s|Ob" by the names name, extra and flag; the row's expression gives (positional, by name), None
// for no names, as the interpreter calls a function given none.
class NamedArguments : public ScriptFormat, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(NamedArguments, Parse) {
    expectOutcome(GetParam(), [](PyObject* call, std::ostringstream& values) {
        static const char* const kNames[] = {"name", "extra", "flag", nullptr};
        std::string name;
        PyObject* extra = nullptr;
        std::uint8_t flag = 7;
        PyObject* byName = PyTuple_GET_ITEM(call, 1);
        const bool parsed = core::ParseScriptArgs(PyTuple_GET_ITEM(call, 0), byName == Py_None ? nullptr : byName,
                                            "s|Ob:named", kNames, &name, &extra, &flag);
        values << name << ' ' << (extra ? DescribeResult(Py_NewRef(extra)) : "-") << ' ' << int{flag};
        return parsed;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedArguments,
    ::testing::Values(
        ParseCase{"Positional", "(('a', [1], 2), None)", "a [1] 2"},
        ParseCase{"ByName", "((), {'flag': 3, 'name': b'b'})", "b - 3"},
        ParseCase{"MixedLeavesTheRestAlone", "(('c',), {'extra': 0})", "c 0 7"},
        ParseCase{"ValuesConvertedByTheirLetters", "(('c',), {'flag': 256})",
                  "OverflowError: named() argument 3: unsigned byte integer is greater than maximum"},
        ParseCase{"ByNameCountsItsPlace", "((), {'name': 5})",
                  "TypeError: named() argument 1 must be str or bytes, not int"},
        ParseCase{"Missing", "((), {'extra': 1})", "TypeError: named() missing required argument 'name' (pos 1)"},
        ParseCase{"TooMany", "(('a', 1, 2, 3), None)", "TypeError: named() takes at most 3 arguments (4 given)"},
        ParseCase{"UnknownName", "(('a',), {'nope': 1})",
                  "TypeError: 'nope' is an invalid keyword argument for named()"},
        ParseCase{"GivenTwice", "(('a',), {'name': 'b'})",
                  "TypeError: argument for named() given by name ('name') and position (1)"}),
    CaseName);

// A format is read when the call is compiled; one that the parser does not take, or that does not
// suit its outputs, fails the build (core::ScriptFormat), by this check.
TEST(ScriptFormatCheck, RefusesFormatsThatDoNotSuitTheOutputs) {
    using core::format_detail::FormatSuits;
    for (const char* format : {"(ff:fn", "ff):fn", "()ff:fn", "(fO):fn", "((ff)):fn", "fff:fn", "fO", "fO:", "fx:fn",
                               "f||O:fn", "Of:fn"})
        EXPECT_FALSE((FormatSuits<float*, PyObject**>(format))) << format;
    EXPECT_TRUE((FormatSuits<float*, PyObject**>("f|O:fn")));
    EXPECT_TRUE((FormatSuits<float*, float*, float*>("(ff)f:vec")));
}

TEST(ScriptFormatCheck, EachLetterTakesItsOwnKindOfOutput) {
    using core::format_detail::FormatSuits;
    EXPECT_TRUE((FormatSuits<std::int32_t*>("l:fn")));
    EXPECT_TRUE((FormatSuits<std::uint32_t*>("l:fn")));
    EXPECT_TRUE((FormatSuits<std::int32_t*>("i:fn")));
    EXPECT_FALSE((FormatSuits<std::uint32_t*>("i:fn")));
    EXPECT_TRUE((FormatSuits<std::uint8_t*>("b:fn")));
    EXPECT_FALSE((FormatSuits<std::int32_t*>("b:fn")));
    EXPECT_TRUE((FormatSuits<std::int16_t*>("h:fn")));
    EXPECT_TRUE((FormatSuits<std::string*, std::string*>("ss#:fn")));
    EXPECT_TRUE((FormatSuits<core::TypedObject, PyObject**>("O!O:fn")));
    EXPECT_FALSE((FormatSuits<PyObject**>("O!:fn")));
    EXPECT_FALSE((FormatSuits<core::TypedObject>("O:fn")));
    EXPECT_FALSE((FormatSuits<float*>("f#:fn")));
    static_assert(core::format_detail::FormatSuits<float*, float*, float*>("(ff)f:vec"));
    static_assert(!core::format_detail::FormatSuits<float*>("l:fn"));
}

TEST(ScriptFormatCheck, TheFunctionIsNamedByTheTextAfterTheColon) {
    constexpr core::format_detail::ParsedFormat parsed = core::format_detail::ReadFormat("llll|blll:tile out x");
    static_assert(parsed.valid && parsed.count == 8 && parsed.required == 4);
    EXPECT_STREQ(parsed.function, "tile out x");
}

}  // namespace
}  // namespace bm::host
