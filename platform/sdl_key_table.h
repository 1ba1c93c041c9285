#pragma once
#include <cstdint>

namespace bm::platform {

// The Windows virtual-key code of the key at an SDL scancode's position, as a US keyboard names
// it (so a key types the same VK code whatever layout the desktop uses); 0 for keys without one
// and for numbers that are no scancode.
std::uint8_t ScancodeToVirtualKey(int sdlScancode);

}  // namespace bm::platform
