/*
 * Runs the SDL window system on a real SDL with its headless video driver, and with virtual
 * joysticks as devices. Most tests make a GameWindow, drain it, push raw events that carry its
 * window id into SDL's queue and read them back through nextMessage. The queue, the modifier state
 * and the started subsystems belong to the whole process, so a test has to clear or restore what
 * it touches there. The last cases need no window: they check the axis scale and the pixel depths.
 */
#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/virtual_keys.h"
#include "scoped_environment.h"

namespace bm::platform {
namespace {

// SDL's headless video driver: one 1024 x 768 display, windows without a screen.
class SdlWindowSystemTest : public testing::Test {
protected:
    // system_ has its initializer run before this body, so MakeSdlWindowSystem must not start
    // SDL's video yet; the driver name would come too late.
    SdlWindowSystemTest() { env_.set("SDL_VIDEODRIVER", "dummy"); }

    // The pointer is borrowed: the GameWindow destroys the SDL window, so it must not be used
    // after window.reset().
    SDL_Window* SdlWindowOf(GameWindow& window) { return static_cast<SDL_Window*>(window.nativeHandle()); }

    // Takes what window creation queued, so that a test sees only its own events.
    void Drain(GameWindow& window) {
        // The limit of 100 keeps a window that never runs out of messages from hanging the test.
        for (int i = 0; i < 100 && window.nextMessage(); ++i) {
        }
    }

    void PushKey(std::uint32_t type, SDL_Scancode scancode, std::uint32_t windowId) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = windowId;
        event.key.keysym.scancode = scancode;
        // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
        // error. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // x and y are SDL's window coordinates, before the letterbox is taken out.
    void PushMotion(std::int32_t x, std::int32_t y, std::uint32_t windowId) {
        SDL_Event event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // Declared before system_, so it is destroyed after it and the driver setting lasts as long as
    // the window system does.
    test::ScopedEnvironment env_;
    std::unique_ptr<WindowSystem> system_ = MakeSdlWindowSystem();
};

TEST_F(SdlWindowSystemTest, ReportsTheDesktopMode) {
    std::optional<DisplayMode> mode = system_->desktopMode();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->width, 1024);
    EXPECT_EQ(mode->height, 768);
    // The storage size counts, with the unused byte: 32, not the 24 bits of colour.
    EXPECT_EQ(mode->bitsPerPixel, 32);  // XRGB8888
}

TEST_F(SdlWindowSystemTest, WindowedIsACentredResizableWindowTitledBrightMine) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    SDL_Window* sdlWindow = SdlWindowOf(*window);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Bright Mine");
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(x, (1024 - 800) / 2);
    EXPECT_EQ(y, (768 - 600) / 2);
    std::uint32_t flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit as well, so the check rules out both kinds
    // of full screen.
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
}

TEST_F(SdlWindowSystemTest, CursorScreenSaverAndTextInputAreOffWhileTheWindowExists) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Cursor and screen saver are settings of SDL as a whole, so the window has to undo them when
    // it goes. system_ still keeps the video subsystem running, so they can be asked for
    // afterwards.
    window.reset();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlWindowSystemTest, FullScreenCoversTheDesktopInItsOwnMode) {
    auto window = system_->createWindow(true);
    ASSERT_TRUE(window);
    SDL_Window* sdlWindow = SdlWindowOf(*window);
    // The flag has more than one bit and shares one with plain SDL_WINDOW_FULLSCREEN. Only
    // comparing the masked value with the whole flag tells the two apart; a test for nonzero would
    // accept either.
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Drain(*window);
    // 1024 x 768 shows the frame 1.28 times as large; the screen's centre is the client's.
    PushMotion(512, 384, SDL_GetWindowID(sdlWindow));
    std::optional<WindowMessage> message = window->nextMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, MessageKind::MouseMove);
    // 512 / 1.28 = 400 and 384 / 1.28 = 300. The screen has the frame's 4:3 shape, so no bar is
    // subtracted.
    EXPECT_EQ(message->x, 400);
    EXPECT_EQ(message->y, 300);
}

// A window made larger by its user or a window manager shows the frame scaled to its new size,
// and the mouse follows the same letterbox.
TEST_F(SdlWindowSystemTest, MotionFollowsTheSizeTheWindowWasGiven) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    SDL_Window* sdlWindow = SdlWindowOf(*window);
    SDL_SetWindowSize(sdlWindow, 1000, 600);  // 800 x 600 between bars of 100 pixels
    // This also takes away the events of the resize. The new size has to count for the mapping
    // even though no message tells of it.
    Drain(*window);
    PushMotion(100, 0, SDL_GetWindowID(sdlWindow));
    PushMotion(899, 599, SDL_GetWindowID(sdlWindow));
    // One pixel inside the left bar: 99 - 100 = -1. The position is neither clamped to the frame
    // nor dropped.
    PushMotion(99, 300, SDL_GetWindowID(sdlWindow));
    const std::pair<int, int> expected[] = {{0, 0}, {799, 599}, {-1, 300}};
    for (const auto& [x, y] : expected) {
        std::optional<WindowMessage> message = window->nextMessage();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, MessageKind::MouseMove);
        EXPECT_EQ(message->x, x);
        EXPECT_EQ(message->y, y);
    }
}

TEST_F(SdlWindowSystemTest, AltEnterAndF11AskForTheSwitchAndNeverReachTheScripts) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    Drain(*window);
    const std::uint32_t id = SDL_GetWindowID(SdlWindowOf(*window));
    // Unlike PushKey, this sets the modifiers and the repeat flag, which decide whether a key asks
    // for the switch.
    auto push = [id](std::uint32_t type, SDL_Scancode code, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event event{};
        event.key.type = type;
        event.key.windowID = id;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    };
    push(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE);
    push(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, 1);  // held: one switch only
    push(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE);
    push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    // This release carries no Alt, so its modifiers cannot tell whose it is. The window has to
    // remember that the press was taken for the switch, or the scripts would get a release without
    // its press.
    push(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE);  // Alt let go first: still the switch's
    push(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE);  // Enter alone is the scripts'
    std::vector<MessageKind> kinds;
    while (auto message = window->nextMessage()) kinds.push_back(message->kind);
    // Six events give three messages: the first F11 press, the Enter press with Alt, and the Enter
    // press alone.
    EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::ToggleFullScreen, MessageKind::ToggleFullScreen,
                                               MessageKind::KeyDown}));
}

TEST_F(SdlWindowSystemTest, SwitchingToFullScreenKeepsTheDisplayModeAndComesBackToTheWindow) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    SDL_Window* sdlWindow = SdlWindowOf(*window);
    window->setFullScreen(true);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DisplayMode mode{};
    // Asked while full screen is on: the display must still run at 1024 x 768 and not at the
    // frame's 800 x 600.
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &mode), 0);
    EXPECT_EQ((std::pair{mode.w, mode.h}), (std::pair{1024, 768}));
    window->setFullScreen(false);
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    // Leaving full screen must bring back the earlier size, not leave a window as large as the
    // desktop.
    EXPECT_EQ((std::pair{width, height}), (std::pair{800, 600}));
}

TEST_F(SdlWindowSystemTest, AnEmptyQueueGivesNothing) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    Drain(*window);
    // nextMessage returns at once when there is nothing, and an empty answer can be followed by
    // another call.
    EXPECT_FALSE(window->nextMessage());
    EXPECT_FALSE(window->nextMessage());
}

TEST_F(SdlWindowSystemTest, QueuedEventsComeBackTranslatedAndOtherWindowsAreSkipped) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    Drain(*window);
    std::uint32_t id = SDL_GetWindowID(SdlWindowOf(*window));
    // An id that is not the window's, so this event must be passed over.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, id + 100);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_VOLUMEUP, id);  // no virtual key
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, id);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, id);
    // One call steps over the two events that give nothing and returns the third. If it came back
    // empty for a skipped event, a loop that reads until empty would stop with messages still
    // queued.
    std::optional<WindowMessage> down = window->nextMessage();
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, MessageKind::KeyDown);
    EXPECT_EQ(down->key, 'A');
    std::optional<WindowMessage> up = window->nextMessage();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, MessageKind::KeyUp);
    EXPECT_EQ(up->key, 'A');
    EXPECT_FALSE(window->nextMessage());
}

TEST_F(SdlWindowSystemTest, WaitMessageLeavesTheMessageForNextMessage) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    Drain(*window);
    std::uint32_t id = SDL_GetWindowID(SdlWindowOf(*window));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, id + 100);  // not ours: the wait goes on past it
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, id);
    // Nothing more is pushed, so a wait that overlooked the queued release would hang here.
    window->waitMessage();
    window->waitMessage();  // a message is waiting already: returns at once, loses nothing
    std::optional<WindowMessage> message = window->nextMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, MessageKind::KeyUp);
    EXPECT_EQ(message->key, VK_ESCAPE);
    EXPECT_FALSE(window->nextMessage());
}

TEST_F(SdlWindowSystemTest, WindowsCanBeMadeAgainAfterBeingDestroyed) {
    std::uint32_t previousId = 0;
    for (int run = 0; run < 4; ++run) {
        // Runs 0 and 2 are windowed, 1 and 3 full screen, so both kinds are made after the other.
        auto window = system_->createWindow(run % 2 == 1);
        ASSERT_TRUE(window) << "run " << run;
        std::uint32_t id = SDL_GetWindowID(SdlWindowOf(*window));
        // With a new id, events still queued for the old window cannot be taken for the new one's.
        EXPECT_NE(id, previousId);
        window.reset();
        EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
        previousId = id;
    }
}

TEST_F(SdlWindowSystemTest, AWindowOutlivingItsSystemKeepsSdlRunning) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    Drain(*window);
    // The system goes first here. The window has to hold its own claim on SDL's video, which may
    // stop only when the last of the two is gone, as the final check shows.
    system_.reset();
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDL_GetWindowID(SdlWindowOf(*window)));
    std::optional<WindowMessage> message = window->nextMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->key, VK_SPACE);
    window.reset();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

TEST_F(SdlWindowSystemTest, CapsLockFollowsSdlsModifierState) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    SDL_SetModState(KMOD_NONE);
    EXPECT_FALSE(window->capsLockOn());
    SDL_SetModState(KMOD_CAPS);
    EXPECT_TRUE(window->capsLockOn());
    // The modifier state outlasts the window, so a Caps Lock left on could show up in a later
    // test.
    SDL_SetModState(KMOD_NONE);
}

TEST_F(SdlWindowSystemTest, TheCursorGoesWhereItIsPut) {
    auto window = system_->createWindow(false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->mousePresent());
    // Setting and reading must use the same coordinates; if one meant the screen and the other the
    // client area, the window's position would be added or lost.
    window->setCursorPosition(123, 456);
    std::int32_t x = 0, y = 0;
    window->cursorPosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
}

TEST(SdlWindowSystem, WithoutAVideoDriverThereIsNoDesktopAndNoWindow) {
    test::ScopedEnvironment env;
    // No driver has this name, so starting video fails. The system object is still made, and the
    // failure shows as an empty result from each call.
    env.set("SDL_VIDEODRIVER", "no-such-driver");
    auto system = MakeSdlWindowSystem();
    EXPECT_FALSE(system->desktopMode());
    EXPECT_FALSE(system->createWindow(false));
    EXPECT_FALSE(system->createWindow(true));
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

// A virtual joystick stands in for a device: SDL reads it like any other.
class SdlJoystickTest : public SdlWindowSystemTest {
protected:
    void SetUp() override {
        // The machine may have joysticks of its own, so the tests count from this number instead
        // of from zero.
        before_ = system_->joystickCount();  // starts the joystick subsystem
        // Two axes, five buttons and no hats: one axis fewer and one button more than the host's
        // position has room for.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 5, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        // SDL counts how often a device is opened, so this handle, which sets the axes and
        // buttons, needs a close of its own besides the one for openJoystick.
        control_ = SDL_JoystickOpen(index_);
        ASSERT_NE(control_, nullptr) << SDL_GetError();
    }
    // gtest calls this even when an ASSERT in SetUp failed, hence the checks for a null handle and
    // a negative index.
    void TearDown() override {
        if (control_) SDL_JoystickClose(control_);
        if (attached_ && index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    void Detach() {
        SDL_JoystickDetachVirtual(index_);
        // Keeps TearDown from detaching a second time, when the index may belong to another device
        // or to none.
        attached_ = false;
    }

    unsigned before_ = 0;
    int index_ = -1;
    bool attached_ = true;
    SDL_Joystick* control_ = nullptr;
};

TEST_F(SdlJoystickTest, AnAttachedDeviceIsCountedAndOpened) {
    EXPECT_EQ(system_->joystickCount(), before_ + 1);
    EXPECT_TRUE(system_->openJoystick(static_cast<unsigned>(index_)));
    // With before_ + 1 devices the valid indexes are 0 to before_, so this is the first one
    // without a device.
    EXPECT_FALSE(system_->openJoystick(before_ + 1));
}

TEST_F(SdlJoystickTest, AxesAndButtonsAreReportedOnTheHostsScale) {
    auto joystick = system_->openJoystick(static_cast<unsigned>(index_));
    ASSERT_TRUE(joystick);
    JoystickCaps caps = joystick->caps();
    EXPECT_EQ(caps.xMin, 0u);
    EXPECT_EQ(caps.xMax, 65535u);
    EXPECT_EQ(caps.yMin, 0u);
    EXPECT_EQ(caps.yMax, 65535u);
    EXPECT_EQ(caps.zMin, 0u);
    // The device has no third axis, yet z gets the full range like the others.
    EXPECT_EQ(caps.zMax, 65535u);

    SDL_JoystickSetVirtualAxis(control_, 0, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(control_, 1, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualButton(control_, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(control_, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(control_, 4, SDL_PRESSED);  // a fifth button is not reported
    // SDL passes on the values set above only at its next joystick update. The test asks for none,
    // so position() has to see to it.
    std::optional<JoystickPosition> position = joystick->position();
    ASSERT_TRUE(position);
    EXPECT_EQ(position->x, 0u);
    EXPECT_EQ(position->y, 65535u);
    // This is 65535 / 2 rounded down, one less than the 32768 that AxisToUnsigned gives for an
    // axis at 0.
    EXPECT_EQ(position->z, 32767u);  // no third axis: centred
    // Buttons 0 and 3 set bits 1 and 8, together 9. Button 4 would add 16.
    EXPECT_EQ(position->buttons, 0b1001u);
}

TEST_F(SdlJoystickTest, AnUnpluggedDeviceReportsNothing) {
    auto joystick = system_->openJoystick(static_cast<unsigned>(index_));
    ASSERT_TRUE(joystick);
    ASSERT_TRUE(joystick->position());
    SDL_JoystickClose(control_);
    // Cleared so that TearDown does not close the handle twice.
    control_ = nullptr;
    Detach();
    // The joystick opened through the system is still held here; it has to notice that its device
    // is gone and must not go on giving the last position.
    EXPECT_FALSE(joystick->position());
}

TEST(SdlJoystickAxis, SdlRangeMapsOntoZeroTo65535) {
    // The value is moved up by 32768: -32768 becomes 0, -1 becomes 32767 and 32767 becomes 65535.
    EXPECT_EQ(AxisToUnsigned(-32768), 0u);
    EXPECT_EQ(AxisToUnsigned(-1), 32767u);
    EXPECT_EQ(AxisToUnsigned(0), 32768u);
    EXPECT_EQ(AxisToUnsigned(32767), 65535u);
}

struct DepthCase {
    const char* what;
    std::uint32_t format;
    int bits;
};

// gtest finds this through the namespace of DepthCase and prints the name; without it a failed
// case would show the struct's raw bytes.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.what; }

class DisplayDepth : public testing::TestWithParam<DepthCase> {};

// Unused bits count: xrgb1555 has 15 bits of colour but takes 16. index4 puts two pixels in a
// byte, so whole bytes times 8 would not give its 4. Unknown and planar formats have no single
// pixel size and give 0.
TEST_P(DisplayDepth, IsTheStorageSizeOfAPixel) {
    EXPECT_EQ(DisplayBitsPerPixel(GetParam().format), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayDepth,
                         testing::Values(DepthCase{"xrgb8888", SDL_PIXELFORMAT_RGB888, 32},
                                         DepthCase{"argb8888", SDL_PIXELFORMAT_ARGB8888, 32},
                                         DepthCase{"xbgr8888", SDL_PIXELFORMAT_BGR888, 32},
                                         DepthCase{"argb2101010", SDL_PIXELFORMAT_ARGB2101010, 32},
                                         DepthCase{"rgb24", SDL_PIXELFORMAT_RGB24, 24},
                                         DepthCase{"rgb565", SDL_PIXELFORMAT_RGB565, 16},
                                         DepthCase{"xrgb1555", SDL_PIXELFORMAT_RGB555, 16},
                                         DepthCase{"index8", SDL_PIXELFORMAT_INDEX8, 8},
                                         DepthCase{"index4", SDL_PIXELFORMAT_INDEX4LSB, 4},
                                         DepthCase{"unknown", SDL_PIXELFORMAT_UNKNOWN, 0},
                                         DepthCase{"planar_yv12", SDL_PIXELFORMAT_YV12, 0}));

}  // namespace
}  // namespace bm::platform
