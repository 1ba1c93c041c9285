#include "platform/sdl/sdl_game_window.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/sdl/gl_driver_residency.h"
#include "platform/sdl/sdl_event_translation.h"
#include "platform/sdl/sdl_keyboard_layout.h"
#include "platform/sdl/sdl_window_fit.h"
#include "platform/sdl/x11_error_trap.h"
#include "platform/window_scale.h"

namespace bm::platform {

namespace {

constexpr int kFirstDisplay = 0;

// The window's size when it is not full screen: the whole multiple of the client area that the
// desktop's usable area leaves room for.
int WindowedScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(kFirstDisplay, &usable) != 0) return 1;
    return WindowScale(usable.w, usable.h);
}

// Resizable, so window managers offer a sizing border and a maximize button; full screen takes
// the desktop's own mode, and the frame is scaled to whatever size the window gets.
SDL_Window* CreatePlainSdlWindow(const char* title, std::uint32_t flags, SDL_Rect place) {
    return SDL_CreateWindow(title, place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE | flags);
}

// The accelerated backend needs an OpenGL-capable window; drivers without OpenGL (the headless
// ones) and displays whose OpenGL is broken still get a plain window for the blit backend. SDL
// makes a first GL context while it makes the window, so a driver the X server refuses shows up
// here as an X error.
SDL_Window* CreateSdlWindow(const char* title, std::uint32_t flags, SDL_Rect place, std::string& glFailure) {
    X11ErrorTrap trap;
    SDL_Window* window = CreatePlainSdlWindow(title, flags | SDL_WINDOW_OPENGL, place);
    if (window && !trap.firstError(window)) return window;
    const std::string sdlError = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    window = CreatePlainSdlWindow(title, flags, place);
    // The errors of the GL attempt may reach Xlib only now.
    const std::optional<std::string> error = window ? trap.firstError(window) : trap.firstErrorSoFar();
    glFailure = error ? "X error " + *error : sdlError;
    // SDL would otherwise back the window's own surface with a GL renderer, making the window
    // again for it and meeting the same errors.
    if (error) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return window;
}

SDL_Rect Centred(ClientPoint size) {
    return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), size.x, size.y};
}

SDL_Rect DisplayBounds() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(kFirstDisplay, &bounds) != 0) return Centred({kClientWidth, kClientHeight});
    return bounds;
}

// Alt+Enter and F11 switch between window and full screen; the scripts never see them.
bool IsFullScreenToggle(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F11) return true;
    return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

// The headless drivers have no desktop around their windows, so no desktop-wide pointer either;
// SDL then answers a desktop-wide query with the window-relative position.
bool DriverHasDesktopPointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

constexpr const char* kGlFailureKey = "bm-gl-failure";
constexpr const char* kSoftwareGlKey = "bm-gl-software";

}  // namespace

const char* GlWindowFailure(SDL_Window* window) {
    return static_cast<const char*>(SDL_GetWindowData(window, kGlFailureKey));
}

// The window's own address serves as the mark: only whether it is set counts.
void NoteSoftwareGl(SDL_Window* window) { SDL_SetWindowData(window, kSoftwareGlKey, window); }

bool HasSoftwareGl(SDL_Window* window) { return SDL_GetWindowData(window, kSoftwareGlKey) != nullptr; }

std::unique_ptr<SdlGameWindow> SdlGameWindow::Create(std::shared_ptr<SdlSubsystem> video, bool fullScreen,
                                                     const char* title) {
    if (!video) return nullptr;
    const int scale = WindowedScale();
    const ClientPoint size{kClientWidth * scale, kClientHeight * scale};
    const bool covering = fullScreen && X11DisplayHasNoWindowManager();
    std::string glFailure;
    SDL_Window* window = nullptr;
    if (covering) {
        window = CreateSdlWindow(title, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN, DisplayBounds(), glFailure);
    } else {
        // Made at its windowed size in either case, so that leaving full screen comes back to it.
        window = CreateSdlWindow(title, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_SHOWN, Centred(size),
                                 glFailure);
    }
    if (!window) return nullptr;
    // A driver without OpenGL (the headless ones) is no failure worth telling about.
    if (!DriverHasDesktopPointer()) glFailure.clear();
    return std::unique_ptr<SdlGameWindow>(new SdlGameWindow(std::move(video), window, size, covering, std::move(glFailure)));
}

SdlGameWindow::SdlGameWindow(std::shared_ptr<SdlSubsystem> video, SDL_Window* window, ClientPoint windowedSize,
                             bool covering, std::string glFailure)
    : video_(std::move(video)),
      window_(window),
      windowId_(SDL_GetWindowID(window)),
      windowedSize_(windowedSize),
      covering_(covering),
      glFailure_(std::move(glFailure)) {
    if (!glFailure_.empty()) SDL_SetWindowData(window_, kGlFailureKey, glFailure_.data());
    SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    // Keys are read as virtual keys; text input would only bring up input-method windows.
    SDL_StopTextInput();
    refreshMapping();
}

SdlGameWindow::~SdlGameWindow() {
    if (captured_) SDL_CaptureMouse(SDL_FALSE);
    // The last window's end closes the GL or EGL display, which unloads the driver with it.
    KeepGlDriversResident();
    SDL_DestroyWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableScreenSaver();
}

std::optional<WindowMessage> SdlGameWindow::nextMessage() {
    SDL_Event event;
    while (pending_.empty() && SDL_PollEvent(&event)) take(event);
    if (pending_.empty()) return std::nullopt;
    const WindowMessage message = pending_.front();
    pending_.pop_front();
    return message;
}

void SdlGameWindow::waitMessage() {
    SDL_Event event;
    // SDL_WaitEvent fails only when the event queue is gone; then there is nothing to wait for.
    while (pending_.empty() && SDL_WaitEvent(&event)) take(event);
}

void SdlGameWindow::take(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_ &&
        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        refreshMapping();
    }
    if (takeFullScreenToggle(event)) return;
    const std::optional<WindowMessage> message = TranslateEvent(event, windowId_, mapping_);
    if (!message) return;
    if (IsRightAltKey(event) && RightAltIsAltGr(window_)) {
        for (const WindowMessage& part : WithAltGrControl(*message)) pending_.push_back(part);
    } else {
        pending_.push_back(*message);
    }
}

// The press asks for the switch once, however long the key is held; its release goes with it.
bool SdlGameWindow::takeFullScreenToggle(const SDL_Event& event) {
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.windowID != windowId_) return false;
    const SDL_Scancode code = event.key.keysym.scancode;
    if (event.type == SDL_KEYUP) return toggleKeysHeld_.erase(code) != 0;
    if (toggleKeysHeld_.count(code) != 0) return true;
    if (!IsFullScreenToggle(event.key)) return false;
    toggleKeysHeld_.insert(code);
    pending_.push_back(WindowMessage{MessageKind::ToggleFullScreen});
    return true;
}

// Back from full screen, not every video driver restores the window's own size; a maximized
// window stays maximized.
void SdlGameWindow::setFullScreen(bool fullScreen) {
    const std::uint32_t flags = SDL_GetWindowFlags(window_);
    const bool wasFullScreen = covering_ || (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen == wasFullScreen) return;
    if (fullScreen && (flags & SDL_WINDOW_MAXIMIZED) == 0) SDL_GetWindowSize(window_, &windowedSize_.x, &windowedSize_.y);
    covering_ = fullScreen && X11DisplayHasNoWindowManager();
    if (covering_) {
        const SDL_Rect bounds = DisplayBounds();
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    if (!fullScreen && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) == 0) {
        SDL_SetWindowSize(window_, windowedSize_.x, windowedSize_.y);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    refreshMapping();
}

// The presenters fit the frame to the window's size at every frame; the mouse is mapped through
// the same letterbox.
void SdlGameWindow::refreshMapping() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    mapping_ = LetterboxMapping(width, height);
}

ClientPoint SdlGameWindow::cursorInWindow() const {
    ClientPoint point;
    // SDL tracks the cursor relative to the window that has it; elsewhere only the desktop-wide
    // position tells where it is.
    if (SDL_GetMouseFocus() == window_ || !DriverHasDesktopPointer()) {
        SDL_GetMouseState(&point.x, &point.y);
        return point;
    }
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    return {point.x - windowX, point.y - windowY};
}

void SdlGameWindow::cursorPosition(std::int32_t& x, std::int32_t& y) {
    ClientPoint inWindow = cursorInWindow();
    ClientPoint client = mapping_.toClient(inWindow.x, inWindow.y);
    x = client.x;
    y = client.y;
}

void SdlGameWindow::setCursorPosition(std::int32_t x, std::int32_t y) {
    ClientPoint inWindow = mapping_.toWindow(x, y);
    SDL_WarpMouseInWindow(window_, inWindow.x, inWindow.y);
}

void SdlGameWindow::setCapture(bool captured) {
    // Drivers without capture (the headless ones) refuse; the host goes on without it.
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    captured_ = captured;
}

bool SdlGameWindow::capsLockOn() { return (SDL_GetModState() & KMOD_CAPS) != 0; }

std::optional<std::uint8_t> SdlGameWindow::layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) {
    return LayoutCharacter(window_, virtualKey, shift, altGr);
}

void SdlGameWindow::restoreAndRaise() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlGameWindow::minimize() { SDL_MinimizeWindow(window_); }

}  // namespace bm::platform
