#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/folder_tree.h"
#include "platform/mapped_region.h"
#include "platform/registry.h"
#include "platform/shared_library.h"
#include "platform/window_system.h"

namespace bm::platform {

// Everything the host logic asks of the operating system. The real implementation lives in
// posix_platform; tests use FakePlatform.
class Platform {
public:
    virtual ~Platform() = default;
    // Folder of the running executable, ending with '/'.
    virtual std::string executableDir() = 0;
    virtual std::unique_ptr<MappedRegion> mapFile(const std::string& path) = 0;
    // The folder at `path` opened for reading below it; null when it is not a readable folder.
    virtual std::unique_ptr<FolderTree> openFolderTree(const std::string& path) = 0;
    // The value of an environment variable; none when it is not set.
    virtual std::optional<std::string> environmentValue(const std::string& name) = 0;
    virtual Registry& registry(RegistryRoot root) = 0;
    // Names the settings files of both roots, "Company/Game" (".reg" is added), before the first
    // registry() call; the sample game's name until then.
    virtual void nameSettingsFiles(const std::string& settingsName) = 0;
    // Monotonic milliseconds, wrapping at 2^32.
    virtual std::uint32_t clockMs() = 0;
    // Login name of the process's user; empty when unknown.
    virtual std::string userName() = 0;
    // The user's application-data folder ($XDG_DATA_HOME); empty when unknown.
    virtual std::string dataHome() = 0;
    // The user's folder for caches that may be deleted at any time ($XDG_CACHE_HOME); empty when
    // unknown.
    virtual std::string cacheHome() = 0;
    // High-resolution counter and its ticks per second.
    virtual std::uint64_t performanceCounter() = 0;
    virtual std::uint64_t performanceFrequency() = 0;
    virtual WindowSystem& windowSystem() = 0;
    virtual std::unique_ptr<SharedLibrary> openLibrary(const std::string& path) = 0;
};

}  // namespace bm::platform
