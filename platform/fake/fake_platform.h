#pragma once
#include <map>
#include <string>

#include "platform/fake/fake_window_system.h"
#include "platform/memory_registry.h"
#include "platform/platform.h"

namespace bm::platform {

// An in-memory platform: files are byte strings by path, both registry roots live in memory,
// and the clock and user name are whatever the test sets.
class FakePlatform : public Platform {
public:
    std::string executableDir() override { return exeDir; }
    std::unique_ptr<MappedRegion> mapFile(const std::string& path) override;
    // A tree over the files whose paths lie below `path`; it exists while one file does.
    std::unique_ptr<FolderTree> openFolderTree(const std::string& path) override;
    std::optional<std::string> environmentValue(const std::string& name) override {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    Registry& registry(RegistryRoot root) override {
        return root == RegistryRoot::CurrentUser ? currentUser : localMachine;
    }
    void nameSettingsFiles(const std::string& name) override { settingsName = name; }
    std::uint32_t clockMs() override { return clock; }
    std::string userName() override { return user; }
    std::string dataHome() override { return dataFolder; }
    std::string cacheHome() override { return cacheFolder; }
    std::uint64_t performanceCounter() override { return counter; }
    std::uint64_t performanceFrequency() override { return frequency; }
    WindowSystem& windowSystem() override { return windows; }
    // Libraries are real files: the tests build the ones they load.
    std::unique_ptr<SharedLibrary> openLibrary(const std::string& path) override { return OpenSharedLibrary(path); }

    void addFile(const std::string& path, std::basic_string<std::uint8_t> bytes) { files[path] = std::move(bytes); }

    std::string exeDir = "/fake/bin/";
    std::map<std::string, std::basic_string<std::uint8_t>> files;
    std::map<std::string, std::string> environment;
    MemoryRegistry currentUser;
    MemoryRegistry localMachine;
    std::string settingsName = "Kestrelworks/Brightmine";
    std::uint32_t clock = 0;
    std::string user = "player";
    std::string dataFolder;
    std::string cacheFolder;
    std::uint64_t counter = 0;
    std::uint64_t frequency = 1000;
    FakeWindowSystem windows;
};

}  // namespace bm::platform
