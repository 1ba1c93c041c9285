#include "host/key_translation.h"

#include <array>

#include "platform/virtual_keys.h"

namespace bm::host {

namespace {

using namespace bm::platform;

constexpr std::int16_t kNothing = -1;

// What a key types on a US keyboard in each state of the modifiers, as the layout's tables
// give it; kNothing where the layout has no character. Other layouts change the plain and
// shifted characters of the letter, digit and punctuation keys only.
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

bool IsLayoutKey(std::uint8_t virtualKey) {
    return IsLetter(virtualKey) || (virtualKey >= '0' && virtualKey <= '9') ||
           (virtualKey >= VK_OEM_1 && virtualKey <= VK_OEM_3) || (virtualKey >= VK_OEM_4 && virtualKey <= VK_OEM_7) ||
           virtualKey == VK_OEM_102;
}

std::optional<std::uint8_t> Typed(std::int16_t character) {
    if (character == kNothing) return std::nullopt;
    return static_cast<std::uint8_t>(character);
}

// Caps lock shifts the keys whose shifted character is the capital of their plain one, which
// takes in the accented letters of the layouts that have them.
bool IsCapitalOf(std::optional<std::uint8_t> plain, std::optional<std::uint8_t> shifted) {
    if (!plain || !shifted) return false;
    const bool lower = (*plain >= 'a' && *plain <= 'z') || (*plain >= 0xE0 && *plain <= 0xFE && *plain != 0xF7);
    return lower && *shifted == *plain - 0x20;
}

// Control with a letter types the letter's control code; on the other keys the codes the US
// layout gives them by position.
std::optional<std::uint8_t> ControlCharacter(std::uint8_t virtualKey, bool shift, const LayoutCharacter& layout) {
    const std::optional<std::uint8_t> plain = layout(virtualKey, false, false);
    if (plain && *plain >= 'a' && *plain <= 'z') return static_cast<std::uint8_t>(*plain - 'a' + 1);
    if (IsLetter(virtualKey)) return std::nullopt;
    const KeyCharacters& key = kUsLayout[virtualKey];
    return Typed(shift ? key.shiftControl : key.control);
}

std::optional<std::uint8_t> LayoutKeyToChar(std::uint8_t virtualKey, bool shift, bool control, bool alt, bool capsLock,
                                            const LayoutCharacter& layout) {
    if (control && alt) return layout(virtualKey, shift, true);
    if (control) return ControlCharacter(virtualKey, shift, layout);
    if (capsLock && IsCapitalOf(layout(virtualKey, false, false), layout(virtualKey, true, false))) shift = !shift;
    return layout(virtualKey, shift, false);
}

}  // namespace

std::optional<std::uint8_t> UsLayoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) {
    if (altGr || !IsLayoutKey(virtualKey)) return std::nullopt;
    const KeyCharacters& key = kUsLayout[virtualKey];
    return Typed(shift ? key.shift : key.plain);
}

std::optional<std::uint8_t> VirtualKeyToChar(std::uint8_t virtualKey, const std::bitset<256>& keysDown, bool capsLock,
                                             const LayoutCharacter& layout) {
    const bool shift = keysDown[VK_SHIFT];
    const bool control = keysDown[VK_CONTROL];
    const bool alt = keysDown[VK_MENU];
    if (IsLayoutKey(virtualKey)) return LayoutKeyToChar(virtualKey, shift, control, alt, capsLock, layout);
    // Alt alone leaves the character alone; AltGr gives these keys nothing.
    if (control && alt) return std::nullopt;
    const KeyCharacters& key = kUsLayout[virtualKey];
    return Typed(control ? (shift ? key.shiftControl : key.control) : (shift ? key.shift : key.plain));
}

}  // namespace bm::host
