#include "host/key_translation.h"

#include <array>

#include "platform/virtual_keys.h"

namespace bm::host {

namespace {

using namespace bm::platform;

constexpr std::int16_t kNothing = -1;

// What a key types on a US keyboard in each state of the modifiers, as the layout's tables
// give it; kNothing where the layout has no character.
struct KeyCharacters {
    std::int16_t plain = kNothing;
    std::int16_t shift = kNothing;
    std::int16_t control = kNothing;
    std::int16_t shiftControl = kNothing;
};

constexpr void SetKey(std::array<KeyCharacters, 256>& layout, int virtualKey, int plain, int shift,
                      int control = kNothing, int shiftControl = kNothing) {
    layout[virtualKey] = {static_cast<std::int16_t>(plain), static_cast<std::int16_t>(shift),
                          static_cast<std::int16_t>(control), static_cast<std::int16_t>(shiftControl)};
}

constexpr void AddLettersAndDigits(std::array<KeyCharacters, 256>& layout) {
    for (int letter = 'A'; letter <= 'Z'; ++letter) {
        int controlCode = letter - 'A' + 1;
        SetKey(layout, letter, letter - 'A' + 'a', letter, controlCode, controlCode);
    }
    constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    for (int digit = 0; digit <= 9; ++digit) SetKey(layout, '0' + digit, '0' + digit, kShiftedDigits[digit]);
    // The control characters with no letter of their own: NUL on shift+control+2, RS on 6.
    SetKey(layout, '2', '2', '@', kNothing, 0x00);
    SetKey(layout, '6', '6', '^', kNothing, 0x1E);
}

constexpr void AddPunctuation(std::array<KeyCharacters, 256>& layout) {
    SetKey(layout, VK_OEM_1, ';', ':');
    SetKey(layout, VK_OEM_PLUS, '=', '+');
    SetKey(layout, VK_OEM_COMMA, ',', '<');
    SetKey(layout, VK_OEM_MINUS, '-', '_', kNothing, 0x1F);
    SetKey(layout, VK_OEM_PERIOD, '.', '>');
    SetKey(layout, VK_OEM_2, '/', '?');
    SetKey(layout, VK_OEM_3, '`', '~');
    SetKey(layout, VK_OEM_4, '[', '{', 0x1B);
    SetKey(layout, VK_OEM_5, '\\', '|', 0x1C);
    SetKey(layout, VK_OEM_6, ']', '}', 0x1D);
    SetKey(layout, VK_OEM_7, '\'', '"');
    SetKey(layout, VK_OEM_102, '\\', '|', 0x1C);
}

constexpr void AddEditingKeys(std::array<KeyCharacters, 256>& layout) {
    SetKey(layout, VK_BACK, 0x08, 0x08, 0x7F);
    SetKey(layout, VK_TAB, 0x09, 0x09);
    SetKey(layout, VK_RETURN, 0x0D, 0x0D, 0x0A);
    SetKey(layout, VK_ESCAPE, 0x1B, 0x1B, 0x1B);
    SetKey(layout, VK_SPACE, ' ', ' ', ' ');
}

// The keypad digits exist as virtual keys only while num lock is on, and their layout entry has
// no shifted form; the operators type the same character with shift.
constexpr void AddKeypad(std::array<KeyCharacters, 256>& layout) {
    for (int digit = 0; digit <= 9; ++digit) SetKey(layout, VK_NUMPAD0 + digit, '0' + digit, kNothing);
    SetKey(layout, VK_DECIMAL, '.', kNothing);
    SetKey(layout, VK_MULTIPLY, '*', '*');
    SetKey(layout, VK_ADD, '+', '+');
    SetKey(layout, VK_SUBTRACT, '-', '-');
    SetKey(layout, VK_DIVIDE, '/', '/');
}

constexpr std::array<KeyCharacters, 256> BuildUsLayout() {
    std::array<KeyCharacters, 256> layout{};
    AddLettersAndDigits(layout);
    AddPunctuation(layout);
    AddEditingKeys(layout);
    AddKeypad(layout);
    return layout;
}

constexpr std::array<KeyCharacters, 256> kUsLayout = BuildUsLayout();

bool IsLetter(std::uint8_t virtualKey) { return virtualKey >= 'A' && virtualKey <= 'Z'; }

}  // namespace

std::optional<std::uint8_t> VirtualKeyToChar(std::uint8_t virtualKey, const std::bitset<256>& keysDown, bool capsLock) {
    bool shift = keysDown[VK_SHIFT];
    bool control = keysDown[VK_CONTROL];
    // Alt alone leaves the character alone; with control it is AltGr, which the US layout
    // does not use.
    if (control && keysDown[VK_MENU]) return std::nullopt;
    // Caps lock works like shift on letters, and only on their plain and shifted forms.
    if (capsLock && !control && IsLetter(virtualKey)) shift = !shift;
    const KeyCharacters& key = kUsLayout[virtualKey];
    std::int16_t typed = control ? (shift ? key.shiftControl : key.control) : (shift ? key.shift : key.plain);
    if (typed == kNothing) return std::nullopt;
    return static_cast<std::uint8_t>(typed);
}

}  // namespace bm::host
