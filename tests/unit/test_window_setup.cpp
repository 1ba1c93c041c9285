/*
 * Creates the game window on a fake platform and checks the mode, input state and joystick that
 * the host ends up with. Settings go into the AppHost, and desktop, cursor and joystick state into
 * the fake, before CreateGameWindow reads them. Later tests send messages to the finished window
 * and check that it is raised, or that a mode switch reaches both the settings in memory and the
 * stored ones.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "host/window_messages.h"
#include "host/window_setup.h"
#include "platform/fake/fake_platform.h"

namespace bm::host {
namespace {

// An empty desktop stands for one whose mode cannot be read. windowed tells whether the request
// for a window is granted.
struct DesktopCase {
    std::optional<platform::DisplayMode> desktop;
    bool windowed;
};

void PrintTo(const DesktopCase& c, std::ostream* out) {
    if (!c.desktop) {
        *out << "unreadable";
    } else {
        *out << c.desktop->width << "x" << c.desktop->height << "x" << c.desktop->bitsPerPixel;
    }
}

class WindowModeChoice : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(WindowModeChoice, FullScreenIsForcedAndRememberedWhenTheDesktopCannotHoldTheWindow) {
    platform::FakePlatform fake;
    AppHost host(fake);
    // The byte is overwritten because the default settings ask for full screen. With the 3D bit
    // alone, the full screen bit is clear.
    host.settings.graphics[core::kGraphicsFlagsOffset] = core::kGraphicsFlagAccel3D;  // windowed asked for
    fake.windows.desktop = GetParam().desktop;
    ASSERT_TRUE(CreateGameWindow(host));
    EXPECT_EQ(fake.windows.window.fullScreen, !GetParam().windowed);
    // A forced full screen is written back to the settings, so they agree with the window that was
    // really made.
    EXPECT_EQ((host.settings.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen) != 0, !GetParam().windowed);
}

// A window needs at least 800 x 600 and a usable depth. 800 x 600 at 16 bits is just enough; one
// pixel less either way, 8 or 15 bits, or an unreadable desktop forces full screen.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowModeChoice,
                         ::testing::Values(DesktopCase{platform::DisplayMode{1024, 768, 8}, false},
                                           DesktopCase{platform::DisplayMode{800, 600, 16}, true},
                                           DesktopCase{platform::DisplayMode{799, 600, 32}, false},
                                           DesktopCase{platform::DisplayMode{800, 599, 32}, false},
                                           DesktopCase{platform::DisplayMode{1920, 1080, 24}, true},
                                           DesktopCase{platform::DisplayMode{1920, 1080, 15}, false},
                                           DesktopCase{std::nullopt, false}));

TEST(WindowSetUp, FullScreenSettingNeedsNoDesktop) {
    platform::FakePlatform fake;
    AppHost host(fake);
    // The desktop matters for a window alone, so an unreadable one must not stop a full screen
    // start.
    fake.windows.desktop.reset();
    ASSERT_TRUE(CreateGameWindow(host));  // the default settings ask for full screen
    EXPECT_TRUE(fake.windows.window.fullScreen);
}

TEST(WindowSetUp, StateStartsRunningAndActiveWithTheCursorPosition) {
    platform::FakePlatform fake;
    AppHost host(fake);
    fake.windows.window.cursorX = 77;
    fake.windows.window.cursorY = -8;
    // The cursor position is taken over even when no mouse is reported.
    fake.windows.window.mousePresent = false;
    // Leftover keys and buttons are planted so that the test shows creation clearing them.
    host.window.input.keys.set(12);
    host.window.input.buttons = 3;
    ASSERT_TRUE(CreateGameWindow(host));
    EXPECT_EQ(host.window.flags, RunFlagRunning | RunFlagActive);
    EXPECT_EQ(host.window.input.mouseX, 77);
    EXPECT_EQ(host.window.input.mouseY, -8);
    EXPECT_FALSE(host.window.input.keys.any());
    EXPECT_EQ(host.window.input.buttons, 0);
    DestroyGameWindow(host);
    EXPECT_FALSE(fake.windows.window.exists);
    // Destroying also clears the host's pointer, so nothing can reach the closed window through
    // it.
    EXPECT_EQ(host.window.window, nullptr);
}

TEST(WindowSetUp, NoWindowFails) {
    platform::FakePlatform fake;
    AppHost host(fake);
    fake.windows.windowsFail = true;
    EXPECT_FALSE(CreateGameWindow(host));
}

TEST(WindowSetUp, JoystickOnlyWhenEnabledAndPresent) {
    platform::FakePlatform fake;
    fake.windows.joysticks.resize(2);
    struct Case {
        bool enabled;
        std::uint8_t device;
        bool present;
    };
    // Device numbers count from 0, so of two joysticks 0 and 1 exist and 2 does not. A missing one
    // leaves the joystick absent, but the window is still created.
    for (const Case c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, true}, Case{true, 2, false}}) {
        // A new host for each case keeps one case's joystick state out of the next. The fake is
        // shared, so the window is destroyed at the end of each round.
        AppHost host(fake);
        host.settings.game[core::kGameFlagsOffset] = c.enabled ? core::kGameFlagJoystick : 0;
        host.settings.game[core::kGameJoystickDeviceOffset] = c.device;
        ASSERT_TRUE(CreateGameWindow(host));
        EXPECT_EQ(host.window.joystick.present, c.present) << int(c.device) << " enabled " << c.enabled;
        if (c.present) {
            EXPECT_EQ(host.window.joystick.device, c.device);
        }
        DestroyGameWindow(host);
    }
}

// A later copy's restore request, as the instance socket delivers it.
class OneRestoreRequest : public platform::InstanceClaim {
public:
    // Hands the request out once: exchange returns the old value and leaves false behind.
    bool takeRestoreRequest() override { return std::exchange(pending, false); }
    bool pending = true;
};

TEST(WindowSetUp, DrainAnswersARestoreRequestByRaisingTheWindow) {
    platform::FakePlatform fake;
    AppHost host(fake);
    ASSERT_TRUE(CreateGameWindow(host));
    OneRestoreRequest claim;
    // The first drain takes the request and raises the window. The second finds none, so the count
    // stays at 1.
    DrainMessages(host.window, [] { return 0u; }, &claim);
    DrainMessages(host.window, [] { return 0u; }, &claim);
    EXPECT_EQ(fake.windows.window.restores, 1);
}

}  // namespace
}  // namespace bm::host

namespace bm::host {
namespace {

// Alt+Enter or F11 while the game runs: the window switches at once, and the choice is stored
// in the per-user settings as the settings dialog stores it, both ways.
TEST(WindowSetUp, TheFullScreenSwitchChangesTheWindowAndIsStored) {
    platform::FakePlatform fake;
    AppHost host(fake);
    host.settings.graphics[core::kGraphicsFlagsOffset] = core::kGraphicsFlagAccel3D;  // windowed
    ASSERT_TRUE(CreateGameWindow(host));
    ASSERT_FALSE(fake.windows.window.fullScreen);
    // The window starts out windowed, so the first switch goes to full screen, the second back and
    // the third to full screen again.
    for (bool expected : {true, false, true}) {
        HandleWindowMessage(host.window, platform::WindowMessage{platform::MessageKind::ToggleFullScreen}, 0);
        EXPECT_EQ(fake.windows.window.fullScreen, expected);
        EXPECT_EQ((host.settings.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen) != 0, expected);
        // A fresh record is loaded in each round, so the comparison shows what was really stored
        // and not what the host holds in memory.
        SettingsRecords stored;
        LoadSettings(fake.currentUser, stored);
        EXPECT_EQ(stored.graphics, host.settings.graphics);
    }
    EXPECT_EQ(host.settings.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagAccel3D,
              core::kGraphicsFlagAccel3D);  // the other bits stay
}

}  // namespace
}  // namespace bm::host
