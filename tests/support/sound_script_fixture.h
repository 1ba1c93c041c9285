#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/app_host.h"
#include "platform/fake/fake_audio_output.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/script_namespace.h"
#include "tests/support/strings_fixture.h"

namespace bm::test {

inline Bytes AsArchiveBytes(const std::vector<std::uint8_t>& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A host with the given files in its archive and, unless told otherwise, the mixer driver
// open on a fake device that never plays by itself: the driver's records stay as the script
// calls leave them. The module made by `create` is imported as `name` by a script namespace.
class SoundModuleFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Py_InitializeEx(0); }
    static void TearDownTestSuite() { Py_FinalizeEx(); }

    void mountFiles(std::vector<tools::ArchiveEntry> entries) {
        entries.push_back({"strings.bin", StringsBin({"eng"}, {{"K", {"v"}}})});
        fake.addFile("/fake/bin/Brightmine.stg", tools::BuildArchive(entries));
        ASSERT_TRUE(host.storage.mount(fake));
    }
    void startSound() {
        host.soundEngine.setAudioDevices(output.factory());
        ASSERT_TRUE(host.soundEngine.start(nullptr, 22050, false));
    }
    void importModule(const char* name, PyObject* created) {
        ASSERT_NE(created, nullptr);
        moduleName = name;
        module = created;
        PyDict_SetItemString(PyImport_GetModuleDict(), name, module);
        ASSERT_EQ(script.exec(std::string("import ") + name), "None");
    }
    void TearDown() override {
        script.exec("for name in list(globals()):\n    if name != '__builtins__': del globals()[name]\n");
        PyGC_Collect();
        if (module) {
            PyDict_DelItemString(PyImport_GetModuleDict(), moduleName.c_str());
            Py_DECREF(module);
        }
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
    std::string moduleName;
    PyObject* module = nullptr;
    ScriptNamespace script;
};

}  // namespace bm::test
