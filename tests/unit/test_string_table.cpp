/*
 * Checks how StringTable reads a table held in memory: which bytes it accepts, how it finds keys
 * and languages, and what it answers when nothing is loaded. The tests build a sound table with
 * BuildStringTable, in some cases overwrite header fields, entries or names in it, and hand the
 * bytes to load together with a language name. A failed load leaves the object without a table,
 * even if one was loaded before. The field offsets below and TextEntry tell the tests where to
 * patch.
 */
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>
#include <string>

#include "tests/unit/string_table_test_support.h"
#include "tools/string_table_writer.h"

namespace bm::test {
namespace {

using core::StringTable;
using tools::BuildStringTable;
using tools::StringTableSource;

// Header fields of "strings.bin".
constexpr std::size_t kKeyCountField = 8;
// Holds the offset of the text tables, which have one 8-byte entry of text offset and length for
// each key, language after language.
constexpr std::size_t kTextTablesField = 12;
constexpr std::size_t kLanguageCountField = 16;
constexpr std::size_t kLanguageTableField = 20;
// The key index follows the 24-byte header directly, with an 8-byte entry of offset and length for
// each key.
constexpr std::size_t kKeyIndex = 24;

StringTableSource SampleSource() {
    // The keys are not listed in index order, and the writer sorts them together with their texts.
    // Numbers passed to key, textAt and TextEntry are therefore not positions in this list: "a" is
    // third here but number 0 in the table.
    return {{TextBytes("ab"), TextBytes("B"), TextBytes("a"), TextBytes("Empty")},
            {{TextBytes("eng"), {TextBytes("text ab"), TextBytes("text B"), TextBytes("text a"), TextBytes("")}},
             {TextBytes("fra"), {TextBytes("texte ab"), TextBytes("texte B"), TextBytes("texte a"), TextBytes("")}},
             {TextBytes("pol"), {TextBytes("tekst ab"), TextBytes("tekst B"), TextBytes("tekst a"), TextBytes("")}}}};
}

// Gives the position of a text's entry in the file, with number counted in key-index order. For
// the sample the text tables begin at 24 + 4 * 8 + 3 * 32 = 152, so language 2, number 3 has its
// entry at 152 + (2 * 4 + 3) * 8 = 240.
std::size_t TextEntry(const ByteString& table, std::uint32_t language, std::uint32_t number) {
    return GetU32(table, kTextTablesField) + (language * GetU32(table, kKeyCountField) + number) * 8;
}

TEST(StringTableTest, KeyIndexIsOrderedByLengthThenLettersWithoutCase) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    ASSERT_EQ(table.keyCount(), 4u);
    EXPECT_EQ(Str(*table.key(0)), "a");
    EXPECT_EQ(Str(*table.key(1)), "B");
    EXPECT_EQ(Str(*table.key(2)), "ab");
    EXPECT_EQ(Str(*table.key(3)), "Empty");
    EXPECT_FALSE(table.key(4));
}

struct LookupCase {
    std::string key;
    std::optional<std::string> text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << "\"" << c.key << "\""; }

class StringTableLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(StringTableLookupTest, FindsTheKeyRegardlessOfCase) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    auto text = table.text(Span(GetParam().key));
    ASSERT_EQ(text.has_value(), GetParam().text.has_value());
    if (text) {
        EXPECT_EQ(Str(*text), *GetParam().text);
    }
}

// The misses differ in kind: "abc" and "" have a length that no key has, "c" and "Emptz" have the
// length of a key but other letters, and the zero byte in the last one counts toward its length of
// 3, so it is not "ab".
INSTANTIATE_TEST_SUITE_P(Keys, StringTableLookupTest,
                         ::testing::Values(LookupCase{"AB", "text ab"}, LookupCase{"ab", "text ab"},
                                           LookupCase{"aB", "text ab"}, LookupCase{"b", "text B"},
                                           LookupCase{"A", "text a"}, LookupCase{"EMPTY", ""},
                                           LookupCase{"abc", std::nullopt}, LookupCase{"", std::nullopt},
                                           LookupCase{"c", std::nullopt}, LookupCase{"Emptz", std::nullopt},
                                           LookupCase{std::string("ab\0", 3), std::nullopt}));

TEST(StringTableTest, KeyComparisonStopsAtAZeroByte) {
    StringTableSource source{{TextBytes("a?x")}, {{TextBytes("eng"), {TextBytes("found")}}}};
    ByteString built = BuildStringTable(source);
    // The writer refuses keys that hold a zero byte, so the byte is patched in afterwards. The
    // first index entry begins with the offset of the key, and one byte further on stands the "?".
    built[GetU32(built, kKeyIndex) + 1] = 0;  // the key becomes "a\0x"
    ExactBytes bytes(built);
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    // Letters after the zero byte are ignored, so "y" matches the stored "x", but the whole length
    // still counts: "a\0" has two bytes against three and is not found.
    EXPECT_EQ(Str(*table.text(Span(std::string("a\0y", 3)))), "found");
    EXPECT_EQ(Str(*table.text(Span(std::string("A\0\xff", 3)))), "found");
    EXPECT_FALSE(table.text(Span(std::string("a\0", 2))));
    EXPECT_FALSE(table.text(Span(std::string("b\0x", 3))));
}

TEST(StringTableTest, TextsFollowTheCurrentLanguage) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "fra"));
    EXPECT_EQ(Str(*table.text(Span("a"))), "texte a");
    ASSERT_TRUE(table.selectLanguage("POL"));
    EXPECT_EQ(Str(*table.text(Span("a"))), "tekst a");
    // textAt is given its language, so the selected "pol" plays no part. Languages 0 to 2 and
    // numbers 0 to 3 exist here; the next number on either side gives no text.
    EXPECT_EQ(Str(*table.textAt(1, 0)), "texte a");
    EXPECT_FALSE(table.textAt(3, 0));
    EXPECT_FALSE(table.textAt(0, 4));
}

TEST(StringTableTest, HostLookupGivesZeroTerminatedTexts) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    ASSERT_NE(table.textZ("AB"), nullptr);
    EXPECT_STREQ(table.textZ("AB"), "text ab");
    ASSERT_NE(table.textZ("empty"), nullptr);
    EXPECT_STREQ(table.textZ("empty"), "");
    EXPECT_EQ(table.textZ("missing"), nullptr);
}

TEST(StringTableTest, TableWithoutKeysLoads) {
    ExactBytes bytes(BuildStringTable({{}, {{TextBytes("eng"), {}}}}));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "ENG"));
    EXPECT_EQ(table.keyCount(), 0u);
    EXPECT_EQ(table.languageCount(), 1u);
    EXPECT_FALSE(table.findKey(Span("a")));
    EXPECT_EQ(table.textZ(""), nullptr);
    EXPECT_EQ(table.currentLanguageName(), "eng");
}

struct LanguageCase {
    std::string name;
    std::optional<std::uint32_t> selected;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << "\"" << c.name << "\""; }

class StringTableLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StringTableLanguageTest, LoadSelectsByNameWithoutCase) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_EQ(table.load(bytes.span(), GetParam().name), GetParam().selected.has_value());
    EXPECT_EQ(table.loaded(), GetParam().selected.has_value());
    if (GetParam().selected) {
        EXPECT_EQ(table.currentLanguage(), *GetParam().selected);
    }
}

TEST_P(StringTableLanguageTest, SelectLanguageChangesOnlyOnAMatch) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "fra"));
    EXPECT_EQ(table.selectLanguage(GetParam().name), GetParam().selected.has_value());
    // The table starts in "fra", which is number 1, and a name without a match must leave it
    // there.
    EXPECT_EQ(table.currentLanguage(), GetParam().selected.value_or(1));
}

// An empty name picks language 0. A name ends at its first zero byte, so "pol\0fra" picks language
// 2. Otherwise it must match in full: neither "en" nor "engl" picks "eng".
INSTANTIATE_TEST_SUITE_P(Names, StringTableLanguageTest,
                         ::testing::Values(LanguageCase{"eng", 0}, LanguageCase{"ENG", 0}, LanguageCase{"Fra", 1},
                                           LanguageCase{"pOL", 2}, LanguageCase{"", 0},
                                           LanguageCase{std::string("pol\0fra", 7), 2},
                                           LanguageCase{"deu", std::nullopt}, LanguageCase{"en", std::nullopt},
                                           LanguageCase{"engl", std::nullopt}));

TEST(StringTableTest, FirstMatchingLanguageWins) {
    ByteString built = BuildStringTable(SampleSource());
    const std::size_t records = GetU32(built, kLanguageTableField);
    built.replace(records + 32, 3, TextBytes("ENG"));  // language 1 is now named like language 0
    // With language 0 renamed, only language 1 answers to "eng". Naming language 0 "Eng" further
    // down makes both match, and then the lower number is taken.
    built.replace(records, 3, TextBytes("xyz"));
    ExactBytes bytes(built);
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    EXPECT_EQ(table.currentLanguage(), 1u);
    built.replace(records, 3, TextBytes("Eng"));
    ExactBytes both(built);
    ASSERT_TRUE(table.load(both.span(), "eng"));
    EXPECT_EQ(table.currentLanguage(), 0u);
    EXPECT_EQ(table.currentLanguageName(), "Eng");
}

TEST(StringTableTest, LanguageNameWithoutZeroByteEndsWithItsRecord) {
    ByteString built = BuildStringTable(SampleSource());
    // One language whose record is the last 32 bytes of the file and holds no zero byte.
    SetU32(built, kLanguageCountField, 1);
    // The size is read before the append, so it is the offset at which the new record will begin.
    SetU32(built, kLanguageTableField, static_cast<std::uint32_t>(built.size()));
    built.append(32, 'x');
    ExactBytes bytes(built);
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), ""));
    EXPECT_EQ(table.languageName(0), std::string(32, 'x'));
    EXPECT_EQ(table.currentLanguageName(), std::string(32, 'x'));
    EXPECT_TRUE(table.selectLanguage(std::string(32, 'X')));
    // All 32 bytes of the record count as the name, so one byte less or more does not match.
    EXPECT_FALSE(table.selectLanguage(std::string(31, 'x')));
    EXPECT_FALSE(table.selectLanguage(std::string(33, 'x')));
}

TEST(StringTableTest, NothingIsAnsweredWithoutATable) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    // The first round asks a table that was never loaded, the second one that was loaded and
    // closed.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(table.loaded());
        EXPECT_EQ(table.keyCount(), 0u);
        EXPECT_EQ(table.languageCount(), 0u);
        EXPECT_FALSE(table.languageName(0));
        EXPECT_EQ(table.currentLanguageName(), "");
        EXPECT_FALSE(table.text(Span("a")));
        EXPECT_EQ(table.textZ("a"), nullptr);
        EXPECT_FALSE(table.selectLanguage(""));
        ASSERT_TRUE(table.load(bytes.span(), "eng"));
        table.close();
    }
}

TEST(StringTableTest, FailedLoadLeavesNoTable) {
    ExactBytes bytes(BuildStringTable(SampleSource()));
    StringTable table;
    ASSERT_TRUE(table.load(bytes.span(), "eng"));
    EXPECT_FALSE(table.load(bytes.span(), "deu"));
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.textZ("a"), nullptr);
    EXPECT_EQ(table.languageCount(), 0u);
}

struct DamageCase {
    const char* name;
    std::function<void(ByteString&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedStringTableTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStringTableTest, DoesNotLoad) {
    ByteString built = BuildStringTable(SampleSource());
    GetParam().damage(built);
    ExactBytes bytes(built);
    StringTable table;
    // The empty name selects language 0 in a sound table, so a refusal here comes from the damage
    // and not from an unknown name.
    EXPECT_FALSE(table.load(bytes.span(), ""));
    EXPECT_FALSE(table.loaded());
    EXPECT_EQ(table.keyCount(), 0u);
}

void SetEntry(ByteString& table, std::size_t entry, std::uint32_t offset, std::uint32_t length) {
    SetU32(table, entry, offset);
    SetU32(table, entry + 4, length);
}

std::uint32_t Size(const ByteString& table) { return static_cast<std::uint32_t>(table.size()); }

// An end computed in 32 bits can wrap back into the file: 0xFFFFFFFF + 2 becomes 1, and three
// records from 0xFFFFFFF0 would end at 80. Other cases miss by little: 23 bytes of a 24-byte
// header, or 31 bytes left where one language record takes 32. TextPastTheEnd has length 0 and
// must fail all the same, because its terminating zero would lie outside the file.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStringTableTest,
    ::testing::Values(
        DamageCase{"Empty", [](ByteString& t) { t.clear(); }},
        DamageCase{"TruncatedHeader", [](ByteString& t) { t.resize(23); }},
        DamageCase{"KeyIndexPastTheEnd", [](ByteString& t) { SetU32(t, kKeyCountField, (Size(t) - 24) / 8 + 1); }},
        DamageCase{"HugeKeyCount", [](ByteString& t) { SetU32(t, kKeyCountField, 0xFFFFFFFF); }},
        DamageCase{"NoLanguage", [](ByteString& t) { SetU32(t, kLanguageCountField, 0); }},
        DamageCase{"HugeLanguageCount", [](ByteString& t) { SetU32(t, kLanguageCountField, 0xFFFFFFFF); }},
        DamageCase{"LanguageTablePastTheEnd", [](ByteString& t) { SetU32(t, kLanguageTableField, Size(t) - 31); }},
        DamageCase{"HugeLanguageTableOffset", [](ByteString& t) { SetU32(t, kLanguageTableField, 0xFFFFFFF0); }},
        DamageCase{"TextTablesPastTheEnd", [](ByteString& t) { SetU32(t, kTextTablesField, Size(t) - 8); }},
        DamageCase{"HugeTextTablesOffset", [](ByteString& t) { SetU32(t, kTextTablesField, 0xFFFFFFF8); }},
        DamageCase{"KeyPastTheEnd", [](ByteString& t) { SetEntry(t, kKeyIndex, Size(t), 1); }},
        DamageCase{"KeyLengthPastTheEnd", [](ByteString& t) { SetEntry(t, kKeyIndex + 24, 30, Size(t)); }},
        DamageCase{"KeyOffsetPlusLengthWraps", [](ByteString& t) { SetEntry(t, kKeyIndex, 0xFFFFFFFF, 2); }},
        DamageCase{"TextPastTheEnd", [](ByteString& t) { SetEntry(t, TextEntry(t, 2, 3), Size(t), 0); }},
        // Wrapped to 32 bits the end would be 5, where a zero byte lies.
        DamageCase{"TextOffsetPlusLengthWraps",
                   [](ByteString& t) { SetEntry(t, TextEntry(t, 1, 0), 0xFFFFFFF0, 0x15); }},
        DamageCase{"HugeTextOffsetAndLength",
                   [](ByteString& t) { SetEntry(t, TextEntry(t, 0, 2), 0xFFFFFFFF, 0xFFFFFFFF); }},
        DamageCase{"TerminatorPastTheEnd", [](ByteString& t) { t.pop_back(); }},
        DamageCase{"TextNotFollowedByZero",
                   [](ByteString& t) {
                       // Offset plus length is the position of the zero byte behind the text, here
                       // the one after "text a".
                       const std::size_t entry = TextEntry(t, 0, 0);
                       t[GetU32(t, entry) + GetU32(t, entry + 4)] = 'x';
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedStringTableTest, NoTruncatedTableLoads) {
    const ByteString built = BuildStringTable(SampleSource());
    // The last byte of a built table is the zero behind a text, so even the copy that is one byte
    // short must be refused.
    for (std::size_t size = 0; size < built.size(); ++size) {
        ExactBytes bytes(built.substr(0, size));
        StringTable table;
        EXPECT_FALSE(table.load(bytes.span(), "")) << "size " << size;
    }
}

}  // namespace
}  // namespace bm::test
