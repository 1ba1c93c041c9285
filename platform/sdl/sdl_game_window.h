#pragma once
#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/coordinate_mapping.h"
#include "platform/sdl/sdl_subsystem.h"
#include "platform/window_system.h"

namespace bm::platform {

inline constexpr const char* kGameWindowTitle = "Bright Mine";

// The game window as an SDL window titled "Bright Mine". While it exists no cursor is shown,
// the screen saver is held off and text input is off; all three are given back when it goes.
class SdlGameWindow final : public GameWindow {
public:
    // Windowed: a whole multiple of 800 x 600 (WindowScale), centred, with a caption, resizable
    // and maximizable. Full screen: desktop full screen, the display's mode untouched. Null when
    // SDL cannot make the window.
    static std::unique_ptr<SdlGameWindow> Create(std::shared_ptr<SdlSubsystem> video, bool fullScreen,
                                                 const char* title = kGameWindowTitle);
    ~SdlGameWindow() override;
    SdlGameWindow(const SdlGameWindow&) = delete;
    SdlGameWindow& operator=(const SdlGameWindow&) = delete;

    std::optional<WindowMessage> nextMessage() override;
    void waitMessage() override;
    void cursorPosition(std::int32_t& x, std::int32_t& y) override;
    void setCursorPosition(std::int32_t x, std::int32_t y) override;
    void setCapture(bool captured) override;
    // SDL 2 cannot tell whether a mouse is attached; desktops always have a pointer.
    bool mousePresent() override { return true; }
    bool capsLockOn() override;
    std::optional<std::uint8_t> layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) override;
    void restoreAndRaise() override;
    void minimize() override;
    void setFullScreen(bool fullScreen) override;
    // The SDL_Window.
    void* nativeHandle() override { return window_; }

private:
    SdlGameWindow(std::shared_ptr<SdlSubsystem> video, SDL_Window* window, ClientPoint windowedSize, bool covering,
                  std::string glFailure);
    // Keeps the mapping up to date with the window's size and queues the messages the event means.
    void take(const SDL_Event& event);
    // True when the event is a press or release of a full-screen switch (queued as its message).
    bool takeFullScreenToggle(const SDL_Event& event);
    void refreshMapping();
    // The cursor in window pixels.
    ClientPoint cursorInWindow() const;

    std::shared_ptr<SdlSubsystem> video_;
    SDL_Window* window_;
    std::uint32_t windowId_;
    CoordinateMapping mapping_;
    // The size to come back to from full screen.
    ClientPoint windowedSize_;
    // Full screen as a borderless window over the display, where no window manager would carry
    // out SDL's full screen (X11DisplayHasNoWindowManager).
    bool covering_ = false;
    // Messages translated but not yet handed out: those found by waitMessage, and the second of
    // a pair that one event makes.
    std::deque<WindowMessage> pending_;
    bool captured_ = false;
    std::string glFailure_;
    // Switch keys pressed and not yet released, whose releases are not the scripts' either.
    std::set<SDL_Scancode> toggleKeysHeld_;
};

// Why a game window has no OpenGL although its display offers OpenGL (an X error while SDL made
// the first context, say); null when it has it or the display has none.
const char* GlWindowFailure(SDL_Window* window);

// Whoever makes a GL context on the window first and finds a rasteriser that runs on the
// processor notes it, so that nobody pays for making another one to find out again.
void NoteSoftwareGl(SDL_Window* window);
bool HasSoftwareGl(SDL_Window* window);

}  // namespace bm::platform
