/*
 * Checks the full-screen graphics test and the launcher of the configuration dialog on a fake
 * platform. The graphics tests mount an archive with or without the test page, run
 * RunGraphicsTest, and then look at what the fake presenter received and whether window and video
 * were closed again. The launcher test covers the case where the dialog's plugin cannot be loaded.
 */
#include <gtest/gtest.h>

#include "host/config_dialog/config_dialog_launcher.h"
#include "host/config_dialog/graphics_test_run.h"
#include "platform/fake/fake_platform.h"
#include "png_test_support.h"
#include "tests/support/strings_fixture.h"
#include "tools/archive_writer.h"

namespace bm::config_dialog {
namespace {

using Bytes = std::basic_string<std::uint8_t>;

// A clock that moves on by 100 ms every time it is read.
class TickingPlatform : public platform::FakePlatform {
public:
    // The seven seconds pass without real waiting, but each extra clock read in the tested loop
    // would lower the number of frames counted below.
    std::uint32_t clockMs() override { return clock += 100; }
};

// All pixels use palette entry 1, a blue, so any pixel of the page differs from a black frame.
Bytes TestPagePng() {
    graphics::test::PngPicture picture;
    picture.width = 800;
    picture.height = 600;
    picture.values.assign(800 * 600, 1);
    picture.palette = {{0, 0, 0}, {0x20, 0x40, 0x80}};
    const std::vector<std::uint8_t> png = graphics::test::EncodePng(picture);
    return Bytes(png.begin(), png.end());
}

class GraphicsTestRun : public ::testing::Test {
protected:
    void mount(bool withPage) {
        std::vector<tools::ArchiveEntry> files = {{"strings.bin", test::StringsBin({"eng"}, {{"K", {"k"}}})}};
        if (withPage) files.push_back({"GfxTest.png", TestPagePng()});
        fake.addFile(fake.exeDir + "Brightmine.stg", tools::BuildArchive(files));
        ASSERT_TRUE(host.storage.mount(fake));
    }
    void TearDown() override { host.storage.unmount(); }

    TickingPlatform fake;
    host::AppHost host{fake};
};

TEST_F(GraphicsTestRun, ShowsThePageFullScreenForSevenSeconds) {
    mount(true);
    const host::SettingsRecords before = host.settings;
    ASSERT_TRUE(RunGraphicsTest(host, 16, false));
    EXPECT_EQ(fake.windows.testWindowsCreated, 1);
    EXPECT_TRUE(fake.windows.presenter.fullScreen);
    // Read once before the loop, then once a pass: 69 passes of 100 ms fit before 7000 ms.
    EXPECT_EQ(fake.windows.presenter.presents, 69);
    EXPECT_EQ(fake.windows.presenter.format, platform::FrameFormat::Rgb565);
    const auto& frame = fake.windows.presenter.lastFrame;
    ASSERT_EQ(frame.size(), 800u * 600u * 2u);
    // Rgb565 takes two bytes per pixel, so the pixel at x 400, y 300 starts at byte 480800.
    EXPECT_NE(frame[2 * (300 * 800 + 400)] | frame[2 * (300 * 800 + 400) + 1], 0);  // the page, not black
    EXPECT_FALSE(fake.windows.window.exists);
    EXPECT_FALSE(host.video.isOpen());
    EXPECT_EQ(host.settings, before);
}

// The queued message is handled before the first frame is presented, hence 0 presents. Ending
// early still counts as success.
TEST_F(GraphicsTestRun, AKeyOrACloseEndsItEarly) {
    mount(true);
    for (platform::MessageKind kind : {platform::MessageKind::KeyDown, platform::MessageKind::Close}) {
        fake.windows.presenter.presents = 0;
        fake.windows.post({kind, 'A'});
        ASSERT_TRUE(RunGraphicsTest(host, 32, false));
        EXPECT_EQ(fake.windows.presenter.presents, 0);
    }
}

TEST_F(GraphicsTestRun, FailsWithoutThePageTheWindowOrTheDevice) {
    mount(false);
    EXPECT_FALSE(RunGraphicsTest(host, 32, false));
    // A failed run has to close whatever it had opened before it returns.
    EXPECT_FALSE(fake.windows.window.exists);
    EXPECT_FALSE(host.video.isOpen());
    fake.windows.windowsFail = true;
    EXPECT_FALSE(RunGraphicsTest(host, 32, false));
    fake.windows.windowsFail = false;
    fake.windows.presenter.failOpen = true;
    EXPECT_FALSE(RunGraphicsTest(host, 32, false));
    EXPECT_FALSE(fake.windows.window.exists);
}

// A missing plugin costs one line on stderr that names it. The settings stay as they are but are
// still written to the store.
TEST(ConfigDialogLauncher, WithoutItsPluginTheSettingsAreSavedUnchanged) {
    platform::FakePlatform fake;
    host::AppHost host(fake);
    host.settings.sound[core::kSoundMusicVolumeOffset] = 9;
    const host::SettingsRecords before = host.settings;
    ConfigDialogLauncher launcher;
    testing::internal::CaptureStderr();
    launcher.show(host);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("ConfigDialog.so"), std::string::npos) << said;
    EXPECT_EQ(host.settings, before);
    // Starts from defaults, so LoadSettings has to bring back the changed volume from what show()
    // stored.
    host::SettingsRecords saved = host::SettingsRecords::Defaults("");
    host::LoadSettings(fake.currentUser, saved);
    EXPECT_EQ(saved.sound, before.sound);
}

}  // namespace
}  // namespace bm::config_dialog
