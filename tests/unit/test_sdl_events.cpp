/*
 * Checks how single SDL events become the host's WindowMessage, with no window and no running SDL.
 * The builders fill in a zeroed SDL_Event, Translate hands it to TranslateEvent for window 7, and
 * the answer is compared with a message put together by one of the helpers below. An empty
 * optional means that the event yields nothing for the host.
 */
#include "platform/sdl/sdl_event_translation.h"

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace bm::platform {
namespace {

// Neither id is 0, the value in a zeroed SDL_Event, so an event whose windowID was never filled in
// cannot pass for one of ours.
constexpr std::uint32_t kOurWindow = 7;
constexpr std::uint32_t kOtherWindow = 8;

// keysym.sym stays 0, which is SDLK_UNKNOWN, so the key is judged by its position. A test that
// wants the letter of a layout sets sym afterwards.
SDL_Event KeyEvent(std::uint32_t type, SDL_Scancode scancode, bool repeat = false, std::uint32_t window = kOurWindow) {
    SDL_Event event{};
    event.key.type = type;
    event.key.windowID = window;
    // Whatever is not SDL_KEYDOWN counts as released, so type has to be one of the two key types.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    return event;
}

// What data1 and data2 hold depends on the event: a position for MOVED, a size for SIZE_CHANGED.
// The other events leave them 0.
SDL_Event WindowEvent(SDL_WindowEventID what, std::int32_t data1 = 0, std::int32_t data2 = 0,
                      std::uint32_t window = kOurWindow) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event MotionEvent(std::int32_t x, std::int32_t y, std::uint32_t window = kOurWindow) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event ButtonEvent(std::uint32_t type, std::uint8_t button, std::uint32_t window = kOurWindow) {
    SDL_Event event{};
    event.button.type = type;
    event.button.windowID = window;
    event.button.button = button;
    event.button.x = 55;  // the host uses its stored position, never the button's own
    event.button.y = 66;
    return event;
}

// The default mapping leaves coordinates as they are: (12, 34) stays (12, 34). Only the test of
// the scaled frame passes its own.
std::optional<WindowMessage> Translate(const SDL_Event& event, const CoordinateMapping& mapping = {}) {
    return TranslateEvent(event, kOurWindow, mapping);
}

WindowMessage Message(MessageKind kind) { return WindowMessage{kind}; }

// wasDown is expected true only for an auto-repeated press; releases are expected with false.
WindowMessage KeyMessage(MessageKind kind, std::uint8_t key, bool wasDown = false) {
    WindowMessage message{kind};
    message.key = key;
    message.wasDown = wasDown;
    return message;
}

WindowMessage PointMessage(MessageKind kind, std::int32_t x, std::int32_t y) {
    WindowMessage message{kind};
    message.x = x;
    message.y = y;
    return message;
}

// The number is the host's, counted from 0, and not one of the SDL_BUTTON_ values.
WindowMessage ButtonMessage(MessageKind kind, int button) {
    WindowMessage message{kind};
    message.button = button;
    return message;
}

WindowMessage SizeMessage(bool minimized) {
    WindowMessage message{MessageKind::Size};
    message.minimized = minimized;
    return message;
}

TEST(SdlEventTranslation, KeyDownCarriesTheVirtualKey) {
    EXPECT_EQ(Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT)), KeyMessage(MessageKind::KeyDown, VK_LEFT));
    // Left and right modifiers share one code, so the right Shift key gives VK_SHIFT and not
    // VK_RSHIFT.
    EXPECT_EQ(Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT)), KeyMessage(MessageKind::KeyDown, VK_SHIFT));
}

TEST(SdlEventTranslation, LetterKeysCarryTheLetterOfTheLayout) {
    // A German layout: Z where US keyboards have Y, o umlaut where they have the semicolon.
    SDL_Event z = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Y);
    // Position says Y and the keycode says z: the letter wins. It arrives as 'Z', since the
    // virtual key of a letter is its capital.
    z.key.keysym.sym = SDLK_z;
    EXPECT_EQ(Translate(z), KeyMessage(MessageKind::KeyDown, 'Z'));
    SDL_Event umlaut = KeyEvent(SDL_KEYUP, SDL_SCANCODE_SEMICOLON);
    // 0xF6 lies outside a to z, so the position decides and the US semicolon key gives VK_OEM_1.
    // Sending a release shows that both directions choose the code in the same way; otherwise a
    // key could go down under one code and up under another.
    umlaut.key.keysym.sym = 0xF6;
    EXPECT_EQ(Translate(umlaut), KeyMessage(MessageKind::KeyUp, VK_OEM_1));
}

TEST(SdlEventTranslation, AutoRepeatIsAKeyDownOfAKeyAlreadyDown) {
    EXPECT_EQ(Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, true)), KeyMessage(MessageKind::KeyDown, 'A', true));
}

TEST(SdlEventTranslation, KeyUpCarriesTheVirtualKey) {
    EXPECT_EQ(Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)), KeyMessage(MessageKind::KeyUp, VK_ESCAPE));
}

// One SDL event has to become two messages, but TranslateEvent returns at most one. The right Alt
// key is therefore recognised by IsRightAltKey, and WithAltGrControl puts the Control message in
// front of the translated one. Control comes first on release too; the order is not mirrored.
TEST(SdlEventTranslation, AltGrComesAsControlThenAltBothWays) {
    EXPECT_TRUE(IsRightAltKey(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT)));
    EXPECT_TRUE(IsRightAltKey(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RALT)));
    EXPECT_FALSE(IsRightAltKey(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT)));
    // SDL_Event is a union, so the type has to be checked before the scancode means anything.
    EXPECT_FALSE(IsRightAltKey(MotionEvent(1, 2)));
    for (MessageKind kind : {MessageKind::KeyDown, MessageKind::KeyUp}) {
        const std::optional<WindowMessage> alt = Translate(KeyEvent(kind == MessageKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP,
                                                                    SDL_SCANCODE_RALT));
        ASSERT_TRUE(alt);
        EXPECT_EQ(WithAltGrControl(*alt),
                  (std::vector<WindowMessage>{KeyMessage(kind, VK_CONTROL), KeyMessage(kind, VK_MENU)}));
    }
}

TEST(SdlEventTranslation, KeysWithoutAVirtualKeyAreDropped) {
    // Both scancodes have virtual key 0 in the key table, and code 0 must end as no message
    // instead of a message with key 0.
    EXPECT_FALSE(Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_MUTE)));
    EXPECT_FALSE(Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_UNKNOWN)));
}

TEST(SdlEventTranslation, MouseMotionIsInClientCoordinates) {
    EXPECT_EQ(Translate(MotionEvent(12, 34)), PointMessage(MessageKind::MouseMove, 12, 34));
    // Captured, the cursor may be left of or below the window.
    EXPECT_EQ(Translate(MotionEvent(-5, 640)), PointMessage(MessageKind::MouseMove, -5, 640));
}

TEST(SdlEventTranslation, MouseMotionOfAScaledFrameIsMappedToTheClientArea) {
    // A 1920 x 1080 screen shows the frame 1.8 times as large, 240 pixels in from the left.
    CoordinateMapping mapping = LetterboxMapping(1920, 1080);
    // The scale is the smaller of 1920 / 800 = 2.4 and 1080 / 600 = 1.8. The frame is then 1440
    // wide, leaving (1920 - 1440) / 2 = 240 on each side.
    EXPECT_EQ(Translate(MotionEvent(240, 0), mapping), PointMessage(MessageKind::MouseMove, 0, 0));
    // (1679 - 240) / 1.8 = 799.4 and 1079 / 1.8 = 599.4, both rounded down, so the frame's last
    // pixel stays inside 800 x 600.
    EXPECT_EQ(Translate(MotionEvent(1679, 1079), mapping), PointMessage(MessageKind::MouseMove, 799, 599));
    EXPECT_EQ(Translate(MotionEvent(960, 540), mapping), PointMessage(MessageKind::MouseMove, 400, 300));
    // -240 / 1.8 = -133.3 becomes -134: rounding goes down, not towards zero. Otherwise the bar's
    // pixel next to the frame, -1 / 1.8 = -0.6, would land on column 0.
    EXPECT_EQ(Translate(MotionEvent(0, 0), mapping), PointMessage(MessageKind::MouseMove, -134, 0));
}

TEST(SdlEventTranslation, ButtonsAreNumberedLeftRightMiddle) {
    EXPECT_EQ(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)), ButtonMessage(MessageKind::ButtonDown, 0));
    // SDL counts left 1, middle 2, right 3, so subtracting one is not enough: right 3 becomes 1
    // while middle stays 2.
    EXPECT_EQ(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT)), ButtonMessage(MessageKind::ButtonDown, 1));
    EXPECT_EQ(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE)), ButtonMessage(MessageKind::ButtonDown, 2));
    EXPECT_EQ(Translate(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)), ButtonMessage(MessageKind::ButtonUp, 0));
    EXPECT_EQ(Translate(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)), ButtonMessage(MessageKind::ButtonUp, 2));
}

TEST(SdlEventTranslation, ExtraButtonsAreIgnored) {
    EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)));
    EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2)));
}

TEST(SdlEventTranslation, FocusChanges) {
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)), Message(MessageKind::SetFocus));
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), Message(MessageKind::KillFocus));
}

TEST(SdlEventTranslation, CloseRequests) {
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE)), Message(MessageKind::Close));
    SDL_Event quit{};
    quit.type = SDL_QUIT;  // a quit signal belongs to no window
    EXPECT_EQ(Translate(quit), Message(MessageKind::Close));
}

TEST(SdlEventTranslation, MinimizeAndRestore) {
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), SizeMessage(true));
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED)), SizeMessage(false));
    // A minimized window may come back maximized or shown as well as restored, so all three events
    // report it as no longer minimized.
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)), SizeMessage(false));
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_SHOWN)), SizeMessage(false));
}

TEST(SdlEventTranslation, MoveGivesTheClientAreasScreenPosition) {
    EXPECT_EQ(Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 300, -20)), PointMessage(MessageKind::Move, 300, -20));
}

// For our own window each of these events would give a message, so the foreign id alone makes them
// vanish.
TEST(SdlEventTranslation, EventsOfOtherWindowsAreIgnored) {
    EXPECT_FALSE(Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, false, kOtherWindow)));
    EXPECT_FALSE(Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, false, kOtherWindow)));
    EXPECT_FALSE(Translate(MotionEvent(1, 1, kOtherWindow)));
    EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kOtherWindow)));
    EXPECT_FALSE(Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, kOtherWindow)));
    EXPECT_FALSE(Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, kOtherWindow)));
}

TEST(SdlEventTranslation, OtherKindsOfEventsAreIgnored) {
    // A Size message tells only whether the window is minimized, so a new width and height produce
    // none.
    EXPECT_FALSE(Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768)));
    EXPECT_FALSE(Translate(WindowEvent(SDL_WINDOWEVENT_EXPOSED)));
    EXPECT_FALSE(Translate(WindowEvent(SDL_WINDOWEVENT_ENTER)));
    // The wheel and text events carry our window id, so it is their type that drops them.
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = kOurWindow;
    EXPECT_FALSE(Translate(wheel));
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = kOurWindow;
    EXPECT_FALSE(Translate(text));
}

}  // namespace
}  // namespace bm::platform
