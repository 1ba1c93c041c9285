/*
 * Checks the bytes that BuildStringTable lays out, that ReadStringTable gives the same content
 * back, and that bad input ends in a StringTableError. One test compares a whole table byte for
 * byte and so fixes the order of its parts; the others go through the reader or look at the error.
 * Keys and texts come back in key-index order, which may differ from the order in the source.
 */
#include "tools/string_table_writer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/unit/string_table_test_support.h"
#include "tools/string_table_reader.h"

namespace bm::test {
namespace {

using tools::BuildStringTable;
using tools::ReadStringTable;
using tools::StringTableError;
using tools::StringTableLanguage;
using tools::StringTableSource;

TEST(StringTableWriterTest, WritesHeaderIndexRecordsTablesKeysAndTerminatedTexts) {
    const ByteString built = BuildStringTable({{TextBytes("b"), TextBytes("A")}, {{TextBytes("eng"), {TextBytes("x"), TextBytes("")}}}});
    ByteString expected = TextBytes("BMST");
    // The key index ends at 24 + 2 * 8 = 40, where the language record begins. The text table
    // follows at 40 + 32 = 72 and the key letters at 72 + 2 * 8 = 88. "A" sorts ahead of "b", so
    // it gets offset 88 and "b" gets 89.
    for (std::uint32_t value : {1u, 2u, 72u, 1u, 40u, 88u, 1u, 89u, 1u}) {  // header, then the key index
        expected.append(4, 0);
        SetU32(expected, expected.size() - 4, value);
    }
    expected += TextBytes("eng");  // the language record
    expected.append(29, 0);
    // "A" has the empty text and "b" has "x". The empty text still takes up its zero byte at 90,
    // so "x" begins at 91.
    for (std::uint32_t value : {90u, 0u, 91u, 1u}) {  // the text table, in key-index order
        expected.append(4, 0);
        SetU32(expected, expected.size() - 4, value);
    }
    // The explicit length keeps the zero bytes in the literal. Keys are stored without a
    // terminator, texts with one.
    expected += TextBytes(std::string_view("Ab\0x\0", 5));  // keys A and b, texts "" and "x"
    EXPECT_EQ(built, expected);
}

TEST(StringTableWriterTest, ReadsBackInKeyIndexOrder) {
    const StringTableSource source{{TextBytes("zz"), TextBytes("Y"), TextBytes("caf\xE9")},
                                   {{TextBytes("eng"), {TextBytes("1"), TextBytes("2"), TextBytes("caf\xE9")}},
                                    {TextBytes("pol"), {TextBytes("3"), TextBytes(""), TextBytes("\x9C\n")}}}};
    // The built bytes are gone after this statement, so the result must not point into them.
    const auto read = ReadStringTable(ExactBytes(BuildStringTable(source)).span());
    const StringTableSource expected{{TextBytes("Y"), TextBytes("zz"), TextBytes("caf\xE9")},
                                     {{TextBytes("eng"), {TextBytes("2"), TextBytes("1"), TextBytes("caf\xE9")}},
                                      {TextBytes("pol"), {TextBytes(""), TextBytes("3"), TextBytes("\x9C\n")}}}};
    EXPECT_EQ(read.keys, expected.keys);
    ASSERT_EQ(read.languages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.languages[i].name, expected.languages[i].name);
        EXPECT_EQ(read.languages[i].texts, expected.languages[i].texts);
    }
}

TEST(StringTableWriterTest, AcceptsALanguageNameOf31Bytes) {
    // A language record has 32 bytes, so 31 is the longest name that leaves room for a zero byte.
    const ByteString name(31, 'n');
    const auto read = ReadStringTable(BuildStringTable({{TextBytes("k")}, {{name, {TextBytes("t")}}}}));
    EXPECT_EQ(read.languages.at(0).name, name);
}

TEST(StringTableWriterTest, RefusesBytesThatAreNoTable) {
    EXPECT_THROW(ReadStringTable(Span("not a table, just some text")), StringTableError);
}

struct RejectCase {
    const char* name;
    StringTableSource source;
    std::string message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

class StringTableWriterRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(StringTableWriterRejectTest, ThrowsWithAClearMessage) {
    try {
        BuildStringTable(GetParam().source);
        FAIL() << "built a table";
    } catch (const StringTableError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

StringTableLanguage Eng(std::initializer_list<const char*> texts) {
    StringTableLanguage language{TextBytes("eng"), {}};
    for (const char* text : texts) language.texts.push_back(TextBytes(text));
    return language;
}

// For duplicates the message quotes the later name in its own spelling, and a zero byte is shown
// as \x00. The two titles have "x" between them, so duplicates must be found even when they are
// not neighbours. The cases about language names have no keys, so their empty text lists fit and
// only the name is refused.
INSTANTIATE_TEST_SUITE_P(
    Sources, StringTableWriterRejectTest,
    ::testing::Values(
        RejectCase{"DuplicateKeys",
                   {{TextBytes("Title"), TextBytes("x"), TextBytes("TITLE")}, {Eng({"1", "2", "3"})}},
                   "duplicate key \"TITLE\" (keys ignore case)"},
        RejectCase{"EmptyKey", {{TextBytes("")}, {Eng({"1"})}}, "empty key"},
        RejectCase{"KeyWithZeroByte",
                   {{TextBytes(std::string_view("a\0b", 3))}, {Eng({"1"})}},
                   "key \"a\\x00b\" holds a zero byte"},
        RejectCase{"NoLanguage", {{TextBytes("a")}, {}}, "a table needs at least one language"},
        RejectCase{"LongLanguageName",
                   {{}, {{ByteString(32, 'n'), {}}}},
                   "language name \"" + std::string(32, 'n') + "\" is longer than 31 bytes"},
        RejectCase{"EmptyLanguageName", {{}, {{TextBytes(""), {}}}}, "empty language name"},
        RejectCase{"LanguageNameWithZeroByte",
                   {{}, {{TextBytes(std::string_view("e\0g", 3)), {}}}},
                   "language name \"e\\x00g\" holds a zero byte"},
        RejectCase{"DuplicateLanguages",
                   {{}, {{TextBytes("eng"), {}}, {TextBytes("ENG"), {}}}},
                   "duplicate language name \"ENG\" (names ignore case)"},
        RejectCase{"MissingTexts",
                   {{TextBytes("a"), TextBytes("b")}, {Eng({"1"})}},
                   "language \"eng\" has 1 texts for 2 keys"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bm::test
