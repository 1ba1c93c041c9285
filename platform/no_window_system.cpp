/*
 * Answers every window-system request with nothing: null pointers, empty optionals or a count of
 * zero. The factory itself returns an object, so callers have to check each result, not the window
 * system pointer.
 */
#include "platform/no_window_system.h"

namespace bm::platform {

namespace {

class NoWindowSystem final : public WindowSystem {
public:
    void setGameLook(const std::string&, IconImage) override {}
    std::optional<DisplayMode> desktopMode() override { return std::nullopt; }
    std::unique_ptr<GameWindow> createWindow(bool) override { return nullptr; }
    unsigned joystickCount() override { return 0; }
    std::unique_ptr<Joystick> openJoystick(unsigned) override { return nullptr; }
    std::optional<std::string> joystickName(unsigned) override { return std::nullopt; }
    // An empty string is the "no name" answer here, as the return type has no null.
    std::string keyName(std::uint8_t) override { return {}; }
    std::unique_ptr<GameWindow> createTestWindow() override { return nullptr; }
    std::unique_ptr<FramePresenter> createFramePresenter() override { return nullptr; }
};

}  // namespace

std::unique_ptr<WindowSystem> MakeNoWindowSystem() { return std::make_unique<NoWindowSystem>(); }

}  // namespace bm::platform
