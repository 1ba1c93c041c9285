#pragma once
#include <cstdint>

namespace bm::platform {

// The Windows virtual-key code of the key at an SDL scancode's position, as a US keyboard names
// it (so a key types the same VK code whatever layout the desktop uses); 0 for keys without one
// and for numbers that are no scancode.
std::uint8_t ScancodeToVirtualKey(int sdlScancode);

// The first SDL scancode whose key has the virtual-key code; SDL_SCANCODE_UNKNOWN (0) for none.
int VirtualKeyToScancode(std::uint8_t virtualKey);

}  // namespace bm::platform
