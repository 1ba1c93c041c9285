/*
 * Checks the text form of a registry root in both directions: FormatRegistryFile turns a map of
 * keys and values into text, and ParseRegistryFile turns text back into such a map or refuses it
 * as a whole. The first tests fix the exact output and the line wrapping, the round trip joins
 * both functions, and the later ones cover hand-written input, names that cannot be stored and a
 * long table of damaged texts. No files are touched; everything passes through strings.
 */
#include "platform/registry_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

namespace bm::platform {
namespace {

RegistryValue Value(RegistryType type, std::vector<std::uint8_t> bytes) { return {type, std::move(bytes)}; }

RegistryValue Binary(std::vector<std::uint8_t> bytes) { return Value(RegistryType::Binary, std::move(bytes)); }

// Multiples of 7, cut to a byte: 0x00, 0x07, 0x0e and so on. As 7 is odd, any 256 in a row take
// every byte value once, so the 300-byte value in the round trip covers them all.
std::vector<std::uint8_t> Ascending(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// Supplies a valid header, so that a refused text is refused for its body.
std::string Text(const std::string& body) { return std::string(kRegistryFileHeader) + "\n\n" + body; }

TEST(RegistryFile, WritesTheExportFormat) {
    RegistryKeys keys;
    auto& values = keys["SOFTWARE\\Kestrelworks\\Brightmine"];
    values["Gfx"] = Binary({0x20, 0x07});
    values["Name"] = Value(RegistryType::String, {'a', 'b'});
    // The bytes are stored lowest first, while the text shows the number: 2a 00 00 80 becomes
    // 8000002a.
    values["Count"] = Value(RegistryType::Dword, {0x2a, 0, 0, 0x80});
    values["say \"hi\"\\now"] = Binary({});
    // An empty name is the key's default value, written as @ without quotes. A type without a form
    // of its own appears as its number in hex, here hex(b).
    values[""] = Value(static_cast<RegistryType>(0xb), {1});
    // Indexing alone creates the key; a key without values still gets its line in the file.
    keys["SOFTWARE\\Empty"];

    EXPECT_EQ(FormatRegistryFile(keys, RegistryRoot::CurrentUser),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\n"
              "\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrelworks\\Brightmine]\n"
              "@=hex(b):01\n"
              "\"Count\"=dword:8000002a\n"
              "\"Gfx\"=hex:20,07\n"
              "\"Name\"=hex(1):61,62\n"
              "\"say \\\"hi\\\"\\\\now\"=hex:\n"
              "\n");
}

TEST(RegistryFile, WrapsLongDataLikeRegedit) {
    RegistryKeys keys;
    // 76 bytes are enough for a first line, two full continuation lines and a short rest.
    keys["K"]["Score"] = Binary(Ascending(76));
    auto text = FormatRegistryFile(keys, RegistryRoot::CurrentUser);
    ASSERT_TRUE(text);

    std::istringstream lines(text->substr(text->find("\"Score\"=hex:")));
    std::string line;
    std::vector<std::size_t> bytesPerLine;
    // The blank line that closes the section ends the loop.
    while (std::getline(lines, line) && !line.empty()) {
        // The limit includes the trailing backslash. The first line has 12 characters before its
        // data, so 22 bytes make 12 + 66 + 1 = 79, and a 23rd would make 82. A continuation line
        // with 25 bytes has 2 + 75 + 1 = 78, and one more would give 81.
        EXPECT_LE(line.size(), 80u) << line;
        bool continued = line.ends_with(",\\");
        EXPECT_EQ(continued, bytesPerLine.size() < 3) << line;
        if (!bytesPerLine.empty()) {
            EXPECT_TRUE(line.starts_with("  ") && line[2] != ' ') << line;
        }
        std::string data = line.substr(line.starts_with("  ") ? 2 : line.find(':') + 1);
        // Each byte takes two digits and a comma. A continued line ends in a comma and a
        // backslash, 3n + 1 characters, and the last line has 3n - 1; adding one before dividing
        // gives n for both.
        bytesPerLine.push_back((data.size() + 1) / 3);
    }
    // The first line has room for 22 bytes after its name, the others for 25.
    EXPECT_EQ(bytesPerLine, (std::vector<std::size_t>{22, 25, 25, 4}));
    EXPECT_NE(text->find("\"Score\"=hex:00,07,0e,"), std::string::npos);
}

TEST(RegistryFile, RoundTripsEveryKindOfValue) {
    RegistryKeys keys;
    auto& values = keys["SOFTWARE\\Kestrelworks\\Brightmine"];
    values["Game"] = Binary(Ascending(15));
    values["Score"] = Binary(Ascending(300));
    values["Text"] = Value(RegistryType::String, {'h', 'i'});  // no terminating zero
    values["Empty text"] = Value(RegistryType::String, {0});
    values["Count"] = Value(RegistryType::Dword, {0xff, 0xff, 0xff, 0xff});
    // Two bytes cannot be written as eight dword digits without gaining length, so this value
    // comes back equal only if it is written in another form.
    values["Short dword"] = Value(RegistryType::Dword, {1, 2});
    values["Expand"] = Value(static_cast<RegistryType>(2), {'%', 0});
    values["Multi"] = Value(static_cast<RegistryType>(7), Ascending(90));
    values["Qword"] = Value(static_cast<RegistryType>(0xb), Ascending(8));
    // The largest type number that fits in 32 bits, eight hex digits; the damaged cases refuse one
    // with nine.
    values["Big type"] = Value(static_cast<RegistryType>(0xffffffffu), {9});
    values["quote\" and \\ backslash\\"] = Binary({1});
    values["\"\""] = Binary({2});
    values[""] = Binary({3});
    // A value really named @ must stay apart from the default value above, whose unquoted sign in
    // the file is also @.
    values["@"] = Binary({4});
    // These bytes are not valid UTF-8, so names have to pass through as raw bytes.
    values["Latin-1 \xe9t\xe9"] = Binary({5});
    // Brackets and semicolons are ordinary characters inside a key, so the first closing bracket
    // on the line is not always its end.
    keys["SOFTWARE\\With ] bracket [ and ;"]["x"] = Binary({6});
    // An empty path is the root itself. It needs a line without a backslash after the root's name,
    // because the parser refuses a path that ends in one.
    keys[""]["at root"] = Binary({7});
    keys["SOFTWARE\\No values"];

    for (auto root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        auto text = FormatRegistryFile(keys, root);
        ASSERT_TRUE(text);
        EXPECT_EQ(ParseRegistryFile(*text, root), keys) << *text;
    }
}

// The two maps are filled in opposite orders; the text must depend on their content alone.
TEST(RegistryFile, WritesTheSameTextForTheSameKeys) {
    RegistryKeys first;
    first["b"]["Y"] = Binary({1});
    first["a"]["X"] = Binary({2});
    RegistryKeys second;
    second["a"]["X"] = Binary({2});
    second["b"]["Y"] = Binary({1});
    EXPECT_EQ(FormatRegistryFile(first, RegistryRoot::CurrentUser), FormatRegistryFile(second, RegistryRoot::CurrentUser));
}

TEST(RegistryFile, ReadsHandWrittenText) {
    // Holds what an editor or a person may leave in a file: a byte order mark, CRLF line ends, a
    // comment, a root name in lower case, blanks at line ends, a tab as indentation, and one key
    // given twice in different case.
    std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; written by hand\r\n"
        "[hkey_current_user\\Software\\Kestrelworks\\Brightmine]\r\n"
        "\"Gfx\"=hex:10,01\r\n"
        "\"Level\"=dword:0000002A   \r\n"
        "\"Long\"=hex(7):41,00,\\\r\n"
        "  42,00,\\  \r\n"
        "\t43,00,00,00\r\n"
        "@=hex(1):\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\KESTRELWORKS\\BRIGHTMINE]\r\n"
        "\"gfx\"=hex:20,07\r\n";

    auto keys = ParseRegistryFile(text, RegistryRoot::CurrentUser);
    ASSERT_TRUE(keys);
    // Keys are matched without regard to case, so both sections merge into one entry, which keeps
    // the spelling seen first.
    ASSERT_EQ(keys->size(), 1u);
    const RegistryValues& values = keys->begin()->second;
    EXPECT_EQ(keys->begin()->first, "Software\\Kestrelworks\\Brightmine");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values.at("Gfx"), Binary({0x20, 0x07}));  // the later line wins, whatever its case
    EXPECT_EQ(values.at("Level"), Value(RegistryType::Dword, {0x2a, 0, 0, 0}));
    // Three lines are joined into one list; the blanks after the second backslash do not break the
    // continuation.
    EXPECT_EQ(values.at("Long"), Value(static_cast<RegistryType>(7), {'A', 0, 'B', 0, 'C', 0, 0, 0}));
    EXPECT_EQ(values.at(""), Value(RegistryType::String, {}));
}

// A header without sections is a valid empty registry, whereas an empty text counts as damaged.
TEST(RegistryFile, ReadsTheHeaderAlone) {
    auto keys = ParseRegistryFile(kRegistryFileHeader, RegistryRoot::CurrentUser);
    ASSERT_TRUE(keys);
    EXPECT_TRUE(keys->empty());
}

TEST(RegistryFile, KeepsToItsOwnRoot) {
    std::string machineText = Text("[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n\"a\"=hex:01\n");
    // A section of another root makes the whole text fail; it is not skipped to give an empty
    // result.
    EXPECT_FALSE(ParseRegistryFile(machineText, RegistryRoot::CurrentUser));
    EXPECT_TRUE(ParseRegistryFile(machineText, RegistryRoot::LocalMachine));
}

TEST(RegistryFile, RefusesNamesItCannotStore) {
    // A key path may hold neither control characters nor empty components, which rules out
    // doubled, leading and trailing backslashes. One such key makes the whole format call fail,
    // and IsStorableKeyPath gives the same verdict beforehand.
    for (std::string key : {"a\nb", "a\\\\b", "\\a", "a\\", "tab\there"}) {
        RegistryKeys keys;
        keys[key]["v"] = Binary({1});
        EXPECT_FALSE(FormatRegistryFile(keys, RegistryRoot::CurrentUser)) << key;
        EXPECT_FALSE(IsStorableKeyPath(key)) << key;
    }
    // The last name needs its explicit length of 4, or the string would stop before the zero byte
    // that is being tested.
    for (std::string name : {std::string("line\nbreak"), std::string("cr\r"), std::string("nul\0", 4)}) {
        RegistryKeys keys;
        keys["k"][name] = Binary({1});
        EXPECT_FALSE(FormatRegistryFile(keys, RegistryRoot::CurrentUser));
        EXPECT_FALSE(IsStorableValueName(name));
    }
}

// The label doubles as the test's name, so it has to be unique and may use only letters, digits
// and underscores.
struct DamagedCase {
    const char* what;
    std::string text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.what; }

class DamagedRegistryFile : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRegistryFile, IsRejected) {
    EXPECT_FALSE(ParseRegistryFile(GetParam().text, RegistryRoot::CurrentUser)) << GetParam().text;
}

// A valid section line to build on, so that a case adds just the one thing that is wrong.
const std::string kKey = "[HKEY_CURRENT_USER\\SOFTWARE\\Kestrelworks\\Brightmine]\n";

// The parser is strict: one bad line loses the whole text, so no half-read settings come back.
// Deletions and quoted string data are known from regedit files but are refused here too. Numbers
// have fixed widths: a dword takes exactly eight digits, so seven and nine both fail, and a byte
// takes exactly two. A continuation must be followed by more data, so the end of the text, a blank
// line or a new value after it is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRegistryFile,
    testing::Values(
        DamagedCase{"empty", ""},
        DamagedCase{"no_header", kKey + "\"a\"=hex:01\n"},
        DamagedCase{"old_header", "REGEDIT4\n\n" + kKey},
        DamagedCase{"header_cut", "Windows Registry Editor Version 5.0\n"},
        DamagedCase{"value_before_key", Text("\"a\"=hex:01\n" + kKey)},
        DamagedCase{"key_line_cut", Text("[HKEY_CURRENT_USER\\SOFTWARE\\Kestrel\n")},
        DamagedCase{"key_with_empty_component", Text("[HKEY_CURRENT_USER\\SOFTWARE\\\\X]\n")},
        DamagedCase{"key_ending_in_backslash", Text("[HKEY_CURRENT_USER\\]\n")},
        DamagedCase{"unknown_root", Text("[HKEY_USERS\\X]\n")},
        DamagedCase{"root_prefix_only", Text("[HKEY_CURRENT_USERS\\X]\n")},
        DamagedCase{"key_deletion", Text("[-HKEY_CURRENT_USER\\SOFTWARE\\X]\n")},
        DamagedCase{"value_deletion", Text(kKey + "\"a\"=-\n")},
        DamagedCase{"string_form", Text(kKey + "\"a\"=\"text\"\n")},
        DamagedCase{"name_unterminated", Text(kKey + "\"a=hex:01\n")},
        DamagedCase{"name_bad_escape", Text(kKey + "\"a\\nb\"=hex:01\n")},
        DamagedCase{"name_with_tab", Text(kKey + "\"a\tb\"=hex:01\n")},
        DamagedCase{"missing_equals", Text(kKey + "\"a\" hex:01\n")},
        DamagedCase{"indented_value", Text(kKey + "  \"a\"=hex:01\n")},
        DamagedCase{"stray_text", Text(kKey + "hello\n")},
        DamagedCase{"byte_cut", Text(kKey + "\"a\"=hex:01,0\n")},
        DamagedCase{"trailing_comma", Text(kKey + "\"a\"=hex:01,\n")},
        DamagedCase{"bad_hex_digit", Text(kKey + "\"a\"=hex:0g\n")},
        DamagedCase{"three_digit_byte", Text(kKey + "\"a\"=hex:001\n")},
        DamagedCase{"space_in_list", Text(kKey + "\"a\"=hex:01, 02\n")},
        DamagedCase{"dword_cut", Text(kKey + "\"a\"=dword:0000002\n")},
        DamagedCase{"dword_too_long", Text(kKey + "\"a\"=dword:000000002\n")},
        DamagedCase{"dword_bad_digit", Text(kKey + "\"a\"=dword:0000002x\n")},
        DamagedCase{"type_unterminated", Text(kKey + "\"a\"=hex(1:01\n")},
        DamagedCase{"type_empty", Text(kKey + "\"a\"=hex():01\n")},
        DamagedCase{"type_too_long", Text(kKey + "\"a\"=hex(100000000):01\n")},
        DamagedCase{"unknown_kind", Text(kKey + "\"a\"=qword:01\n")},
        DamagedCase{"continuation_at_end", Text(kKey + "\"a\"=hex:01,\\\n")},
        DamagedCase{"continuation_onto_blank", Text(kKey + "\"a\"=hex:01,\\\n\n\"b\"=hex:02\n")},
        DamagedCase{"continuation_onto_value", Text(kKey + "\"a\"=hex:01,\\\n\"b\"=hex:02\n")},
        DamagedCase{"dword_continued", Text(kKey + "\"a\"=dword:0000\\\n  002a\n")},
        DamagedCase{"bare_carriage_returns", "Windows Registry Editor Version 5.00\r\r" + kKey}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.what; });

}  // namespace
}  // namespace bm::platform
