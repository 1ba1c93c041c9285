#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/app_host.h"
#include "platform/fake/fake_audio_output.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/script_module_test.h"
#include "tests/support/strings_fixture.h"

namespace bm::test {

inline Bytes AsArchiveBytes(const std::vector<std::uint8_t>& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A host with the given files in its archive and, unless told otherwise, the mixer driver
// open on a fake device that never plays by itself: the driver's records stay as the script
// calls leave them. The module made by `create` is imported as `name` by a script namespace.
class SoundModuleFixture : public ScriptModuleTest {
protected:
    void mountFiles(std::vector<tools::ArchiveEntry> entries) {
        entries.push_back({"strings.bin", StringsBin({"eng"}, {{"K", {"v"}}})});
        fake.addFile("/fake/bin/Brightmine.stg", tools::BuildArchive(entries));
        ASSERT_TRUE(host.storage.mount(fake));
    }
    void startSound() {
        host.soundEngine.setAudioDevices(output.factory());
        ASSERT_TRUE(host.soundEngine.start(nullptr, 22050, false));
    }
    void TearDown() override {
        ScriptModuleTest::TearDown();
        host.soundEngine.stop();
    }

    // The mixer's play list, first to last.
    std::vector<sound::VoiceSlot*> playList() {
        std::vector<sound::VoiceSlot*> voices;
        for (sound::VoiceSlot* voice = host.soundEngine.driverState().mixer.head; voice; voice = voice->next) {
            voices.push_back(voice);
        }
        return voices;
    }

    platform::FakePlatform fake;
    platform::FakeAudioOutput output;
    host::AppHost host{fake};
};

}  // namespace bm::test
