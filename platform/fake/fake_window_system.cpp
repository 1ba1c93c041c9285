/*
 * Supplies windows and joysticks that keep no state of their own: they read and write records held
 * by FakeWindowSystem, which tests change to script input and read to see what was done. There is
 * one window record, so windows made by the same system share its message queue, cursor and
 * counters.
 */
#include "platform/fake/fake_window_system.h"

#include <cstdio>

namespace bm::platform {

namespace {

class FakeWindow final : public GameWindow {
public:
    explicit FakeWindow(FakeWindowSystem& system) : system_(system) {}
    // Only the flag is cleared; queued messages and counters stay, and createWindow does not reset
    // them either.
    ~FakeWindow() override { record().exists = false; }

    std::optional<WindowMessage> nextMessage() override {
        if (record().queue.empty()) return std::nullopt;
        WindowMessage message = record().queue.front();
        record().queue.pop_front();
        return message;
    }
    void waitMessage() override {
        ++record().waits;
        if (!record().queue.empty()) return;
        // The list is copied, not used up, so each wait on an empty queue posts the same messages
        // again.
        for (const auto& message : system_.messagesOnWait) record().queue.push_back(message);
        if (record().queue.empty()) record().queue.push_back({MessageKind::SetFocus});
    }
    void cursorPosition(std::int32_t& x, std::int32_t& y) override {
        x = record().cursorX;
        y = record().cursorY;
    }
    void setCursorPosition(std::int32_t x, std::int32_t y) override {
        record().cursorX = x;
        record().cursorY = y;
    }
    void setCapture(bool captured) override { record().captured = captured; }
    bool mousePresent() override { return record().mousePresent; }
    bool capsLockOn() override { return record().capsLock; }
    std::optional<std::uint8_t> layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) override {
        auto found = record().layout.find({virtualKey, shift, altGr});
        if (found == record().layout.end()) return std::nullopt;
        return found->second;
    }
    void restoreAndRaise() override { ++record().restores; }
    void minimize() override { ++record().minimizes; }
    void setFullScreen(bool fullScreen) override { record().fullScreen = fullScreen; }
    // The record's address serves as the handle, so it stays valid after the window is destroyed,
    // as long as the system lives.
    void* nativeHandle() override { return &record(); }

private:
    FakeWindowRecord& record() { return system_.window; }
    FakeWindowSystem& system_;
};

class FakeJoystick final : public Joystick {
public:
    explicit FakeJoystick(FakeJoystickRecord& record) : record_(record) {}
    std::optional<JoystickPosition> position() override { return record_.position; }
    JoystickCaps caps() override { return record_.caps; }

private:
    // Refers to an element of the system's `joysticks` vector, so that vector must not be resized
    // while a joystick is open.
    FakeJoystickRecord& record_;
};

}  // namespace

std::unique_ptr<GameWindow> FakeWindowSystem::createWindow(bool fullScreen) {
    if (windowsFail) return nullptr;
    window.exists = true;
    window.fullScreen = fullScreen;
    return std::make_unique<FakeWindow>(*this);
}

std::optional<std::string> FakeWindowSystem::joystickName(unsigned device) {
    if (device >= joysticks.size()) return std::nullopt;
    return joysticks[device].name;
}

std::string FakeWindowSystem::keyName(std::uint8_t virtualKey) {
    // "Key", two hex digits and the terminator take 6 of the 8 bytes; code 13 gives "Key0D".
    char name[8];
    std::snprintf(name, sizeof name, "Key%02X", virtualKey);
    return name;
}

std::unique_ptr<GameWindow> FakeWindowSystem::createTestWindow() {
    // Going through createWindow makes windowsFail apply here too, and a failed attempt is not
    // counted.
    std::unique_ptr<GameWindow> created = createWindow(true);
    if (created) ++testWindowsCreated;
    return created;
}

std::unique_ptr<Joystick> FakeWindowSystem::openJoystick(unsigned device) {
    // A joystick without a position cannot be opened, though joystickCount still includes it.
    // Clearing the position after opening makes later reads come back empty instead.
    if (device >= joysticks.size() || !joysticks[device].position) return nullptr;
    return std::make_unique<FakeJoystick>(joysticks[device]);
}

}  // namespace bm::platform
