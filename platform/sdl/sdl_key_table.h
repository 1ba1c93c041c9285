#pragma once
#include <cstdint>
#include <functional>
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

// The virtual-key code a key message carries for the key at an SDL scancode to which the keyboard
// layout gives the SDL keycode (what the key types unshifted). Letter keys carry the letter the
// layout puts on them, as on Windows: on a German layout the key at the US Y position is VK_Z.
// Every other key goes by position, except that a key at a US letter position that types no
// letter (the French comma, where US keyboards have M) is the US key typing that character, so
// that no letter's code comes from two keys; failing that, by position.
std::uint8_t KeyVirtualKey(int sdlScancode, std::int32_t sdlKeycode);

// The first SDL scancode whose key messages carry the virtual-key code under the layout that
// keycodeAt describes (scancode -> keycode); SDL_SCANCODE_UNKNOWN (0) for none.
int LayoutScancode(std::uint8_t virtualKey, const std::function<std::int32_t(int)>& keycodeAt);

}  // namespace bm::platform
