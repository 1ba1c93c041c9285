#pragma once
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_frame_presenter.h"
#include "platform/window_system.h"

namespace bm::platform {

// What the tests see of a fake window, kept by the window system so it outlives the window.
struct FakeWindowRecord {
    bool exists = false;
    bool fullScreen = false;  // as made, then as last switched
    std::deque<WindowMessage> queue;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    bool captured = false;
    bool mousePresent = true;
    bool capsLock = false;
    // What each (virtual key, shift, AltGr) types; missing entries type nothing.
    std::map<std::tuple<std::uint8_t, bool, bool>, std::uint8_t> layout;
    int restores = 0;
    int minimizes = 0;
    int waits = 0;
};

struct FakeJoystickRecord {
    std::optional<std::string> name = "Fake pad";
    std::optional<JoystickPosition> position = JoystickPosition{};
    JoystickCaps caps{0, 65535, 0, 65535, 0, 65535};
};

// A window system driven by the test: messages are queued by hand, the desktop and joysticks
// are whatever the test sets.
class FakeWindowSystem : public WindowSystem {
public:
    void setGameLook(const std::string& newTitle, IconImage newIcon) override {
        title = newTitle;
        if (!newIcon.rgba.empty()) icon = std::move(newIcon);
    }
    std::optional<DisplayMode> desktopMode() override { return desktop; }
    std::unique_ptr<GameWindow> createWindow(bool fullScreen) override;
    unsigned joystickCount() override { return static_cast<unsigned>(joysticks.size()); }
    std::unique_ptr<Joystick> openJoystick(unsigned device) override;
    std::optional<std::string> joystickName(unsigned device) override;
    // "Key" and the code in hex, so tests see which code a name stands for.
    std::string keyName(std::uint8_t virtualKey) override;
    // Made like a full-screen game window; the count tells the tests it was the test window.
    std::unique_ptr<GameWindow> createTestWindow() override;
    std::unique_ptr<FramePresenter> createFramePresenter() override {
        return std::make_unique<FakeFramePresenter>(presenter);
    }

    std::unique_ptr<QuadRenderer> createQuadRenderer() override {
        return quadRenderers ? quadRenderers() : nullptr;
    }

    void post(const WindowMessage& message) { window.queue.push_back(message); }

    std::optional<DisplayMode> desktop = DisplayMode{1920, 1080, 32};
    // What setGameLook was last given.
    std::string title = "Bright Mine";
    IconImage icon;
    bool windowsFail = false;
    int testWindowsCreated = 0;
    FakeWindowRecord window;
    FakePresenterRecord presenter;
    std::vector<FakeJoystickRecord> joysticks;
    // Makes the renderers of the accelerated backend; unset, there is none.
    std::function<std::unique_ptr<QuadRenderer>()> quadRenderers;
    // Queued when a window waits on an empty queue; when there are none, a focus message is
    // queued so that the waiting host goes on.
    std::vector<WindowMessage> messagesOnWait;
};

}  // namespace bm::platform
