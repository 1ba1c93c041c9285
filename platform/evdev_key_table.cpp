/*
 * Translates Linux key codes to Windows virtual-key codes through an array indexed by the Linux
 * code. BuildTable fills it at compile time from three sources: runs of characters, runs of
 * function keys and the single pairs in kKeys. EvdevKeyToVirtualKey then needs only a bounds check
 * and one read.
 */
#include "platform/evdev_key_table.h"

#include <linux/input-event-codes.h>

#include <array>

#include "platform/virtual_keys.h"

namespace bm::platform {

namespace {

// KEY_F24 is the highest code entered. Adding a key with a higher one needs a larger table, or
// BuildTable no longer compiles as a constant.
constexpr unsigned kTableSize = KEY_F24 + 1;

struct EvdevKey {
    unsigned code;
    std::uint8_t virtualKey;
};

// Keys whose codes follow no common run. Left and right Shift, Control and Alt share one virtual
// key, as do the two Enter keys, so the mapping cannot be reversed.
constexpr EvdevKey kKeys[] = {
    {KEY_ESC, VK_ESCAPE}, {KEY_MINUS, VK_OEM_MINUS}, {KEY_EQUAL, VK_OEM_PLUS}, {KEY_BACKSPACE, VK_BACK},
    {KEY_TAB, VK_TAB}, {KEY_LEFTBRACE, VK_OEM_4}, {KEY_RIGHTBRACE, VK_OEM_6}, {KEY_ENTER, VK_RETURN},
    {KEY_LEFTCTRL, VK_CONTROL}, {KEY_SEMICOLON, VK_OEM_1}, {KEY_APOSTROPHE, VK_OEM_7}, {KEY_GRAVE, VK_OEM_3},
    {KEY_LEFTSHIFT, VK_SHIFT}, {KEY_BACKSLASH, VK_OEM_5}, {KEY_COMMA, VK_OEM_COMMA}, {KEY_DOT, VK_OEM_PERIOD},
    {KEY_SLASH, VK_OEM_2}, {KEY_RIGHTSHIFT, VK_SHIFT}, {KEY_KPASTERISK, VK_MULTIPLY}, {KEY_LEFTALT, VK_MENU},
    {KEY_SPACE, VK_SPACE}, {KEY_CAPSLOCK, VK_CAPITAL}, {KEY_NUMLOCK, VK_NUMLOCK}, {KEY_SCROLLLOCK, VK_SCROLL},
    {KEY_KP7, VK_NUMPAD0 + 7}, {KEY_KP8, VK_NUMPAD0 + 8}, {KEY_KP9, VK_NUMPAD0 + 9}, {KEY_KPMINUS, VK_SUBTRACT},
    {KEY_KP4, VK_NUMPAD0 + 4}, {KEY_KP5, VK_NUMPAD0 + 5}, {KEY_KP6, VK_NUMPAD0 + 6}, {KEY_KPPLUS, VK_ADD},
    {KEY_KP1, VK_NUMPAD0 + 1}, {KEY_KP2, VK_NUMPAD0 + 2}, {KEY_KP3, VK_NUMPAD0 + 3}, {KEY_KP0, VK_NUMPAD0},
    {KEY_KPDOT, VK_DECIMAL}, {KEY_102ND, VK_OEM_102}, {KEY_F11, VK_F1 + 10}, {KEY_F12, VK_F1 + 11},
    {KEY_KPENTER, VK_RETURN}, {KEY_RIGHTCTRL, VK_CONTROL}, {KEY_KPSLASH, VK_DIVIDE}, {KEY_SYSRQ, VK_SNAPSHOT},
    {KEY_RIGHTALT, VK_MENU}, {KEY_HOME, VK_HOME}, {KEY_UP, VK_UP}, {KEY_PAGEUP, VK_PRIOR}, {KEY_LEFT, VK_LEFT},
    {KEY_RIGHT, VK_RIGHT}, {KEY_END, VK_END}, {KEY_DOWN, VK_DOWN}, {KEY_PAGEDOWN, VK_NEXT},
    {KEY_INSERT, VK_INSERT}, {KEY_DELETE, VK_DELETE}, {KEY_PAUSE, VK_PAUSE}, {KEY_LEFTMETA, VK_LWIN},
    {KEY_RIGHTMETA, VK_RWIN}, {KEY_COMPOSE, VK_APPS},
};

// The letter rows as the keyboard lays them out; evdev numbers each row's keys consecutively.
constexpr void FillRow(std::array<std::uint8_t, kTableSize>& table, unsigned firstCode, const char* letters) {
    // Virtual-key codes of digits and capital letters equal their ASCII codes, so the character is
    // stored as it is. In the row from KEY_Q, 'E' has index 2 and lands on KEY_Q + 2, which is
    // KEY_E.
    for (unsigned i = 0; letters[i] != '\0'; ++i) table[firstCode + i] = static_cast<std::uint8_t>(letters[i]);
}

constexpr std::array<std::uint8_t, kTableSize> BuildTable() {
    std::array<std::uint8_t, kTableSize> table{};
    // Zero comes last because KEY_0 follows KEY_9.
    FillRow(table, KEY_1, "1234567890");
    FillRow(table, KEY_Q, "QWERTYUIOP");
    FillRow(table, KEY_A, "ASDFGHJKL");
    FillRow(table, KEY_Z, "ZXCVBNM");
    // Stops at F10: the codes of F11 and F12 do not follow on, so kKeys lists them.
    for (unsigned i = 0; i < 10; ++i) table[KEY_F1 + i] = static_cast<std::uint8_t>(VK_F1 + i);
    // VK_F1 + 12 is F13; the last turn fills the table's final slot, KEY_F24.
    for (unsigned i = 0; i < 12; ++i) table[KEY_F13 + i] = static_cast<std::uint8_t>(VK_F1 + 12 + i);
    // Slots that no step fills keep the zero from the initialisation, meaning no virtual key.
    for (const EvdevKey& key : kKeys) table[key.code] = key.virtualKey;
    return table;
}

constexpr std::array<std::uint8_t, kTableSize> kVirtualKeyOfEvdev = BuildTable();

}  // namespace

std::uint8_t EvdevKeyToVirtualKey(unsigned evdevCode) {
    return evdevCode < kTableSize ? kVirtualKeyOfEvdev[evdevCode] : 0;
}

}  // namespace bm::platform
