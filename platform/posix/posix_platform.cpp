#include "platform/posix/posix_platform.h"

#include <time.h>

#include <cstdlib>

#include "platform/no_window_system.h"
#include "platform/posix/running_executable.h"
#include "platform/posix/user_account.h"
#include "platform/posix/xdg_dirs.h"

namespace bm::platform {

namespace {

// An empty config folder (home unknown) gives an empty path, which FileRegistry refuses,
// rather than a path below the file system's root.
std::string RegistryFilePath(const std::string& configFolder, const std::string& settingsName) {
    // For example "/home/u/.config" and "Kestrelworks/Brightmine" give
    // "/home/u/.config/Kestrelworks/Brightmine.reg".
    return configFolder.empty() ? std::string() : configFolder + "/" + settingsName + ".reg";
}

}  // namespace

std::string PosixPlatform::executableDir() { return RunningExecutableDir(); }

std::unique_ptr<MappedRegion> PosixPlatform::mapFile(const std::string& path) { return MapFileReadOnly(path); }

std::unique_ptr<FolderTree> PosixPlatform::openFolderTree(const std::string& path) { return OpenFolderTree(path); }

// A variable set to nothing gives an empty string, which differs from nullopt for an unset one.
std::optional<std::string> PosixPlatform::environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// The settings name is read when a root is first asked for, so nameSettingsFiles() has to come
// before that; a later name does not move a registry already made.
Registry& PosixPlatform::registry(RegistryRoot root) {
    if (root == RegistryRoot::CurrentUser) {
        if (!currentUser_) currentUser_ = std::make_unique<FileRegistry>(RegistryFilePath(XdgConfigHome(), settingsName_), root);
        return *currentUser_;
    }
    if (!localMachine_) localMachine_ = std::make_unique<FileRegistry>(RegistryFilePath(XdgConfigDir(), settingsName_), root);
    return *localMachine_;
}

std::uint32_t PosixPlatform::clockMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345678901 ns give 12000 + 345 = 12345 ms.
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so the value wraps to 0 after about 49.7 days; compare times by
    // unsigned difference.
    return static_cast<std::uint32_t>(ms);
}

std::string PosixPlatform::userName() {
    auto account = EffectiveUserAccount();
    return account ? account->loginName : std::string();
}


std::string PosixPlatform::dataHome() { return XdgDataHome(); }

std::string PosixPlatform::cacheHome() { return XdgCacheHome(); }

// Counts nanoseconds, so it must stay in step with performanceFrequency(), which gives the ticks
// per second.
std::uint64_t PosixPlatform::performanceCounter() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t PosixPlatform::performanceFrequency() { return 1000000000u; }

WindowSystem& PosixPlatform::windowSystem() {
    if (!windows_) windows_ = MakeNoWindowSystem();
    return *windows_;
}

std::unique_ptr<SharedLibrary> PosixPlatform::openLibrary(const std::string& path) { return OpenSharedLibrary(path); }

}  // namespace bm::platform
