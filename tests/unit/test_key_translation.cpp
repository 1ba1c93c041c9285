/*
 * Checks which single-byte character a virtual key types, given the held keys, the Caps Lock state
 * and a keyboard layout. Two parameterized suites feed tables of cases through ExpectTyped, one
 * with the US layout and one with a partial German layout. The layout is a function from key,
 * shift and AltGr to a character, so the suites differ only in that function and their cases. The
 * German cases also show which rules belong to the translation and which to the layout.
 */
#include "host/key_translation.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "platform/virtual_keys.h"

namespace bm::host {
namespace {

using namespace bm::platform;

// Lies outside the byte range, so it cannot be confused with a typed character, not even with 0,
// which Control+Shift+2 produces.
constexpr int kNone = -1;

struct CharCase {
    const char* what;
    std::uint8_t virtualKey;
    std::vector<std::uint8_t> held;
    bool capsLock;
    int expected;  // kNone: no character
};

// GoogleTest finds this function through the namespace of CharCase and prints the case's name on
// failure. Without it the struct would be shown as raw bytes.
void PrintTo(const CharCase& c, std::ostream* out) { *out << c.what; }

// Cases are attached to a fixture class, so each layout needs a class of its own to get its own
// table.
class KeyToChar : public testing::TestWithParam<CharCase> {};

// Types the case's key with its held keys and lock state, through the given layout.
void ExpectTyped(const CharCase& c, const LayoutCharacter& layout) {
    // One bit for each possible key code; a std::uint8_t index always fits.
    std::bitset<256> keys;
    for (std::uint8_t key : c.held) keys.set(key);
    keys.set(c.virtualKey);  // the key itself is down while it types
    std::optional<std::uint8_t> typed = VirtualKeyToChar(c.virtualKey, keys, c.capsLock, layout);
    if (c.expected == kNone) {
        // The message is evaluated only when the check fails, that is, when typed holds a value,
        // so the dereference is valid. The int makes it print as a number.
        EXPECT_FALSE(typed) << int{*typed};
    } else {
        // Fatal, so that an empty optional is not dereferenced on the next line.
        ASSERT_TRUE(typed);
        EXPECT_EQ(*typed, c.expected);
    }
}

TEST_P(KeyToChar, TypesTheUsCharacter) { ExpectTyped(GetParam(), UsLayoutCharacter); }

// Shift and Caps Lock cancel each other on letters, and Caps Lock leaves digits and punctuation
// alone. Control turns a character into its code minus 64: A (65) gives 1, Z (90) gives 26, [
// (0x5B) gives 0x1B, and with Shift the 2 key's @ gives 0 and the 6 key's ^ gives 0x1E. Space,
// Return and Backspace have Control results of their own, and Control with 5 or Tab types nothing.
// Control and Alt together mean AltGr, which types nothing on the US A key, while Alt alone is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyToChar,
    testing::Values(
        CharCase{"letter", 'A', {}, false, 'a'}, CharCase{"letter_z", 'Z', {}, false, 'z'},
        CharCase{"letter_shift", 'Q', {VK_SHIFT}, false, 'Q'},
        CharCase{"letter_caps", 'Q', {}, true, 'Q'},
        CharCase{"letter_shift_and_caps", 'Q', {VK_SHIFT}, true, 'q'},
        CharCase{"letter_control", 'A', {VK_CONTROL}, false, 1},
        CharCase{"letter_control_z", 'Z', {VK_CONTROL}, false, 26},
        CharCase{"letter_control_shift_caps", 'C', {VK_CONTROL, VK_SHIFT}, true, 3},
        CharCase{"letter_alt_is_ignored", 'A', {VK_MENU}, false, 'a'},
        CharCase{"letter_control_alt", 'A', {VK_CONTROL, VK_MENU}, false, kNone},
        CharCase{"digit", '7', {}, false, '7'}, CharCase{"digit_0_shift", '0', {VK_SHIFT}, false, ')'},
        CharCase{"digit_1_shift", '1', {VK_SHIFT}, false, '!'}, CharCase{"digit_2_shift", '2', {VK_SHIFT}, false, '@'},
        CharCase{"digit_9_shift", '9', {VK_SHIFT}, false, '('},
        CharCase{"digit_caps_is_no_shift", '5', {}, true, '5'},
        CharCase{"digit_control", '5', {VK_CONTROL}, false, kNone},
        CharCase{"digit_2_shift_control", '2', {VK_SHIFT, VK_CONTROL}, false, 0},
        CharCase{"digit_6_shift_control", '6', {VK_SHIFT, VK_CONTROL}, false, 0x1E},
        CharCase{"space", VK_SPACE, {}, false, 32}, CharCase{"space_control", VK_SPACE, {VK_CONTROL}, false, 32},
        CharCase{"return", VK_RETURN, {}, false, 13}, CharCase{"return_control", VK_RETURN, {VK_CONTROL}, false, 10},
        CharCase{"backspace", VK_BACK, {}, false, 8}, CharCase{"backspace_control", VK_BACK, {VK_CONTROL}, false, 0x7F},
        CharCase{"tab", VK_TAB, {}, false, 9}, CharCase{"tab_control", VK_TAB, {VK_CONTROL}, false, kNone},
        CharCase{"escape", VK_ESCAPE, {}, false, 27},
        CharCase{"semicolon", VK_OEM_1, {}, false, ';'}, CharCase{"colon", VK_OEM_1, {VK_SHIFT}, false, ':'},
        CharCase{"equals", VK_OEM_PLUS, {}, false, '='}, CharCase{"plus", VK_OEM_PLUS, {VK_SHIFT}, false, '+'},
        CharCase{"comma", VK_OEM_COMMA, {}, false, ','}, CharCase{"less", VK_OEM_COMMA, {VK_SHIFT}, false, '<'},
        CharCase{"minus", VK_OEM_MINUS, {}, false, '-'}, CharCase{"underscore", VK_OEM_MINUS, {VK_SHIFT}, false, '_'},
        CharCase{"period", VK_OEM_PERIOD, {}, false, '.'}, CharCase{"greater", VK_OEM_PERIOD, {VK_SHIFT}, false, '>'},
        CharCase{"slash", VK_OEM_2, {}, false, '/'}, CharCase{"question", VK_OEM_2, {VK_SHIFT}, false, '?'},
        CharCase{"grave", VK_OEM_3, {}, false, '`'}, CharCase{"tilde", VK_OEM_3, {VK_SHIFT}, false, '~'},
        CharCase{"bracket", VK_OEM_4, {}, false, '['}, CharCase{"brace", VK_OEM_4, {VK_SHIFT}, false, '{'},
        CharCase{"bracket_control", VK_OEM_4, {VK_CONTROL}, false, 0x1B},
        CharCase{"backslash", VK_OEM_5, {}, false, '\\'}, CharCase{"bar", VK_OEM_5, {VK_SHIFT}, false, '|'},
        CharCase{"closing_bracket", VK_OEM_6, {}, false, ']'},
        CharCase{"closing_brace", VK_OEM_6, {VK_SHIFT}, false, '}'},
        CharCase{"apostrophe", VK_OEM_7, {}, false, '\''}, CharCase{"quote", VK_OEM_7, {VK_SHIFT}, false, '"'},
        CharCase{"iso_backslash", VK_OEM_102, {}, false, '\\'},
        CharCase{"punctuation_caps_is_no_shift", VK_OEM_1, {}, true, ';'},
        CharCase{"keypad_0", VK_NUMPAD0, {}, false, '0'}, CharCase{"keypad_9", 0x69, {}, false, '9'},
        CharCase{"keypad_digit_shift", 0x65, {VK_SHIFT}, false, kNone},
        CharCase{"keypad_decimal", VK_DECIMAL, {}, false, '.'},
        CharCase{"keypad_multiply", VK_MULTIPLY, {}, false, '*'}, CharCase{"keypad_add", VK_ADD, {}, false, '+'},
        CharCase{"keypad_subtract", VK_SUBTRACT, {}, false, '-'},
        CharCase{"keypad_divide_shift", VK_DIVIDE, {VK_SHIFT}, false, '/'},
        CharCase{"shift", VK_SHIFT, {}, false, kNone}, CharCase{"control", VK_CONTROL, {}, false, kNone},
        CharCase{"alt", VK_MENU, {}, false, kNone}, CharCase{"f1", VK_F1, {}, false, kNone},
        CharCase{"left", VK_LEFT, {}, false, kNone}, CharCase{"delete", VK_DELETE, {}, false, kNone},
        CharCase{"caps_lock_key", VK_CAPITAL, {}, true, kNone}, CharCase{"code_255", 255, {}, false, kNone}));

// Part of a German layout as an X server gives it: the key at the US Z types y, the key at the
// US semicolon ö, the grave key is a dead circumflex, AltGr+E a euro sign (outside Latin-1).
LayoutCharacter GermanLayout() {
    using Level = std::tuple<std::uint8_t, bool, bool>;
    // Keyed by virtual key, shift and AltGr. Combinations that type nothing in Latin-1 are simply
    // left out, such as AltGr with E and the dead key VK_OEM_3.
    static const std::map<Level, std::uint8_t> kTable = {
        {{'Z', false, false}, 'y'},        {{'Z', true, false}, 'Y'},        {{'Y', false, false}, 'z'},
        {{'Y', true, false}, 'Z'},         {{'Q', false, false}, 'q'},       {{'Q', true, false}, 'Q'},
        {{'Q', false, true}, '@'},         {{'3', false, false}, '3'},       {{'3', true, false}, 0xA7},
        {{VK_OEM_1, false, false}, 0xF6},  {{VK_OEM_1, true, false}, 0xD6}, {{VK_OEM_7, false, false}, 0xE4},
        {{VK_OEM_7, true, false}, 0xC4},   {{VK_OEM_4, false, false}, 0xFC}, {{VK_OEM_4, true, false}, 0xDC},
        {{VK_OEM_MINUS, false, false}, 0xDF}, {{VK_OEM_MINUS, true, false}, '?'},
        {{VK_OEM_MINUS, false, true}, '\\'},
    };
    // Captures nothing, because the table is static; the returned function therefore stays valid
    // after GermanLayout has returned.
    return [](std::uint8_t virtualKey, bool shift, bool altGr) -> std::optional<std::uint8_t> {
        auto found = kTable.find({virtualKey, shift, altGr});
        if (found == kTable.end()) return std::nullopt;
        return found->second;
    };
}

// Separate from KeyToChar so that the US cases are not run against the German layout.
class GermanKeyToChar : public testing::TestWithParam<CharCase> {};

TEST_P(GermanKeyToChar, TypesWhatTheLayoutTypes) { ExpectTyped(GetParam(), GermanLayout()); }

// Caps Lock picks the shifted character only where that is the capital of the plain one: 0xF6
// becomes 0xD6, but sharp s stays 0xDF because its shifted character is a question mark. Control
// works on the character the layout gives, so the key at the US Z types y and yields 89 - 64 = 25,
// while Control with o umlaut gives nothing. AltGr is expressed as Control and Alt held together.
// Backspace and space have no entry in the layout table and still type, so they do not depend on
// the layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, GermanKeyToChar,
    testing::Values(
        CharCase{"o_umlaut", VK_OEM_1, {}, false, 0xF6}, CharCase{"o_umlaut_shift", VK_OEM_1, {VK_SHIFT}, false, 0xD6},
        CharCase{"o_umlaut_caps", VK_OEM_1, {}, true, 0xD6},
        CharCase{"o_umlaut_shift_and_caps", VK_OEM_1, {VK_SHIFT}, true, 0xF6},
        CharCase{"a_umlaut", VK_OEM_7, {}, false, 0xE4}, CharCase{"u_umlaut_shift", VK_OEM_4, {VK_SHIFT}, false, 0xDC},
        CharCase{"sharp_s", VK_OEM_MINUS, {}, false, 0xDF},
        CharCase{"sharp_s_caps_has_no_capital", VK_OEM_MINUS, {}, true, 0xDF},
        CharCase{"question_mark_on_the_sharp_s_key", VK_OEM_MINUS, {VK_SHIFT}, false, '?'},
        CharCase{"y_at_the_us_z", 'Z', {}, false, 'y'}, CharCase{"z_at_the_us_y", 'Y', {}, false, 'z'},
        CharCase{"capital_y_caps", 'Z', {}, true, 'Y'},
        CharCase{"control_y_is_the_code_of_y", 'Z', {VK_CONTROL}, false, 25},
        CharCase{"control_o_umlaut", VK_OEM_1, {VK_CONTROL}, false, kNone},
        CharCase{"section_sign", '3', {VK_SHIFT}, false, 0xA7},
        CharCase{"altgr_q_at_sign", 'Q', {VK_CONTROL, VK_MENU}, false, '@'},
        CharCase{"altgr_sharp_s_backslash", VK_OEM_MINUS, {VK_CONTROL, VK_MENU}, false, '\\'},
        CharCase{"altgr_e_euro_outside_latin1", 'E', {VK_CONTROL, VK_MENU}, false, kNone},
        CharCase{"dead_circumflex", VK_OEM_3, {}, false, kNone},
        CharCase{"backspace_is_no_layout_key", VK_BACK, {}, false, 8},
        CharCase{"space_is_no_layout_key", VK_SPACE, {VK_SHIFT}, false, ' '}));

}  // namespace
}  // namespace bm::host
