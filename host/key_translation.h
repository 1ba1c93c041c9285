#pragma once
#include <bitset>
#include <cstdint>
#include <optional>

namespace bm::host {

// The character a virtual key types on a US keyboard with the given keys held (shift from
// VK_SHIFT's bit) and caps lock state; nothing for keys that type no single character.
std::optional<std::uint8_t> VirtualKeyToChar(std::uint8_t virtualKey, const std::bitset<256>& keysDown, bool capsLock);

}  // namespace bm::host
