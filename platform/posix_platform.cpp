/*
 * Implements the platform's services on POSIX calls: the program's folder, files, environment,
 * settings, clocks, user and windows. Registries are created when first asked for and kept in the
 * object, which hands out references to them. When no window system was supplied, a NoWindowSystem
 * takes its place at the first request, so callers get an object whose methods yield nothing
 * instead of a null reference. Both clocks read CLOCK_MONOTONIC, so setting the system time does
 * not make them jump.
 */
#include "platform/posix_platform.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/user_account.h"
#include "platform/xdg_dirs.h"

namespace bm::platform {

namespace {

// Appended directly to a folder without a trailing slash, so it has to begin with '/'.
constexpr const char* kRegistryFileBelowConfig = "/Kestrelworks/Brightmine.reg";

// An empty config folder (home unknown) gives an empty path, which FileRegistry refuses,
// rather than a path below the file system's root.
std::string RegistryFilePath(const std::string& configFolder) {
    return configFolder.empty() ? std::string() : configFolder + kRegistryFileBelowConfig;
}

}  // namespace

std::string PosixPlatform::executableDir() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "./";
        // A result as long as the buffer may have been cut short, because readlink gives no error
        // for that; only a shorter one is known to be whole.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // Cuts after the last slash, so "/usr/games/mine" gives "/usr/games/" and a file name
            // can be appended directly.
            return path.substr(0, path.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::unique_ptr<MappedRegion> PosixPlatform::mapFile(const std::string& path) { return MapFileReadOnly(path); }

std::unique_ptr<FolderTree> PosixPlatform::openFolderTree(const std::string& path) { return OpenFolderTree(path); }

// Tells an unset variable (nullopt) from one set to an empty string.
std::optional<std::string> PosixPlatform::environmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Roots other than CurrentUser share the machine-wide file. The path is worked out once, at a
// root's first use, so later changes to the XDG variables do not affect it.
Registry& PosixPlatform::registry(RegistryRoot root) {
    if (root == RegistryRoot::CurrentUser) {
        if (!currentUser_) currentUser_ = std::make_unique<FileRegistry>(RegistryFilePath(XdgConfigHome()), root);
        return *currentUser_;
    }
    if (!localMachine_) localMachine_ = std::make_unique<FileRegistry>(RegistryFilePath(XdgConfigDir()), root);
    return *localMachine_;
}

std::uint32_t PosixPlatform::clockMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying; 3 s and 250999999 ns give 3250, the rest of a
    // millisecond being dropped.
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps after 2^32 ms, about 49.7 days, so elapsed time should be taken as an unsigned 32-bit
    // difference.
    return static_cast<std::uint32_t>(ms);
}

// Empty when the effective user has no entry in the password database.
std::string PosixPlatform::userName() {
    auto account = EffectiveUserAccount();
    return account ? account->loginName : std::string();
}

}  // namespace bm::platform

namespace bm::platform {

namespace {

// The window system of a process without a display layer: no desktop, no window, no joystick.
class NoWindowSystem final : public WindowSystem {
public:
    std::optional<DisplayMode> desktopMode() override { return std::nullopt; }
    // Null means no window could be made, so callers must test the result before using it.
    std::unique_ptr<GameWindow> createWindow(bool) override { return nullptr; }
    unsigned joystickCount() override { return 0; }
    std::unique_ptr<Joystick> openJoystick(unsigned) override { return nullptr; }
    std::optional<std::string> joystickName(unsigned) override { return std::nullopt; }
    std::string keyName(std::uint8_t) override { return {}; }
    std::unique_ptr<GameWindow> createTestWindow() override { return nullptr; }
    std::unique_ptr<FramePresenter> createFramePresenter() override { return nullptr; }
};

}  // namespace

std::string PosixPlatform::dataHome() { return XdgDataHome(); }

std::string PosixPlatform::cacheHome() { return XdgCacheHome(); }

std::uint64_t PosixPlatform::performanceCounter() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5 ns give 2000000005; dividing a difference by performanceFrequency() gives seconds.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

std::uint64_t PosixPlatform::performanceFrequency() { return 1000000000u; }

WindowSystem& PosixPlatform::windowSystem() {
    // Fills only an empty slot: a window system supplied earlier is never replaced here.
    if (!windows_) windows_ = std::make_unique<NoWindowSystem>();
    return *windows_;
}

std::unique_ptr<SharedLibrary> PosixPlatform::openLibrary(const std::string& path) { return OpenSharedLibrary(path); }

}  // namespace bm::platform
