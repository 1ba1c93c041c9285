#pragma once
#include <cstdint>
#include <optional>

namespace bm::config_dialog {

inline constexpr std::uint8_t kNoKey = 255;

// One key-binding field: a button that shows the bound key's name and, once armed, takes the
// next key released as its new binding.
class KeyField {
public:
    enum class Capture {
        Idle,     // showing its key
        Armed,    // the space bar is down on it
        Waiting,  // the next key released is the new binding
    };

    explicit KeyField(std::uint8_t code = kNoKey) : code_(code) {}

    // A click (or the accessibility "click" action) starts waiting for a key.
    void click() { capture_ = Capture::Waiting; }
    // Key events while the field has the keyboard focus. A key-up that binds a new key returns
    // its code; Escape while waiting cancels and keeps the binding.
    void keyDown(std::uint8_t virtualKey);
    std::optional<std::uint8_t> keyUp(std::uint8_t virtualKey);
    // Losing the focus drops a half-made binding.
    void focusLost() { capture_ = Capture::Idle; }
    // The page sets a binding from outside (a duplicate cleared elsewhere).
    void set(std::uint8_t code);

    std::uint8_t code() const { return code_; }
    Capture capture() const { return capture_; }
    // The field looks pressed while it is armed or waiting.
    bool pressed() const { return capture_ != Capture::Idle; }
    // Whether the field takes every key (arrows, Tab, Escape, Return) for itself rather than
    // leaving them to the dialog's navigation.
    bool wantsAllKeys() const { return capture_ == Capture::Waiting; }

private:
    std::uint8_t code_;
    Capture capture_ = Capture::Idle;
};

}  // namespace bm::config_dialog
