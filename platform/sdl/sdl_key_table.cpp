/*
 * Translates between SDL scancodes and virtual-key codes through one constant table indexed by
 * scancode. The forward lookup reads an entry directly, while the reverse one scans for the first
 * match, so the lowest-numbered scancode wins where several share a code. KeyVirtualKey lets the
 * layout's keycode override the table for letters, and LayoutScancode inverts it by trying the
 * scancodes in turn. Zero stands for no key in both numberings.
 */
#include "platform/sdl/sdl_key_table.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <array>

#include "platform/virtual_keys.h"

namespace bm::platform {

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    std::uint8_t virtualKey;
};

// The keys outside the contiguous runs (letters, digits, function keys, keypad digits).
constexpr ScancodeKey kSingleKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    // The host keeps one bit per modifier kind, as Windows reports left and right alike.
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    // The ISO key left of Enter sends the same scan code as the US backslash key on Windows.
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// Fills count table entries from firstScancode on with consecutive codes from firstVirtualKey.
constexpr void FillRun(std::array<std::uint8_t, SDL_NUM_SCANCODES>& table, int firstScancode, int count,
                       int firstVirtualKey) {
    for (int i = 0; i < count; ++i) table[firstScancode + i] = static_cast<std::uint8_t>(firstVirtualKey + i);
}

// Evaluated at compile time for the constant below, so a run that left the array would fail to
// compile. Scancodes that nothing fills keep the 0 they are initialised with.
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> BuildTable() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    FillRun(table, SDL_SCANCODE_A, 26, 'A');
    // SDL orders the digit row 1 to 9, then 0; the keypad the same way.
    FillRun(table, SDL_SCANCODE_1, 9, '1');
    table[SDL_SCANCODE_0] = '0';
    FillRun(table, SDL_SCANCODE_KP_1, 9, VK_NUMPAD0 + 1);
    table[SDL_SCANCODE_KP_0] = VK_NUMPAD0;
    FillRun(table, SDL_SCANCODE_F1, 12, VK_F1);
    // SDL's scancodes for F13 to F24 do not follow F12 directly, so they need a second run,
    // although the virtual-key codes simply continue.
    FillRun(table, SDL_SCANCODE_F13, 12, VK_F1 + 12);
    for (const ScancodeKey& key : kSingleKeys) table[key.scancode] = key.virtualKey;
    return table;
}

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> kVirtualKeyOfScancode = BuildTable();

struct CharacterKey {
    char character;
    std::uint8_t virtualKey;
};

// The punctuation keys of a US keyboard by what they type unshifted.
constexpr CharacterKey kUsPunctuation[] = {
    {';', VK_OEM_1},      {'=', VK_OEM_PLUS},    {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS},
    {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2},       {'`', VK_OEM_3},     {'[', VK_OEM_4},
    {'\\', VK_OEM_5},     {']', VK_OEM_6},       {'\'', VK_OEM_7},
};

// Virtual-key codes of letters equal the ASCII capitals, so a range test is enough.
bool IsLetterKey(std::uint8_t virtualKey) { return virtualKey >= 'A' && virtualKey <= 'Z'; }

}  // namespace

std::uint8_t ScancodeToVirtualKey(int sdlScancode) {
    // Checked before the cast, which would turn a negative number into a huge index.
    // SDL_NUM_SCANCODES is the table's size and so already out of range.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return kVirtualKeyOfScancode[static_cast<std::size_t>(sdlScancode)];
}

int VirtualKeyToScancode(std::uint8_t virtualKey) {
    // Unfilled entries hold 0 as well, so 0 is answered here and not matched against them.
    if (virtualKey == 0) return SDL_SCANCODE_UNKNOWN;
    // Scancode order decides, not the order of kSingleKeys: VK_SHIFT gives the left Shift key and
    // VK_RETURN the main Enter key.
    for (std::size_t scancode = 0; scancode < kVirtualKeyOfScancode.size(); ++scancode)
        if (kVirtualKeyOfScancode[scancode] == virtualKey) return static_cast<int>(scancode);
    return SDL_SCANCODE_UNKNOWN;
}

std::uint8_t KeyVirtualKey(int sdlScancode, std::int32_t sdlKeycode) {
    // The layout's letter wins over position: the key at the US Q position of a French layout has
    // keycode SDLK_a and becomes 'A'.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return static_cast<std::uint8_t>('A' + (sdlKeycode - SDLK_a));
    const std::uint8_t byPosition = ScancodeToVirtualKey(sdlScancode);
    // Digits, punctuation and the rest stop here, so a French digit-row key that types '&'
    // unshifted is still '1'.
    if (!IsLetterKey(byPosition)) return byPosition;
    for (const CharacterKey& key : kUsPunctuation)
        if (sdlKeycode == key.character) return key.virtualKey;
    // A letter position that types something in neither set, such as a Cyrillic letter, keeps its
    // US letter.
    return byPosition;
}

// Shares KeyVirtualKey with the key messages, so both agree on where a letter sits. Each scancode
// tried costs one keycodeAt call, and an empty function would throw at the first.
int LayoutScancode(std::uint8_t virtualKey, const std::function<std::int32_t(int)>& keycodeAt) {
    if (virtualKey == 0) return SDL_SCANCODE_UNKNOWN;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (KeyVirtualKey(scancode, keycodeAt(scancode)) == virtualKey) return scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// Goes through the positional table, so the name does not follow the desktop's layout. A code
// shared by two keys gets the first one's name: VK_CONTROL is named after the left Ctrl key.
std::string VirtualKeyName(std::uint8_t virtualKey) {
    const int scancode = VirtualKeyToScancode(virtualKey);
    if (scancode == SDL_SCANCODE_UNKNOWN) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

}  // namespace bm::platform
