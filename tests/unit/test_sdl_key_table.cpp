/*
 * Checks ScancodeToVirtualKey, the lookup from an SDL scancode to a one-byte virtual key code,
 * where 0 means that the key has none. Tables of expected pairs cover runs of neighbouring keys
 * and single keys, and further tests cover scancodes without a code and numbers outside the range.
 * A last pass goes over every scancode and counts how many lead to each code, which catches
 * collisions the tables would miss. The lookup takes a plain number, so SDL need not be started.
 */
#include "platform/sdl_key_table.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/virtual_keys.h"

namespace bm::platform {
namespace {

// Runs of keys whose codes follow each other as their scancodes do.
struct KeyRun {
    const char* what;
    SDL_Scancode first;
    std::uint8_t firstCode;
    int count;
};

TEST(ScancodeTable, RunsOfKeysMapInOrder) {
    // SDL numbers the digits 1 to 9, then 0.
    const KeyRun runs[] = {
        {"letters", SDL_SCANCODE_A, 'A', 26},       {"digits 1 to 9", SDL_SCANCODE_1, '1', 9},
        {"digit 0", SDL_SCANCODE_0, '0', 1},        {"F1 to F12", SDL_SCANCODE_F1, VK_F1, 12},
        {"F13 to F24", SDL_SCANCODE_F13, VK_F1 + 12, 12}, {"keypad 1 to 9", SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 9},
    };
    for (const KeyRun& run : runs) {
        for (int i = 0; i < run.count; ++i) {
            // For the run F1 to F12, i = 11 expects SDL_SCANCODE_F12 to give VK_F1 + 11.
            EXPECT_EQ(ScancodeToVirtualKey(run.first + i), run.firstCode + i) << run.what << " #" << i;
        }
    }
}

struct NamedKey {
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

TEST(ScancodeTable, NamedKeysTheGameUsesMapToTheirCodes) {
    const NamedKey keys[] = {
        {SDL_SCANCODE_LEFT, VK_LEFT},       {SDL_SCANCODE_UP, VK_UP},         {SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDL_SCANCODE_DOWN, VK_DOWN},       {SDL_SCANCODE_SPACE, VK_SPACE},   {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_RETURN, VK_RETURN},   {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDL_SCANCODE_PAUSE, VK_PAUSE},     {SDL_SCANCODE_LSHIFT, VK_SHIFT},  {SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDL_SCANCODE_LALT, VK_MENU},       {SDL_SCANCODE_KP_0, VK_NUMPAD0},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_PAGEUP, VK_PRIOR},  {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    };
    for (const NamedKey& key : keys) {
        EXPECT_EQ(ScancodeToVirtualKey(key.scancode), key.virtualKey) << SDL_GetScancodeName(key.scancode);
    }
}

TEST(ScancodeTable, KeysWithoutAUsNameGiveNothing) {
    for (SDL_Scancode scancode : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_MUTE, SDL_SCANCODE_MODE,
                                  SDL_SCANCODE_INTERNATIONAL1}) {
        EXPECT_EQ(ScancodeToVirtualKey(scancode), 0) << SDL_GetScancodeName(scancode);
    }
}

TEST(ScancodeTable, NumbersOutsideTheScancodesGiveNothing) {
    EXPECT_EQ(ScancodeToVirtualKey(-1), 0);
    // SDL_NUM_SCANCODES is one past the last valid index, the first number a table lookup has to
    // refuse.
    EXPECT_EQ(ScancodeToVirtualKey(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(ScancodeToVirtualKey(1 << 30), 0);
}

TEST(ScancodeTable, OnlyTheModifierPairsShareACode) {
    // Two physical keys on one code would make releasing either clear the other's key bit; only
    // the left and right modifiers, the two Enter keys and the two backslash positions may.
    std::map<std::uint8_t, int> keysOfCode;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // Code 0 is left out, since many scancodes share it to say that they have no key.
        if (std::uint8_t code = ScancodeToVirtualKey(scancode)) ++keysOfCode[code];
    }
    for (auto [code, keys] : keysOfCode) {
        bool shared = code == VK_SHIFT || code == VK_CONTROL || code == VK_MENU || code == VK_RETURN || code == VK_OEM_5;
        // Codes that no scancode reaches have no entry in the map and are not checked here. The
        // int conversion prints a number where a std::uint8_t would print as a character.
        EXPECT_EQ(keys, shared ? 2 : 1) << "code " << int{code};
    }
}

}  // namespace
}  // namespace bm::platform
