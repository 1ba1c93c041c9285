#pragma once
#include <memory>

#include "platform/platform.h"
#include "platform/posix/file_registry.h"

namespace bm::platform {

// The platform of the real executable on Linux. The registry roots are the files
// "$XDG_CONFIG_HOME/Kestrelworks/Brightmine.reg" (per user) and
// "<first $XDG_CONFIG_DIRS entry>/Kestrelworks/Brightmine.reg" (machine-wide), or another name a
// game gives, each loaded on first use.
class PosixPlatform : public Platform {
public:
    // The window system is given from outside, so that only the executable links the display layer.
    explicit PosixPlatform(std::unique_ptr<WindowSystem> windows = nullptr) : windows_(std::move(windows)) {}

    // "./" when the running executable cannot be found through /proc.
    std::string executableDir() override;
    std::unique_ptr<MappedRegion> mapFile(const std::string& path) override;
    std::unique_ptr<FolderTree> openFolderTree(const std::string& path) override;
    std::optional<std::string> environmentValue(const std::string& name) override;
    Registry& registry(RegistryRoot root) override;
    void nameSettingsFiles(const std::string& settingsName) override { settingsName_ = settingsName; }
    std::uint32_t clockMs() override;
    std::string userName() override;
    std::string dataHome() override;
    std::string cacheHome() override;
    std::uint64_t performanceCounter() override;
    std::uint64_t performanceFrequency() override;
    // Without a window system given, no window can be made.
    WindowSystem& windowSystem() override;
    std::unique_ptr<SharedLibrary> openLibrary(const std::string& path) override;

private:
    std::unique_ptr<WindowSystem> windows_;
    std::string settingsName_ = "Kestrelworks/Brightmine";
    std::unique_ptr<FileRegistry> currentUser_;
    std::unique_ptr<FileRegistry> localMachine_;
};

}  // namespace bm::platform
