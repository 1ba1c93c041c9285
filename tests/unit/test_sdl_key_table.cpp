#include "platform/sdl_key_table.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/virtual_keys.h"

namespace bm::platform {
namespace {

struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class ScancodeTable : public testing::TestWithParam<KeyCase> {};

TEST_P(ScancodeTable, GivesTheUsVirtualKey) {
    EXPECT_EQ(ScancodeToVirtualKey(GetParam().scancode), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScancodeTable,
    testing::Values(
        KeyCase{"letter_a", SDL_SCANCODE_A, 'A'}, KeyCase{"letter_m", SDL_SCANCODE_M, 'M'},
        KeyCase{"letter_z", SDL_SCANCODE_Z, 'Z'},
        KeyCase{"digit_1", SDL_SCANCODE_1, '1'}, KeyCase{"digit_9", SDL_SCANCODE_9, '9'},
        KeyCase{"digit_0", SDL_SCANCODE_0, '0'},
        KeyCase{"f1", SDL_SCANCODE_F1, VK_F1}, KeyCase{"f12", SDL_SCANCODE_F12, 0x7B},
        KeyCase{"f13", SDL_SCANCODE_F13, 0x7C}, KeyCase{"f24", SDL_SCANCODE_F24, VK_F24},
        KeyCase{"left", SDL_SCANCODE_LEFT, VK_LEFT}, KeyCase{"up", SDL_SCANCODE_UP, VK_UP},
        KeyCase{"right", SDL_SCANCODE_RIGHT, VK_RIGHT}, KeyCase{"down", SDL_SCANCODE_DOWN, VK_DOWN},
        KeyCase{"insert", SDL_SCANCODE_INSERT, VK_INSERT}, KeyCase{"delete", SDL_SCANCODE_DELETE, VK_DELETE},
        KeyCase{"home", SDL_SCANCODE_HOME, VK_HOME}, KeyCase{"end", SDL_SCANCODE_END, VK_END},
        KeyCase{"page_up", SDL_SCANCODE_PAGEUP, VK_PRIOR}, KeyCase{"page_down", SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        KeyCase{"backspace", SDL_SCANCODE_BACKSPACE, VK_BACK}, KeyCase{"tab", SDL_SCANCODE_TAB, VK_TAB},
        KeyCase{"return", SDL_SCANCODE_RETURN, VK_RETURN}, KeyCase{"keypad_enter", SDL_SCANCODE_KP_ENTER, VK_RETURN},
        KeyCase{"escape", SDL_SCANCODE_ESCAPE, VK_ESCAPE}, KeyCase{"space", SDL_SCANCODE_SPACE, VK_SPACE},
        KeyCase{"pause", SDL_SCANCODE_PAUSE, VK_PAUSE}, KeyCase{"caps_lock", SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
        KeyCase{"num_lock", SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
        KeyCase{"scroll_lock", SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
        KeyCase{"print_screen", SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
        KeyCase{"menu", SDL_SCANCODE_APPLICATION, VK_APPS},
        KeyCase{"left_windows", SDL_SCANCODE_LGUI, VK_LWIN}, KeyCase{"right_windows", SDL_SCANCODE_RGUI, VK_RWIN},
        KeyCase{"left_shift", SDL_SCANCODE_LSHIFT, VK_SHIFT}, KeyCase{"right_shift", SDL_SCANCODE_RSHIFT, VK_SHIFT},
        KeyCase{"left_control", SDL_SCANCODE_LCTRL, VK_CONTROL},
        KeyCase{"right_control", SDL_SCANCODE_RCTRL, VK_CONTROL},
        KeyCase{"left_alt", SDL_SCANCODE_LALT, VK_MENU}, KeyCase{"right_alt", SDL_SCANCODE_RALT, VK_MENU},
        KeyCase{"keypad_0", SDL_SCANCODE_KP_0, VK_NUMPAD0}, KeyCase{"keypad_1", SDL_SCANCODE_KP_1, 0x61},
        KeyCase{"keypad_9", SDL_SCANCODE_KP_9, 0x69},
        KeyCase{"keypad_multiply", SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        KeyCase{"keypad_plus", SDL_SCANCODE_KP_PLUS, VK_ADD},
        KeyCase{"keypad_minus", SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        KeyCase{"keypad_period", SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        KeyCase{"keypad_divide", SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        KeyCase{"semicolon", SDL_SCANCODE_SEMICOLON, VK_OEM_1}, KeyCase{"equals", SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        KeyCase{"comma", SDL_SCANCODE_COMMA, VK_OEM_COMMA}, KeyCase{"minus", SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        KeyCase{"period", SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, KeyCase{"slash", SDL_SCANCODE_SLASH, VK_OEM_2},
        KeyCase{"grave", SDL_SCANCODE_GRAVE, VK_OEM_3}, KeyCase{"left_bracket", SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        KeyCase{"backslash", SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        KeyCase{"iso_hash", SDL_SCANCODE_NONUSHASH, VK_OEM_5},
        KeyCase{"right_bracket", SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        KeyCase{"apostrophe", SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        KeyCase{"iso_backslash", SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
        // Keys a US keyboard's virtual keys have no name for.
        KeyCase{"unknown", SDL_SCANCODE_UNKNOWN, 0}, KeyCase{"keypad_equals", SDL_SCANCODE_KP_EQUALS, 0},
        KeyCase{"mute", SDL_SCANCODE_MUTE, 0}, KeyCase{"mode", SDL_SCANCODE_MODE, 0},
        KeyCase{"international1", SDL_SCANCODE_INTERNATIONAL1, 0}));

TEST(ScancodeTable, NumbersOutsideTheScancodesGiveNothing) {
    EXPECT_EQ(ScancodeToVirtualKey(-1), 0);
    EXPECT_EQ(ScancodeToVirtualKey(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(ScancodeToVirtualKey(1 << 30), 0);
}

TEST(ScancodeTable, OnlyTheModifierPairsShareACode) {
    // Two physical keys on one code would make releasing either clear the other's key bit; only
    // the left and right modifiers, the two Enter keys and the two backslash positions may.
    std::map<std::uint8_t, int> keysOfCode;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (std::uint8_t code = ScancodeToVirtualKey(scancode)) ++keysOfCode[code];
    }
    for (auto [code, keys] : keysOfCode) {
        bool shared = code == VK_SHIFT || code == VK_CONTROL || code == VK_MENU || code == VK_RETURN || code == VK_OEM_5;
        EXPECT_EQ(keys, shared ? 2 : 1) << "code " << int{code};
    }
}

}  // namespace
}  // namespace bm::platform
