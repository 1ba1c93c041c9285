/*
 * Finds the Latin-1 character a virtual key types under the current layout. LayoutCharacter
 * locates the scancode that carries the code, turns it into an X keycode through a constant table,
 * asks the server's XKB map for the keysym and narrows that to Latin-1. Without an X11 display or
 * a table entry, SDL's coarser key map answers instead. The right Alt test takes the same XKB
 * route with a fixed keycode.
 */
#include "platform/sdl/sdl_keyboard_layout.h"

#include <SDL_keyboard.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

#include "platform/sdl/sdl_key_table.h"

namespace bm::platform {

namespace {

constexpr unsigned long kUnicodeKeysymBase = 0x01000000;
// Linux input codes of the character keys, by SDL scancode; an X server's keycode is the input
// code plus 8 with the evdev rules every current server uses.
constexpr int kEvdevToXKeycode = 8;

// Sized to end at the highest scancode filled in. Entries left at 0, such as the one for Return,
// mean that the key has no code here.
constexpr std::array<std::uint8_t, SDL_SCANCODE_NONUSBACKSLASH + 1> BuildEvdevCodes() {
    std::array<std::uint8_t, SDL_SCANCODE_NONUSBACKSLASH + 1> codes{};
    // In alphabetical order, not keyboard order, to match SDL's run of letter scancodes.
    constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) codes[SDL_SCANCODE_A + i] = kLetters[i];
    for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_1 + i] = static_cast<std::uint8_t>(2 + i);  // 1 .. 9, 0
    codes[SDL_SCANCODE_MINUS] = 12;
    codes[SDL_SCANCODE_EQUALS] = 13;
    codes[SDL_SCANCODE_LEFTBRACKET] = 26;
    codes[SDL_SCANCODE_RIGHTBRACKET] = 27;
    codes[SDL_SCANCODE_BACKSLASH] = 43;
    codes[SDL_SCANCODE_NONUSHASH] = 43;
    codes[SDL_SCANCODE_SEMICOLON] = 39;
    codes[SDL_SCANCODE_APOSTROPHE] = 40;
    codes[SDL_SCANCODE_GRAVE] = 41;
    codes[SDL_SCANCODE_COMMA] = 51;
    codes[SDL_SCANCODE_PERIOD] = 52;
    codes[SDL_SCANCODE_SLASH] = 53;
    codes[SDL_SCANCODE_SPACE] = 57;
    codes[SDL_SCANCODE_NONUSBACKSLASH] = 86;
    return codes;
}

constexpr auto kEvdevCodes = BuildEvdevCodes();

std::optional<KeyCode> XKeycodeOf(int scancode) {
    // The range tests come first because they guard the index. For the A key the result is 30 + 8
    // = 38.
    if (scancode <= 0 || scancode >= static_cast<int>(kEvdevCodes.size()) || kEvdevCodes[scancode] == 0)
        return std::nullopt;
    return static_cast<KeyCode>(kEvdevCodes[scancode] + kEvdevToXKeycode);
}

Display* X11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the caller's version from this field and refuses the query if it is not set.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// The map is read at every call: a layout switched while the game runs counts at once.
std::optional<unsigned long> XkbKeysym(Display* display, KeyCode keycode, bool shift, bool altGr) {
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
    XkbDescPtr map = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!map) return std::nullopt;
    unsigned int levelThree = XkbKeysymToModifiers(display, XK_ISO_Level3_Shift);
    // Mod5 stands in for AltGr when the server reports no modifier bound to the level 3 shift.
    unsigned int modifiers = (shift ? ShiftMask : 0u) | (altGr ? (levelThree ? levelThree : Mod5Mask) : 0u);
    unsigned int consumed = 0;
    KeySym keysym = NoSymbol;
    // The state is built from the two arguments and the current group alone, so Caps Lock or
    // modifiers really held down do not affect the answer.
    const bool found = XkbTranslateKeyCode(map, keycode, XkbBuildCoreState(modifiers, state.group), &consumed, &keysym);
    // Freed before the result is tested, so both returns below release the map; the keysym is a
    // plain number and outlives it.
    XkbFreeKeyboard(map, 0, True);
    if (!found || keysym == NoSymbol) return std::nullopt;
    return keysym;
}

// 0xF7 is the division sign, in the middle of the lower-case range. 0xFF is left out because its
// capital lies outside Latin-1.
bool IsLatin1Lower(unsigned long code) { return (code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7); }

std::optional<std::uint8_t> FromSdlKeyMap(int scancode, bool shift, bool altGr) {
    if (altGr) return std::nullopt;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    // Drops control codes, and also keys that type no character, whose SDL keycodes lie far above
    // 0xFF.
    if (key <= 0 || key >= 0x100 || (key >= 0x7F && key < 0xA0) || key < 0x20) return std::nullopt;
    const auto code = static_cast<unsigned long>(key);
    // Capitals sit 0x20 below: 0xE9 becomes 0xC9, while a shifted '1' stays '1'.
    return static_cast<std::uint8_t>(shift && IsLatin1Lower(code) ? code - 0x20 : code);
}

// The right Alt key's evdev code.
constexpr KeyCode kRightAltXKeycode = 100 + kEvdevToXKeycode;

}  // namespace

bool RightAltIsAltGr(SDL_Window* window) {
    Display* display = X11DisplayOf(window);
    if (!display) return false;
    const std::optional<unsigned long> keysym = XkbKeysym(display, kRightAltXKeycode, false, false);
    return keysym && (*keysym == XK_ISO_Level3_Shift || *keysym == XK_Mode_switch);
}

std::optional<std::uint8_t> KeysymToLatin1(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<std::uint8_t>(keysym);
    // X also writes characters as this base plus the code point: 0x010000E9 gives 0xE9. The test
    // below keeps out 0x7F to 0x9F, as the direct range does.
    if (keysym >= kUnicodeKeysymBase + 0x20 && keysym <= kUnicodeKeysymBase + 0xFF) {
        const unsigned long code = keysym - kUnicodeKeysymBase;
        if (code < 0x7F || code >= 0xA0) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> LayoutCharacter(SDL_Window* window, std::uint8_t virtualKey, bool shift, bool altGr) {
    // The key whose messages carry this code: for letters, where the layout puts the letter.
    const int scancode = LayoutScancode(virtualKey, [](int at) {
        return static_cast<std::int32_t>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(at)));
    });
    if (scancode == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    Display* display = X11DisplayOf(window);
    // On a French layout 'A' is found at the US Q position, which gives 16 + 8 = 24.
    const std::optional<KeyCode> keycode = XKeycodeOf(scancode);
    // Only a missing display or keycode leads to SDL's map; an XKB lookup that finds nothing gives
    // no character.
    if (!display || !keycode) return FromSdlKeyMap(scancode, shift, altGr);
    const std::optional<unsigned long> keysym = XkbKeysym(display, *keycode, shift, altGr);
    return keysym ? KeysymToLatin1(*keysym) : std::nullopt;
}

}  // namespace bm::platform
