#pragma once
#include <cstdint>

#include "host/app_host.h"

namespace bm::config_dialog {

inline constexpr std::uint32_t kGraphicsTestMs = 7000;
inline constexpr std::uint32_t kGraphicsTestSlotBudget = 1536;
inline constexpr const char* kGraphicsTestPage = "GfxTest";

// The settings dialog's graphics test: a full-screen test window with the process's video device
// opened at `depth` (with 3D when `allow3D`), showing the page "GfxTest" for 7 seconds or until a
// key is pressed or the window is closed. False when the window, the device or the page fails.
// Everything it opened is closed again; no setting changes.
bool RunGraphicsTest(host::AppHost& host, int depth, bool allow3D);

}  // namespace bm::config_dialog
