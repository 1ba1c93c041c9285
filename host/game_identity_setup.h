#pragma once
#include <string>

#include "host/app_host.h"

namespace bm::host {

// Reads the game's description from the mounted archives, when there is one, and makes the
// host follow it: the settings files, the data folder, the single-copy lock, the window's title
// and icon. Without one the sample game's values stay. Returns the reason it cannot be used
// ("game.ini: line 2: ..."), or an empty string.
std::string AdoptGameIdentity(AppHost& host);

}  // namespace bm::host
