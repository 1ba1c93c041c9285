/*
 * Checks how the host opens its video device from the settings and how one frame step runs. The
 * window has to exist before the device opens; a step then runs the scripts' cycle, restores a
 * lost display, renders and presents.
 */
#include <gtest/gtest.h>

#include "host/frame_loop.h"
#include "host/window_setup.h"
#include "platform/fake/fake_platform.h"

namespace bm::host {
namespace {

// Reads the presenter at each call, so the recorded text shows where in the frame the restore and
// the present fell.
class RecordingScripts : public FrameScripts {
public:
    explicit RecordingScripts(platform::FakePresenterRecord& presenter) : presenter_(presenter) {}
    void cycle(std::int32_t) override { events.push_back("cycle lost=" + std::to_string(presenter_.lost)); }
    void render() override {
        events.push_back("render lost=" + std::to_string(presenter_.lost) +
                         " presents=" + std::to_string(presenter_.presents));
    }
    std::vector<std::string> events;

private:
    platform::FakePresenterRecord& presenter_;
};

class VideoSetup : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early, while the host and the fake platform still
    // exist.
    void TearDown() override { host.video.close(); }

    platform::FakePlatform fake;
    AppHost host{fake};
};

TEST_F(VideoSetup, TheDeviceOpensOnTheRunsWindowWithTheSettings) {
    host.settings.graphics[core::kGraphicsDepthOffset] = 24;
    host.settings.graphics[core::kGraphicsFlagsOffset] = core::kGraphicsFlagFullScreen | core::kGraphicsFlagAccel3D;
    EXPECT_FALSE(OpenVideoDevice(host));  // no window yet
    ASSERT_TRUE(CreateGameWindow(host));
    ASSERT_TRUE(OpenVideoDevice(host));
    EXPECT_EQ(host.video.depth(), 24);
    EXPECT_EQ(host.video.width(), 800);
    EXPECT_EQ(host.video.height(), 600);
    // The 3D setting leaves no trace in the flags.
    EXPECT_EQ(host.video.flags(), graphics::kVideoFullScreen);
    EXPECT_TRUE(fake.windows.presenter.fullScreen);
}

TEST_F(VideoSetup, AFrameRestoresBeforeRenderingAndPresentsAfter) {
    host.settings.graphics[core::kGraphicsFlagsOffset] = core::kGraphicsFlagFullScreen;
    ASSERT_TRUE(CreateGameWindow(host));
    ASSERT_TRUE(OpenVideoDevice(host));
    RecordingScripts scripts(fake.windows.presenter);
    fake.windows.presenter.lost = true;
    FrameStep(host, scripts, 16);
    EXPECT_EQ(scripts.events, (std::vector<std::string>{"cycle lost=1", "render lost=0 presents=0"}));
    EXPECT_EQ(fake.windows.presenter.presents, 1);
    // A minimized window gets no present, so the count stays at 1.
    host.window.set(RunFlagMinimized, true);
    FrameStep(host, scripts, 16);
    EXPECT_EQ(fake.windows.presenter.presents, 1);
}

}  // namespace
}  // namespace bm::host
