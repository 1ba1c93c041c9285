#pragma once
#include <cstdint>

#include "host/settings.h"
#include "host/storage.h"
#include "platform/platform.h"

namespace bm::host {

// What the scripts' restart request asks of the run loop.
enum RestartCode : std::int32_t {
    RstCfg = 0,   // show the configuration dialog, then run again
    RstNow = 1,   // run again at once (no script constant)
    RstNone = 2,  // run again at once
    RstEnd = 3,   // leave the run loop
};

// The process-wide host: what lives longer than one run of the game.
struct AppHost {
    explicit AppHost(platform::Platform& platformLayer)
        : platform(platformLayer), settings(SettingsRecords::Defaults(platformLayer.userName())) {}

    platform::Platform& platform;
    Storage storage;
    SettingsRecords settings;
    std::int32_t restartCode = RstEnd;
};

}  // namespace bm::host
