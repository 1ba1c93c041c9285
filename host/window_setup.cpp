/*
 * Builds a run's window, joystick and video device from the settings records and takes the window
 * and joystick down again. CreateGameWindow has to succeed before OpenVideoDevice, which uses its
 * window and reads the full-screen bit it may have changed. While the window exists, full-screen
 * switches flow back into the settings through a callback.
 */
#include "host/window_setup.h"

#include "platform/little_endian.h"
#include "host/settings.h"
#include "host/window_messages.h"

namespace bm::host {

namespace {

// The game's cache may grow to twice the largest number of tiles drawn in one frame.
constexpr std::uint32_t kGameSlotBudget = 2048;

// The desktop mode matters only when the settings ask for a window. The forced bit is set in
// memory here; this function does not write the registry.
bool ChooseFullScreen(AppHost& host) {
    auto& flags = host.settings.graphics[core::kGraphicsFlagsOffset];
    if (flags & core::kGraphicsFlagFullScreen) return true;
    if (DesktopHoldsWindow(host.platform.windowSystem().desktopMode())) return false;
    flags |= core::kGraphicsFlagFullScreen;  // saved with the settings
    return true;
}

// As the settings dialog keeps a choice: in the records and at once in the per-user settings, so
// the next start opens the way the player left it.
void StoreFullScreen(AppHost& host, bool fullScreen) {
    auto& flags = host.settings.graphics[core::kGraphicsFlagsOffset];
    // Only the full-screen bit changes; the other graphics flags in the byte are kept.
    flags = static_cast<std::uint8_t>(fullScreen ? (flags | core::kGraphicsFlagFullScreen)
                                                 : (flags & ~core::kGraphicsFlagFullScreen));
    SaveSettings(host.platform.registry(platform::RegistryRoot::CurrentUser), host.settings);
}

void SetUpJoystickFromSettings(AppHost& host) {
    WindowHost& window = host.window;
    // Reset before the early returns, so no joystick state from an earlier run survives when the
    // joystick is off or missing.
    window.joystick = JoystickState{};
    if ((host.settings.game[core::kGameFlagsOffset] & core::kGameFlagJoystick) == 0) return;
    const std::uint32_t device = platform::LoadLe32(&host.settings.game[core::kGameJoystickDeviceOffset]);
    platform::WindowSystem& windows = host.platform.windowSystem();
    // Device numbers start at 0, so with one joystick only device 0 passes. A stored number may
    // name a joystick that is no longer there.
    if (device >= windows.joystickCount()) return;
    SetUpJoystick(window, windows.openJoystick(device), device);
}

}  // namespace

// An unknown mode counts as too small, which forces full screen. 1920 x 1080 passes at 32 bits but
// not at 8.
bool DesktopHoldsWindow(const std::optional<platform::DisplayMode>& desktop) {
    if (!desktop) return false;
    const int depth = desktop->bitsPerPixel;
    return desktop->width >= 800 && desktop->height >= 600 && (depth == 16 || depth == 24 || depth == 32);
}

bool CreateGameWindow(AppHost& host) {
    const bool fullScreen = ChooseFullScreen(host);
    WindowHost& window = host.window;
    // Cleared before the window is made, so after a failure the running flag is off. `stopped` is
    // not reset here.
    window.flags = 0;
    window.input = InputState{};
    window.window = host.platform.windowSystem().createWindow(fullScreen);
    if (!window.window) return false;
    window.fullScreen = fullScreen;
    // The callback holds a reference to `host`, which must outlive it; DestroyGameWindow removes
    // it.
    window.fullScreenSwitched = [&host](bool on) { StoreFullScreen(host, on); };
    window.set(RunFlagRunning, true);
    window.set(RunFlagActive, true);
    // Gives the first mouse move a real position to be compared with.
    window.window->cursorPosition(window.input.mouseX, window.input.mouseY);
    window.set(RunFlagMousePresent, window.window->mousePresent());
    SetUpJoystickFromSettings(host);
    return true;
}

bool OpenVideoDevice(AppHost& host) {
    if (!host.window.window) return false;
    const auto& graphics = host.settings.graphics;
    graphics::VideoOpenRequest request;
    request.windows = &host.platform.windowSystem();
    // A plain pointer: the window stays owned by `host.window`.
    request.window = host.window.window.get();
    request.depth = graphics[core::kGraphicsDepthOffset];
    request.fullScreen = (graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen) != 0;
    request.budget = kGameSlotBudget;
    request.allow3D = (graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagAccel3D) != 0;
    request.noDither = false;
    return host.video.open(request);
}

// Flags and input state are left as they are, since CreateGameWindow resets them for the next run.
void DestroyGameWindow(AppHost& host) {
    host.window.joystickDevice.reset();
    host.window.joystick = JoystickState{};
    host.window.window.reset();
    host.window.callbacks = nullptr;
    host.window.fullScreenSwitched = nullptr;
}

}  // namespace bm::host
