/*
 * Turns window messages and joystick readings into the state kept in WindowHost and into calls to
 * the input callbacks. DrainMessages takes messages off the queue and HandleWindowMessage sends
 * each to the handler for its kind; PollJoystick works apart from the queue and compares each
 * reading with the last. Callbacks run in the middle of the handlers, so whether the state changes
 * before or after the call is visible to them and must be kept.
 */
#include "host/window_messages.h"

#include "platform/instance_gate.h"

namespace bm::host {

namespace {

using platform::MessageKind;
using platform::WindowMessage;

// Measured on axes scaled to about -1 to 1. For a device range of 0 to 65535, an input turns on at
// a raw value of 57343 or more, or 8191 or less.
constexpr float kJoystickThreshold = 0.75f;

void ReadCursor(WindowHost& host) {
    if (host.window) host.window->cursorPosition(host.input.mouseX, host.input.mouseY);
}

void OnFocusGained(WindowHost& host, std::uint32_t now) {
    host.set(RunFlagActive, true);
    host.frameClock = now;  // the next frame counts from the moment the focus came back
    if (host.focusPause) host.focusPause(false);
    // Releases that happen while another window has the focus do not arrive here, so keys, buttons
    // and joystick inputs restart as up, without callbacks. A joystick input still held is
    // reported as on again by the next poll.
    host.joystick.inputs = 0;
    host.input.keys.reset();
    ReadCursor(host);
    host.input.buttons = 0;
}

// Keys and buttons keep their state until the focus returns and OnFocusGained clears them.
void OnFocusLost(WindowHost& host) {
    host.set(RunFlagActive, false);
    if (host.focusPause) host.focusPause(true);
    host.joystick.inputs = 0;
}

void OnKeyDown(WindowHost& host, const WindowMessage& message) {
    // A repeat does not set the bit, so a key held across a focus change stays up in the state
    // until it is pressed anew. The callback still gets every repeat.
    if (!message.wasDown) host.input.keys.set(message.key);
    if (host.callbacks) host.callbacks->key(message.key, true);
}

void OnKeyUp(WindowHost& host, const WindowMessage& message) {
    // The callback runs before the bit is cleared, so it still finds the key down in the input
    // state.
    if (host.callbacks) host.callbacks->key(message.key, false);
    host.input.keys.reset(message.key);
}

// The callback sees the old position in the input state.
void OnMouseMove(WindowHost& host, const WindowMessage& message) {
    // A message that repeats the known position, perhaps one ReadCursor has just stored, causes no
    // callback.
    if (message.x == host.input.mouseX && message.y == host.input.mouseY) return;
    if (host.callbacks) host.callbacks->mouseMove(message.x, message.y);
    host.input.mouseX = message.x;
    host.input.mouseY = message.y;
}

// The first button down captures the mouse and the last one up releases it. Left down, right down,
// left up, right up takes `buttons` through 1, 3, 2, 0, with the capture held until the 0. The
// callback sees the buttons as they were before the change, and gets the last stored position
// rather than the message's.
void OnButton(WindowHost& host, const WindowMessage& message, bool pressed) {
    if (message.button < 0 || message.button > 2) return;
    const auto bit = static_cast<std::uint8_t>(1u << message.button);
    if (pressed && host.input.buttons == 0 && host.window) host.window->setCapture(true);
    if (host.callbacks) host.callbacks->mouseButton(host.input.mouseX, host.input.mouseY, message.button, pressed);
    host.input.buttons = pressed ? (host.input.buttons | bit) : (host.input.buttons & ~bit);
    if (!pressed && host.input.buttons == 0 && host.window) host.window->setCapture(false);
}

void OnToggleFullScreen(WindowHost& host) {
    if (!host.window) return;
    host.fullScreen = !host.fullScreen;
    host.window->setFullScreen(host.fullScreen);
    if (host.fullScreenSwitched) host.fullScreenSwitched(host.fullScreen);
}

// Inputs 0 to 3 are low x, low y, high x and high y; 4 to 7 are the raw buttons, so input 6 tests
// bit 2, the third button. An axis exactly at the threshold counts as off.
bool JoystickInputOn(const JoystickState& joystick, int input) {
    switch (input) {
        case 0: return joystick.axis[0] < -kJoystickThreshold;
        case 1: return joystick.axis[1] < -kJoystickThreshold;
        case 2: return joystick.axis[0] > kJoystickThreshold;
        case 3: return joystick.axis[1] > kJoystickThreshold;
        default: return (joystick.rawButtons >> (input - 4)) & 1;
    }
}

}  // namespace

void HandleWindowMessage(WindowHost& host, const WindowMessage& message, std::uint32_t now) {
    switch (message.kind) {
        case MessageKind::Close:
            host.set(RunFlagRunning, false);  // the window stays; the run loop ends
            break;
        case MessageKind::Stop:
            host.stopped = true;
            host.set(RunFlagRunning, false);
            break;
        case MessageKind::Move:
            host.originX = message.x;
            host.originY = message.y;
            break;
        case MessageKind::Size: host.set(RunFlagMinimized, message.minimized); break;
        case MessageKind::SetFocus: OnFocusGained(host, now); break;
        case MessageKind::KillFocus: OnFocusLost(host); break;
        case MessageKind::KeyDown: OnKeyDown(host, message); break;
        case MessageKind::KeyUp: OnKeyUp(host, message); break;
        case MessageKind::MouseMove: OnMouseMove(host, message); break;
        case MessageKind::ButtonDown: OnButton(host, message, true); break;
        case MessageKind::ButtonUp: OnButton(host, message, false); break;
        case MessageKind::ToggleFullScreen: OnToggleFullScreen(host); break;
    }
}

void DrainMessages(WindowHost& host, const std::function<std::uint32_t()>& clock, platform::InstanceClaim* instances) {
    if (!host.window) return;
    if (instances && instances->takeRestoreRequest()) host.window->restoreAndRaise();
    while (auto message = host.window->nextMessage()) {
        // Close and Stop clear the flag, so the drain ends at the message after them.
        if (!host.has(RunFlagRunning)) return;
        if (host.has(RunFlagDiscardClose) && message->kind == MessageKind::Close) continue;
        // The clock is read for each message, so a focus gain late in a long drain restarts the
        // frame clock at its own time.
        HandleWindowMessage(host, *message, clock());
    }
}

void SetUpJoystick(WindowHost& host, std::unique_ptr<platform::Joystick> device, std::uint32_t deviceNumber) {
    host.joystick = JoystickState{};
    host.joystickDevice.reset();
    // One trial reading is taken: a device that cannot be read now counts as absent, and the state
    // stays at its cleared values.
    if (device && device->position()) {
        const platform::JoystickCaps caps = device->caps();
        const std::uint32_t mins[3] = {caps.xMin, caps.yMin, caps.zMin};
        const std::uint32_t maxs[3] = {caps.xMax, caps.yMax, caps.zMax};
        for (int i = 0; i < 3; ++i) {
            // Halving the difference instead of the sum avoids 32-bit overflow. A range of 0 to
            // 65535 gives centre 32767 and scale 2/65535.
            host.joystick.centre[i] = mins[i] + (maxs[i] - mins[i]) / 2;
            host.joystick.scale[i] = 2.0f / static_cast<float>(maxs[i] - mins[i]);
        }
        host.joystick.present = true;
        host.joystick.device = deviceNumber;
        host.joystickDevice = std::move(device);
    }
    host.joystick.inputs = 0;
}

void PollJoystick(WindowHost& host) {
    if (!host.joystick.present || !host.joystickDevice) return;
    const auto position = host.joystickDevice->position();
    // A failed reading keeps the previous axes and inputs and reports nothing.
    if (!position) return;
    const std::uint32_t values[3] = {position->x, position->y, position->z};
    for (int i = 0; i < 3; ++i) {
        // The unsigned difference wraps below the centre and the cast makes it negative: 0 - 32767
        // becomes -32767, which scales to about -1.
        const auto offset = static_cast<std::int32_t>(values[i] - host.joystick.centre[i]);
        host.joystick.axis[i] = static_cast<float>(offset) * host.joystick.scale[i];
    }
    host.joystick.rawButtons = static_cast<std::uint8_t>(position->buttons & 0x0F);
    for (int input = 0; input < 8; ++input) {
        const bool on = JoystickInputOn(host.joystick, input);
        const auto bit = static_cast<std::uint8_t>(1u << input);
        if (on == ((host.joystick.inputs & bit) != 0)) continue;
        // The bit changes before the callback, so the callback already sees the new input state.
        host.joystick.inputs = on ? (host.joystick.inputs | bit) : (host.joystick.inputs & ~bit);
        if (host.callbacks) host.callbacks->joystickInput(input, on);
    }
}

}  // namespace bm::host
