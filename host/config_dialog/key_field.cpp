/*
 * Runs the capture steps of a key field: space down arms it, space up makes it wait, and the next
 * usable key released binds or cancels.
 */
#include "host/config_dialog/key_field.h"

#include "platform/virtual_keys.h"

namespace bm::config_dialog {

void KeyField::keyDown(std::uint8_t virtualKey) {
    // Repeated key-downs from a held space bar change nothing once the field is armed.
    if (capture_ == Capture::Idle && virtualKey == platform::VK_SPACE) capture_ = Capture::Armed;
}

std::optional<std::uint8_t> KeyField::keyUp(std::uint8_t virtualKey) {
    switch (capture_) {
    case Capture::Idle:
        return std::nullopt;
    case Capture::Armed:
        if (virtualKey == platform::VK_SPACE) capture_ = Capture::Waiting;
        return std::nullopt;
    case Capture::Waiting:
        // A key the platform cannot name as a virtual key binds nothing; the field keeps waiting.
        if (virtualKey == 0) return std::nullopt;
        // Escape ends the wait too, so it can never be bound.
        capture_ = Capture::Idle;
        if (virtualKey == platform::VK_ESCAPE) return std::nullopt;
        code_ = virtualKey;
        return virtualKey;
    }
    return std::nullopt;
}

void KeyField::set(std::uint8_t code) {
    code_ = code;
    // Also drops a capture in progress.
    capture_ = Capture::Idle;
}

}  // namespace bm::config_dialog
