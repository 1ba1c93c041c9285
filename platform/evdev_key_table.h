#pragma once
#include <cstdint>

namespace bm::platform {

// The Windows virtual-key code of the key at a Linux input-event key code's position, as a US
// keyboard names it (the same positions the game window's scancode table uses); 0 for keys
// without one. Toolkits on X11 and Wayland report this code plus 8 as the hardware keycode.
std::uint8_t EvdevKeyToVirtualKey(unsigned evdevCode);

}  // namespace bm::platform
