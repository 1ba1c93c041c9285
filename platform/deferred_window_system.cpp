/*
 * Passes window-system calls on to an object that is fetched at the first call needing it. The
 * overrides reach it through inner(), which runs the resolver and remembers the address it gave.
 * Only setGameLook can be answered earlier: its arguments are stored, then replayed inside inner()
 * before the call that caused the fetch goes ahead.
 */
#include "platform/deferred_window_system.h"

#include <optional>
#include <string>

namespace bm::platform {

namespace {

class DeferredWindowSystem final : public WindowSystem {
public:
    explicit DeferredWindowSystem(std::function<WindowSystem&()> resolve) : resolve_(std::move(resolve)) {}

    // Kept until the window system is needed, so that naming the game does not wait for it.
    void setGameLook(const std::string& title, IconImage icon) override {
        // Before the fetch a second look replaces the first, so just the latest one is replayed.
        if (inner_) return inner_->setGameLook(title, std::move(icon));
        look_ = Look{title, std::move(icon)};
    }
    std::optional<DisplayMode> desktopMode() override { return inner().desktopMode(); }
    std::unique_ptr<GameWindow> createWindow(bool fullScreen) override { return inner().createWindow(fullScreen); }
    unsigned joystickCount() override { return inner().joystickCount(); }
    std::unique_ptr<Joystick> openJoystick(unsigned device) override { return inner().openJoystick(device); }
    std::optional<std::string> joystickName(unsigned device) override { return inner().joystickName(device); }
    std::string keyName(std::uint8_t virtualKey) override { return inner().keyName(virtualKey); }
    std::unique_ptr<GameWindow> createTestWindow() override { return inner().createTestWindow(); }
    std::unique_ptr<FramePresenter> createFramePresenter() override { return inner().createFramePresenter(); }
    std::unique_ptr<QuadRenderer> createQuadRenderer() override { return inner().createQuadRenderer(); }

private:
    WindowSystem& inner() {
        if (!inner_) {
            // If the resolver throws, inner_ stays null and the stored look is kept, so the next
            // call tries again.
            inner_ = &resolve_();
            if (look_) inner_->setGameLook(look_->title, std::move(look_->icon));
            look_.reset();
        }
        return *inner_;
    }

    struct Look {
        std::string title;
        IconImage icon;
    };
    std::function<WindowSystem&()> resolve_;
    std::optional<Look> look_;
    // Not owned: the object the resolver refers to has to outlive this one.
    WindowSystem* inner_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeDeferredWindowSystem(std::function<WindowSystem&()> resolve) {
    return std::make_unique<DeferredWindowSystem>(std::move(resolve));
}

}  // namespace bm::platform
