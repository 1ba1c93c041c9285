#pragma once
#include <SDL_video.h>

#include <cstdint>
#include <optional>

namespace bm::platform {

// The Latin-1 code of what the key at the virtual key's position types in the keyboard layout
// the window's display uses, with shift and AltGr held or not. On X11 the server's XKB map and
// current group answer at every level; elsewhere SDL's key map gives the unshifted character and
// shift only changes a letter's case, which is all SDL tells. Nothing for no character, a dead
// key or a character outside Latin-1.
std::optional<std::uint8_t> LayoutCharacter(SDL_Window* window, std::uint8_t virtualKey, bool shift, bool altGr);

// Whether the right Alt key is the AltGr key (ISO level 3 shift or mode switch) in the layout the
// window's display uses now. Only X11 can tell; elsewhere it is taken as plain Alt.
bool RightAltIsAltGr(SDL_Window* window);

// The Latin-1 code a keysym stands for; nothing for function keys, dead keys and characters
// outside Latin-1.
std::optional<std::uint8_t> KeysymToLatin1(unsigned long keysym);

}  // namespace bm::platform
