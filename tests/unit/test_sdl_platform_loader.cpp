/*
 * Checks two pieces that put work off until it is needed: a WindowSystem wrapper that asks a
 * callback for the real system, and a loader that takes the SDL platform from a shared library
 * given by path. The wrapper runs against a fake, the loader against the real library and against
 * paths that cannot work. A failed load has to end in empty results and one line on stderr.
 */
#include "platform/posix/sdl_platform_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/deferred_window_system.h"
#include "platform/fake/fake_window_system.h"
#include "scoped_environment.h"

namespace bm::platform {
namespace {

TEST(DeferredWindowSystem, AsksForTheSystemAtTheFirstCallOnlyAndPassesEveryCallOn) {
    FakeWindowSystem fake;
    fake.desktop = DisplayMode{1024, 768, 16};
    fake.joysticks.resize(2);
    fake.joysticks[1].name = "Second pad";
    int resolved = 0;
    // fake is declared before deferred and so outlives it, which the returned reference needs.
    auto deferred = MakeDeferredWindowSystem([&]() -> WindowSystem& {
        ++resolved;
        return fake;
    });
    // Making the wrapper must not call the callback yet.
    EXPECT_EQ(resolved, 0);

    ASSERT_TRUE(deferred->desktopMode());
    EXPECT_EQ(deferred->desktopMode()->bitsPerPixel, 16);
    EXPECT_EQ(deferred->joystickCount(), 2u);
    EXPECT_EQ(deferred->joystickName(1), "Second pad");
    EXPECT_TRUE(deferred->openJoystick(0));
    EXPECT_EQ(deferred->keyName(0x41), fake.keyName(0x41));
    auto window = deferred->createWindow(true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(fake.window.fullScreen);
    EXPECT_TRUE(deferred->createTestWindow());
    EXPECT_EQ(fake.testWindowsCreated, 1);
    EXPECT_TRUE(deferred->createFramePresenter());
    // An empty result from the system behind is handed on as it is.
    EXPECT_FALSE(deferred->createQuadRenderer());
    EXPECT_EQ(resolved, 1);
}

// The real library, as the executable loads it, on SDL's headless drivers.
class SdlPlatformLoaderTest : public testing::Test {
protected:
    // SDL reads these variables when a subsystem starts, so they are set before a test body makes
    // a loader.
    SdlPlatformLoaderTest() {
        env_.set("SDL_VIDEODRIVER", "dummy");
        env_.set("SDL_AUDIODRIVER", "dummy");
    }

    test::ScopedEnvironment env_;
};

TEST_F(SdlPlatformLoaderTest, LoadsTheLibraryAndMakesTheIconOnItsOwnThread) {
    // Atomic because another thread writes it while this one reads it later.
    std::atomic<std::thread::id> iconThread;
    SdlPlatformLoader loader(BM_SDL_PLATFORM_PLUGIN, [&iconThread] {
        iconThread = std::this_thread::get_id();
        // Four bytes for each of 2 x 1 pixels, 8 in all.
        return IconImage{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    });
    std::unique_ptr<WindowSystem> windows = loader.windowSystem();
    testing::internal::CaptureStderr();
    std::unique_ptr<GameWindow> window = windows->createWindow(false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->nativeHandle());
    std::unique_ptr<AudioDevice> device = loader.makeAudioDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A default id would mean that the callback had not run by now.
    EXPECT_NE(iconThread.load(), std::thread::id());
    EXPECT_NE(iconThread.load(), std::this_thread::get_id());
}

TEST_F(SdlPlatformLoaderTest, ALibraryThatDoesNotLoadIsReportedOnceAndLeavesNoWindowAndNoSound) {
    struct Case {
        const char* path;
        const char* reason;  // a piece of the line that says why
    };
    const Case cases[] = {
        {"/nonexistent/SdlPlatform.so", "No such file"},
        {BM_HSCORE_TEST_FULL, "it has no BmSdlPlatformPlugin"},
        {"SdlPlatform.so", "not a full path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        bool iconMade = false;
        testing::internal::CaptureStderr();
        {
            // The inner scope ends the loader before the capture ends, so output from its
            // destructor is counted too.
            SdlPlatformLoader loader(c.path, [&iconMade] {
                iconMade = true;
                return IconImage{};
            });
            std::unique_ptr<WindowSystem> windows = loader.windowSystem();
            EXPECT_FALSE(windows->desktopMode());
            EXPECT_FALSE(windows->createWindow(true));
            EXPECT_EQ(windows->joystickCount(), 0u);
            EXPECT_FALSE(windows->createFramePresenter());
            EXPECT_FALSE(loader.makeAudioDevice());
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("brightmine: cannot load " + std::string(c.path) + ": "), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // Several requests fail above, yet only one line may appear, so the failure has to be
        // remembered.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // Without a library there is no window to put an icon on, so the callback stays uncalled.
        EXPECT_FALSE(iconMade);
    }
}

TEST_F(SdlPlatformLoaderTest, ALoaderNobodyAskedEndsQuietly) {
    // The path is bad and the icon callback empty; silence shows that the loader does not report
    // the path before something is asked of it.
    testing::internal::CaptureStderr();
    { SdlPlatformLoader loader("/nonexistent/SdlPlatform.so", {}); }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace bm::platform
