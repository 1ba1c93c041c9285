#include "platform/sdl/sdl_key_table.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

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

// Keyboard layouts as SDL describes them: the unshifted keycode of each scancode. Keys not
// listed type what they type on a US keyboard (SDL's own default map).
using LayoutChanges = std::map<SDL_Scancode, std::int32_t>;

std::int32_t UsKeycode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return SDLK_a + (scancode - SDL_SCANCODE_A);
    const std::map<int, std::int32_t> punctuation = {
        {SDL_SCANCODE_SEMICOLON, ';'}, {SDL_SCANCODE_COMMA, ','}, {SDL_SCANCODE_PERIOD, '.'},
        {SDL_SCANCODE_SLASH, '/'},     {SDL_SCANCODE_MINUS, '-'}, {SDL_SCANCODE_1, '1'},
    };
    const auto found = punctuation.find(scancode);
    return found != punctuation.end() ? found->second : SDL_SCANCODE_TO_KEYCODE(scancode);
}

std::function<std::int32_t(int)> Layout(const LayoutChanges& changes) {
    return [changes](int scancode) {
        const auto found = changes.find(static_cast<SDL_Scancode>(scancode));
        return found != changes.end() ? found->second : UsKeycode(scancode);
    };
}

const LayoutChanges kGerman = {{SDL_SCANCODE_Y, 'z'}, {SDL_SCANCODE_Z, 'y'}, {SDL_SCANCODE_SEMICOLON, 0xF6},
                               {SDL_SCANCODE_SLASH, '-'}, {SDL_SCANCODE_MINUS, 0xDF}};
const LayoutChanges kFrench = {{SDL_SCANCODE_Q, 'a'},  {SDL_SCANCODE_A, 'q'},         {SDL_SCANCODE_W, 'z'},
                               {SDL_SCANCODE_Z, 'w'},  {SDL_SCANCODE_M, ','},         {SDL_SCANCODE_SEMICOLON, 'm'},
                               {SDL_SCANCODE_COMMA, ';'}, {SDL_SCANCODE_1, '&'}};
// Letters outside A to Z: Cyrillic on every letter key.
const LayoutChanges kRussian = {{SDL_SCANCODE_Q, 0x439}, {SDL_SCANCODE_Z, 0x44F}, {SDL_SCANCODE_A, 0x444}};

struct LayoutKey {
    const char* layout;
    const LayoutChanges* changes;
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

const LayoutKey kLayoutKeys[] = {
    {"us", nullptr, SDL_SCANCODE_Z, 'Z'},
    {"us", nullptr, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    // The German Z is where US keyboards have Y; its umlauts, sharp s and digits go by position.
    {"de", &kGerman, SDL_SCANCODE_Y, 'Z'},
    {"de", &kGerman, SDL_SCANCODE_Z, 'Y'},
    {"de", &kGerman, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {"de", &kGerman, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {"de", &kGerman, SDL_SCANCODE_SLASH, VK_OEM_2},
    {"de", &kGerman, SDL_SCANCODE_1, '1'},
    // AZERTY: A, Q, Z, W swapped, M right of L, the comma where US keyboards have M.
    {"fr", &kFrench, SDL_SCANCODE_Q, 'A'},
    {"fr", &kFrench, SDL_SCANCODE_A, 'Q'},
    {"fr", &kFrench, SDL_SCANCODE_W, 'Z'},
    {"fr", &kFrench, SDL_SCANCODE_Z, 'W'},
    {"fr", &kFrench, SDL_SCANCODE_SEMICOLON, 'M'},
    {"fr", &kFrench, SDL_SCANCODE_M, VK_OEM_COMMA},
    {"fr", &kFrench, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {"fr", &kFrench, SDL_SCANCODE_1, '1'},
    {"fr", &kFrench, SDL_SCANCODE_LEFT, VK_LEFT},
    {"fr", &kFrench, SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    // Without Latin letters every key goes by position, as Windows gives it.
    {"ru", &kRussian, SDL_SCANCODE_Q, 'Q'},
    {"ru", &kRussian, SDL_SCANCODE_Z, 'Z'},
};

TEST(LayoutKeys, LettersByTheLayoutOtherKeysByPosition) {
    for (const LayoutKey& key : kLayoutKeys) {
        const auto keycodeAt = Layout(key.changes ? *key.changes : LayoutChanges{});
        EXPECT_EQ(KeyVirtualKey(key.scancode, keycodeAt(key.scancode)), key.virtualKey)
            << key.layout << " " << SDL_GetScancodeName(key.scancode);
    }
}

TEST(LayoutKeys, AnUnknownKeycodeGoesByPosition) {
    EXPECT_EQ(KeyVirtualKey(SDL_SCANCODE_Y, SDLK_UNKNOWN), 'Y');
    EXPECT_EQ(KeyVirtualKey(SDL_SCANCODE_UP, SDLK_UNKNOWN), VK_UP);
    EXPECT_EQ(KeyVirtualKey(SDL_SCANCODE_MUTE, SDLK_UNKNOWN), 0);
}

TEST(LayoutKeys, EveryLetterComesFromOneKeyOnEachLayout) {
    for (const LayoutChanges* changes : {&kGerman, &kFrench, &kRussian}) {
        const auto keycodeAt = Layout(*changes);
        std::map<std::uint8_t, int> keysOfLetter;
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            const std::uint8_t code = KeyVirtualKey(scancode, keycodeAt(scancode));
            if (code >= 'A' && code <= 'Z') ++keysOfLetter[code];
        }
        EXPECT_EQ(keysOfLetter.size(), 26u);
        for (auto [letter, keys] : keysOfLetter) EXPECT_EQ(keys, 1) << letter;
    }
}

TEST(LayoutKeys, TheKeyOfAVirtualKeyIsTheOneWhoseMessagesCarryIt) {
    for (const LayoutKey& key : kLayoutKeys) {
        // The French comma code comes from two keys; the first in scancode order is the one found.
        if (key.changes == &kFrench && key.scancode == SDL_SCANCODE_COMMA) continue;
        const auto keycodeAt = Layout(key.changes ? *key.changes : LayoutChanges{});
        EXPECT_EQ(LayoutScancode(key.virtualKey, keycodeAt), key.scancode)
            << key.layout << " " << SDL_GetScancodeName(key.scancode);
    }
    EXPECT_EQ(LayoutScancode(0, Layout({})), SDL_SCANCODE_UNKNOWN);
    EXPECT_EQ(LayoutScancode(VK_OEM_1, Layout(kFrench)), SDL_SCANCODE_UNKNOWN);  // its key is the French M
}

}  // namespace
}  // namespace bm::platform
