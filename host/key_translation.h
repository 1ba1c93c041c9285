#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

namespace bm::host {

// What the key at a virtual key's position types in a keyboard layout, with shift and AltGr held
// or not, as a Latin-1 code; nothing for no character. Asked only for letter, digit and
// punctuation keys, the keys a layout gives characters of its own.
using LayoutCharacter = std::function<std::optional<std::uint8_t>(std::uint8_t virtualKey, bool shift, bool altGr)>;

// The US layout, for when no window tells the layout in use.
std::optional<std::uint8_t> UsLayoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr);

// The character a virtual key types in the layout with the given keys held (shift, control and
// alt from their bits; control with alt is AltGr) and caps lock state; nothing for keys that type
// no single character. Editing and keypad keys type the same in every layout.
std::optional<std::uint8_t> VirtualKeyToChar(std::uint8_t virtualKey, const std::bitset<256>& keysDown, bool capsLock,
                                             const LayoutCharacter& layout);

}  // namespace bm::host
