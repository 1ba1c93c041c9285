#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_presenter.h"
#include "platform/quad_renderer.h"

namespace bm::platform {

// The window messages the host handles, as the platform layer reports them. Key codes are
// Windows virtual-key codes; positions are client coordinates.
enum class MessageKind {
    Close,      // the user asked to close the window
    Move,       // x, y: new screen position of the client area's top-left corner
    Size,       // minimized: whether the window is now minimized
    SetFocus,   // the window gained the keyboard focus
    KillFocus,  // the window lost the keyboard focus
    KeyDown,    // key; wasDown: the key was already down (an auto-repeat)
    KeyUp,      // key
    MouseMove,  // x, y
    ButtonDown, // button: 0 left, 1 right, 2 middle
    ButtonUp,   // button
    Stop,       // the process was asked to end (SIGTERM, SIGINT): as Close, and no other run follows
    ToggleFullScreen,  // the player asked to switch between window and full screen (Alt+Enter, F11)
};

struct WindowMessage {
    MessageKind kind = MessageKind::Close;
    std::uint8_t key = 0;
    bool wasDown = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    int button = 0;
    bool minimized = false;
    bool operator==(const WindowMessage&) const = default;
};

// A window icon: width x height pixels of 8-bit red, green, blue and alpha, rows top down.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// The game's one window with an 800 x 600 client area, titled "Bright Mine" or the game's own
// title. No cursor is shown
// over it and the screen saver is held off while it exists.
class GameWindow {
public:
    virtual ~GameWindow() = default;
    // Removes the next message, or nothing when the queue is empty. Never blocks.
    virtual std::optional<WindowMessage> nextMessage() = 0;
    // Blocks until a message is waiting.
    virtual void waitMessage() = 0;
    // The cursor in client coordinates.
    virtual void cursorPosition(std::int32_t& x, std::int32_t& y) = 0;
    virtual void setCursorPosition(std::int32_t x, std::int32_t y) = 0;
    // While captured, mouse messages keep coming when the cursor leaves the client area.
    virtual void setCapture(bool captured) = 0;
    virtual bool mousePresent() = 0;
    virtual bool capsLockOn() = 0;
    // The Latin-1 code of what the key at the virtual key's position types in the keyboard
    // layout in use, with shift and AltGr held or not; nothing for no character, a dead key or
    // a character outside Latin-1. Asked only for letter, digit and punctuation keys.
    virtual std::optional<std::uint8_t> layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) = 0;
    virtual void restoreAndRaise() = 0;
    virtual void minimize() = 0;
    // Desktop full screen (the display's mode is never changed) or back to the window it was.
    virtual void setFullScreen(bool fullScreen) = 0;
    // The platform's own window object, for the video device.
    virtual void* nativeHandle() = 0;
};

struct JoystickPosition {
    std::uint32_t x = 0, y = 0, z = 0;
    std::uint32_t buttons = 0;  // bit 0 is button 1
};

struct JoystickCaps {
    std::uint32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
};

class Joystick {
public:
    virtual ~Joystick() = default;
    // Nothing when the device fails to report (unplugged, say).
    virtual std::optional<JoystickPosition> position() = 0;
    virtual JoystickCaps caps() = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The title and icon of the game windows made from now on; an icon without pixels keeps the
    // one the window system has. Until then "Bright Mine" and the host's own icon.
    virtual void setGameLook(const std::string& title, IconImage icon) = 0;
    // The desktop's current mode; nothing when it cannot be read.
    virtual std::optional<DisplayMode> desktopMode() = 0;
    // Windowed: centred with a caption, resizable and maximizable, at the largest whole multiple
    // of 800 x 600 that WindowScale gives for the desktop's usable area. Full screen: covering
    // the display in its own mode. Null when no window can be made.
    virtual std::unique_ptr<GameWindow> createWindow(bool fullScreen) = 0;
    virtual unsigned joystickCount() = 0;
    // Null when the device is missing or does not answer.
    virtual std::unique_ptr<Joystick> openJoystick(unsigned device) = 0;
    // The device's product name; nothing when it cannot be read.
    virtual std::optional<std::string> joystickName(unsigned device) = 0;
    // The name the desktop gives the key at this virtual key's place; empty for keys it cannot
    // name.
    virtual std::string keyName(std::uint8_t virtualKey) = 0;
    // The settings dialog's graphics test window: full screen, titled "Gfx test window", with
    // the same message handling as the game window. Null when it cannot be made.
    virtual std::unique_ptr<GameWindow> createTestWindow() = 0;
    // A presenter not yet opened on any window.
    virtual std::unique_ptr<FramePresenter> createFramePresenter() = 0;
    // A renderer not yet opened on any window; null where there is no accelerated drawing.
    virtual std::unique_ptr<QuadRenderer> createQuadRenderer() { return nullptr; }
};

}  // namespace bm::platform
