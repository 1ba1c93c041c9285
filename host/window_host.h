#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/instance_gate.h"
#include "platform/window_system.h"

namespace bm::host {

// Bits of the run flags.
enum RunFlag : std::uint32_t {
    RunFlagRunning = 1u << 0,
    RunFlagActive = 1u << 1,
    RunFlagDiscardClose = 1u << 2,
    RunFlagMousePresent = 1u << 4,
    RunFlagMinimized = 1u << 5,
};

// The mouse buttons as messages and scripts number them.
enum MouseButton : int {
    MouseButtonLeft = 0,
    MouseButtonRight = 1,
    MouseButtonMiddle = 2,
};

struct InputState {
    std::bitset<256> keys;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::uint8_t buttons = 0;  // bit n for MouseButton n
};

struct JoystickState {
    bool present = false;
    std::uint32_t device = 0;
    std::uint8_t rawButtons = 0;  // buttons 1 to 4
    std::uint32_t centre[3] = {};
    float scale[3] = {};
    float axis[3] = {};
    std::uint8_t inputs = 0;  // bit i: joystick input number i
};

// Where the window procedure sends input events: the script's callbacks while Run drains.
class InputCallbacks {
public:
    virtual ~InputCallbacks() = default;
    virtual void mouseMove(std::int32_t x, std::int32_t y) = 0;
    virtual void mouseButton(std::int32_t x, std::int32_t y, int button, bool pressed) = 0;
    virtual void key(std::uint8_t virtualKey, bool down) = 0;
    virtual void joystickInput(int input, bool on) = 0;
};

// The window of the current run and the state its messages keep.
struct WindowHost {
    std::unique_ptr<platform::GameWindow> window;
    std::unique_ptr<platform::Joystick> joystickDevice;
    std::uint32_t flags = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::uint32_t frameClock = 0;
    std::int32_t elapsed = 0;
    InputState input;
    JoystickState joystick;
    InputCallbacks* callbacks = nullptr;  // set while Run holds callbacks
    // The claim of the running copy, whose restore requests the drain answers.
    platform::InstanceClaim* instances = nullptr;
    // Told false when the window gains the focus and true when it loses it (the sound engine).
    std::function<void(bool paused)> focusPause;
    // A Stop message came: every Run from then on returns at once and the process ends after the run.
    bool stopped = false;
    // Whether the window is full screen now; a switch asked for while the game runs changes it
    // and is told to fullScreenSwitched (which stores it in the settings).
    bool fullScreen = false;
    std::function<void(bool fullScreen)> fullScreenSwitched;

    bool has(RunFlag flag) const { return (flags & flag) != 0; }
    void set(RunFlag flag, bool on) { flags = on ? (flags | flag) : (flags & ~std::uint32_t{flag}); }
};

}  // namespace bm::host
