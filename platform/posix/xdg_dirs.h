#pragma once
#include <string>

namespace bm::platform {

// The base folders of the XDG Base Directory rules, read from the process environment each call.
// A variable that is unset, empty or relative is ignored and its default used; a default below
// the home folder ($HOME when absolute, else the password database's entry) is empty when the
// home folder is unknown.

// $XDG_CONFIG_HOME, default "~/.config".
std::string XdgConfigHome();
// The first absolute entry of $XDG_CONFIG_DIRS, default "/etc/xdg".
std::string XdgConfigDir();
// $XDG_DATA_HOME, default "~/.local/share".
std::string XdgDataHome();
// $XDG_CACHE_HOME, default "~/.cache".
std::string XdgCacheHome();
// $XDG_RUNTIME_DIR; empty when unset.
std::string XdgRuntimeDir();

}  // namespace bm::platform
