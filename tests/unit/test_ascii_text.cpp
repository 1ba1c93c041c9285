/*
 * Checks the ASCII text helpers (hex output and case-insensitive comparison) and the little-endian
 * load, store and append functions with fixed values.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include "platform/little_endian.h"

namespace bm::platform {
namespace {

// The width is a minimum, never a cut: 0x123456789 with width 2 keeps its nine digits. The "x" put
// in first shows that AppendHex adds to the string instead of replacing it.
TEST(AsciiText, HexHasLeadingZerosUpToTheWidthAsked) {
    const struct {
        std::uint64_t value;
        std::size_t minDigits;
        const char* text;
    } cases[] = {
        {0, 1, "0"}, {0, 2, "00"}, {0xAB, 2, "ab"}, {0xF, 8, "0000000f"}, {0x123456789, 2, "123456789"},
        {~std::uint64_t{0}, 1, "ffffffffffffffff"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendHex(out, c.value, c.minDigits);
        EXPECT_EQ(out, std::string("x") + c.text);
    }
}

TEST(AsciiText, CaseIsFoldedForAsciiLettersOnly) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase("Software\\Kestrelworks", "SOFTWARE\\kestrelworks"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC4", "\xE4"));  // Latin-1 letters keep their case
    EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc"));
    EXPECT_TRUE(LessIgnoringAsciiCase("apple", "Banana"));
    // Texts that differ only in case are equal, so neither is less; an ordered container needs
    // this strictness.
    EXPECT_FALSE(LessIgnoringAsciiCase("APPLE", "apple"));
    EXPECT_TRUE(LessIgnoringAsciiCase("z", "\xE4"));  // bytes above 127 sort after ASCII
}

TEST(LittleEndian, ValuesRoundTripAtEveryWidth) {
    std::uint8_t bytes[4] = {};
    StoreLe32(bytes, 0x11223344);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(LoadLe32(bytes), 0x11223344u);
    StoreLe16(bytes, 0xBEEF);
    EXPECT_EQ(LoadLe16(bytes), 0xBEEF);
    std::vector<std::uint8_t> out;
    AppendLe(out, 0x0102030405060708, 8);
    EXPECT_EQ(out.front(), 0x08);
    EXPECT_EQ(LoadLe(out), 0x0102030405060708u);
    // LoadLe takes its width from the span: the first three bytes are 08 07 06, giving 0x060708.
    EXPECT_EQ(LoadLe(std::span(out).first(3)), 0x060708u);
}

}  // namespace
}  // namespace bm::platform
