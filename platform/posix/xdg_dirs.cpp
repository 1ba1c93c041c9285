/*
 * Works out the XDG base folders from the environment, falling back to defaults below the home
 * folder or to a fixed path. Values that are not absolute count as unset throughout, so a result
 * is either an absolute path or empty.
 */
#include "platform/posix/xdg_dirs.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/user_account.h"

namespace bm::platform {

namespace {

bool IsAbsolute(std::string_view path) { return path.starts_with('/'); }

// The variable's value when it is an absolute path; empty otherwise.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // The null test must come first, as a string_view cannot be made from a null pointer.
    return value && IsAbsolute(value) ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    auto account = EffectiveUserAccount();
    return account && IsAbsolute(account->homeFolder) ? account->homeFolder : std::string();
}

// belowHome starts with its own '/', so "/home/u" and "/.config" give "/home/u/.config".
std::string FromEnvironmentOrHome(const char* name, std::string_view belowHome) {
    std::string value = AbsoluteFromEnvironment(name);
    if (!value.empty()) return value;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + std::string(belowHome);
}

}  // namespace

std::string XdgConfigHome() { return FromEnvironmentOrHome("XDG_CONFIG_HOME", "/.config"); }

std::string XdgConfigDir() {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = value ? value : "";
    // Takes entries from the left: with "conf::/etc/a:/etc/b", the relative and the empty entry
    // are skipped and "/etc/a" is returned.
    while (!list.empty()) {
        auto colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        if (IsAbsolute(entry)) return std::string(entry);
        // After the last entry there is no colon, and the emptied list ends the loop.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return "/etc/xdg";
}

std::string XdgDataHome() { return FromEnvironmentOrHome("XDG_DATA_HOME", "/.local/share"); }

std::string XdgCacheHome() { return FromEnvironmentOrHome("XDG_CACHE_HOME", "/.cache"); }

// Has no default, so the caller must handle an empty result.
std::string XdgRuntimeDir() { return AbsoluteFromEnvironment("XDG_RUNTIME_DIR"); }

}  // namespace bm::platform
