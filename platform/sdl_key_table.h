#pragma once
#include <cstdint>
#include <string>

namespace bm::platform {

// The Windows virtual-key code of the key at an SDL scancode's position, as a US keyboard names
// it (so a key types the same VK code whatever layout the desktop uses); 0 for keys without one
// and for numbers that are no scancode.
std::uint8_t ScancodeToVirtualKey(int sdlScancode);

// SDL's name of the first scancode that types this virtual key ("Left", "Space", "A"); empty
// when no scancode does.
std::string VirtualKeyName(std::uint8_t virtualKey);

// The first SDL scancode whose key has the virtual-key code; SDL_SCANCODE_UNKNOWN (0) for none.
int VirtualKeyToScancode(std::uint8_t virtualKey);

}  // namespace bm::platform
