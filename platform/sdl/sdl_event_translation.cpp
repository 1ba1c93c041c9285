/*
 * Turns SDL events into the window messages the game works with, keeping no state between calls.
 * The event's type picks a helper, and window, key and mouse events must first carry the wanted
 * window's id. An empty result means there is nothing to deliver. The right Alt key is translated
 * like any other key; recognising it and adding the control message are separate steps left to the
 * caller.
 */
#include "platform/sdl/sdl_event_translation.h"

#include "platform/sdl/sdl_key_table.h"
#include "platform/virtual_keys.h"

namespace bm::platform {

namespace {

WindowMessage SizeMessage(bool minimized) {
    WindowMessage message{MessageKind::Size};
    message.minimized = minimized;
    return message;
}

// Size changes are left out: SDL may report one while the window is minimized, and every way
// back from a minimized window reports a restore or a show.
std::optional<WindowMessage> TranslateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return WindowMessage{MessageKind::Close};
        case SDL_WINDOWEVENT_MOVED: {
            WindowMessage message{MessageKind::Move};
            // For a move, SDL puts the window's new position in data1 and data2; it is passed on
            // without the mapping, which serves mouse positions only.
            message.x = event.data1;
            message.y = event.data2;
            return message;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            return SizeMessage(true);
        // One return from the minimized state may raise more than one of these, so the same
        // message can come twice in a row.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            return SizeMessage(false);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return WindowMessage{MessageKind::SetFocus};
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return WindowMessage{MessageKind::KillFocus};
        default:
            return std::nullopt;
    }
}

std::optional<WindowMessage> TranslateKeyEvent(const SDL_KeyboardEvent& event) {
    // Both the physical key and the layout's symbol go into the lookup; 0 means the key has no
    // code, and its event is dropped.
    std::uint8_t virtualKey = KeyVirtualKey(event.keysym.scancode, event.keysym.sym);
    if (virtualKey == 0) return std::nullopt;
    WindowMessage message{event.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp};
    message.key = virtualKey;
    // False for the first press, true for the repeats SDL sends while the key is held, and false
    // for a release.
    message.wasDown = event.type == SDL_KEYDOWN && event.repeat != 0;
    return message;
}

std::optional<WindowMessage> TranslateMotionEvent(const SDL_MouseMotionEvent& event, const CoordinateMapping& mapping) {
    ClientPoint point = mapping.toClient(event.x, event.y);
    WindowMessage message{MessageKind::MouseMove};
    message.x = point.x;
    message.y = point.y;
    return message;
}

// 0 left, 1 right, 2 middle; the extra buttons have no number.
std::optional<int> ButtonNumber(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return std::nullopt;
    }
}

std::optional<WindowMessage> TranslateButtonEvent(const SDL_MouseButtonEvent& event) {
    std::optional<int> button = ButtonNumber(event.button);
    if (!button) return std::nullopt;
    WindowMessage message{event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::ButtonDown : MessageKind::ButtonUp};
    message.button = *button;
    return message;
}

}  // namespace

std::optional<WindowMessage> TranslateEvent(const SDL_Event& event, std::uint32_t windowId,
                                            const CoordinateMapping& mapping) {
    switch (event.type) {
        // A quit request belongs to no window, so it has no id to compare and closes whichever
        // window is asking.
        case SDL_QUIT:
            return WindowMessage{MessageKind::Close};
        case SDL_WINDOWEVENT:
            // The id is checked inside each case because SDL_Event is a union: the type decides
            // which member may be read.
            if (event.window.windowID != windowId) return std::nullopt;
            return TranslateWindowEvent(event.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.windowID != windowId) return std::nullopt;
            return TranslateKeyEvent(event.key);
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != windowId) return std::nullopt;
            return TranslateMotionEvent(event.motion, mapping);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != windowId) return std::nullopt;
            return TranslateButtonEvent(event.button);
        default:
            return std::nullopt;
    }
}

// The type is tested first, as the key member holds nothing meaningful for other events. The
// scancode names the physical key, so the answer is the same in every layout; the window id is not
// looked at.
bool IsRightAltKey(const SDL_Event& event) {
    return (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.scancode == SDL_SCANCODE_RALT;
}

std::vector<WindowMessage> WithAltGrControl(const WindowMessage& altMessage) {
    // Copying keeps the kind and the repeat flag: a repeated alt press gives a repeated control
    // press, and an alt release gives a control release.
    WindowMessage control = altMessage;
    control.key = VK_CONTROL;
    return {control, altMessage};
}

}  // namespace bm::platform
