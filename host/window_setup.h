#pragma once

#include "host/app_host.h"

namespace bm::host {

// Whether the desktop can hold the 800 x 600 window in 16, 24 or 32 bits per pixel.
bool DesktopHoldsWindow(const std::optional<platform::DisplayMode>& desktop);

// Creates the run's window, full screen or windowed by the settings (full screen is forced, and
// remembered in the settings, when the desktop cannot hold the window), and sets up the input
// state and the joystick. False when no window can be made.
bool CreateGameWindow(AppHost& host);

// Opens the video device on the run's window: 800 x 600, the settings' depth, full-screen and
// 3D bits, slot budget 2048, dithering by the format's needs. False when no backend opens.
bool OpenVideoDevice(AppHost& host);

// Destroys the window and lets the joystick go.
void DestroyGameWindow(AppHost& host);

}  // namespace bm::host
