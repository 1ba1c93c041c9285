/*
 * Runs a tiny game from start to end on a fake platform with a fake audio device, then checks what
 * the run did to the sound. The fixture compiles and packs the game, mounts the archive and hands
 * the fake device's factory to the sound engine; each test then adjusts its inputs before calling
 * RunGameOnce.
 */
#include <gtest/gtest.h>

#include "host/interpreter_run.h"
#include "host/script_compiler.h"
#include "host/script_host.h"
#include "core/settings_layout.h"
#include "platform/fake/fake_audio_output.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"

namespace bm::host {
namespace {

// Main notes how the sound device stood while the game ran.
class GameRunSoundTest : public ::testing::Test {
protected:
    GameRunSoundTest() {
        StartIsolatedInterpreter();
        auto main = CompileModule("import App\n", "Main.py");
        Py_FinalizeEx();
        fake.addFile("/fake/bin/Brightmine.stg",
                     tools::BuildArchive({{"Main.pyo", main.value_or(test::Bytes{})},
                                          {"strings.bin", test::StringsBin({"eng"}, {{"Key", {"a"}}})}}));
        // A fatal ASSERT cannot be used in a constructor, so a failed mount is reported but the
        // test body still runs.
        EXPECT_TRUE(host.storage.mount(fake));
        host.soundEngine.setAudioDevices(output.factory());
    }

    // The host uses both fakes, so they are declared before it and destroyed after it.
    platform::FakePlatform fake;
    platform::FakeAudioOutput output;
    AppHost host{fake};
};

TEST_F(GameRunSoundTest, RunOpensTheSoundWithTheSettingsVolumesAndClosesItAtTheEnd) {
    // The two volumes differ, so a mix-up between sound and music would show in the checks below.
    host.settings.sound = {40, 90, core::kSoundFlagDirectSound};
    RunGameOnce(host, nullptr);
    EXPECT_EQ(output.devicesMade(), 1);
    EXPECT_EQ(output.rate(), 22050u);
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(host.soundEngine.driverIndex(), sound::kDriverNone);
    EXPECT_EQ(host.soundEngine.volumeLevel(sound::VolTypeSnd), 40);
    EXPECT_EQ(host.soundEngine.volumeLevel(sound::VolTypeMus), 90);
    EXPECT_FALSE(host.window.focusPause);
}

TEST_F(GameRunSoundTest, RunWithoutAWindowMakesNoSound) {
    fake.windows.windowsFail = true;
    RunGameOnce(host, nullptr);
    EXPECT_EQ(output.devicesMade(), 0);
}

}  // namespace
}  // namespace bm::host
