#include "platform/sdl_window_system.h"

#include <SDL.h>

#include "platform/gl_quad_renderer.h"
#include "platform/sdl_display_modes.h"
#include "platform/sdl_frame_presenter.h"
#include "platform/sdl_game_window.h"
#include "platform/sdl_joystick.h"
#include "platform/sdl_subsystem.h"

namespace bm::platform {

namespace {

class SdlWindowSystem final : public WindowSystem {
public:
    std::optional<DisplayMode> desktopMode() override {
        if (!video()) return std::nullopt;
        return DesktopDisplayMode();
    }

    std::unique_ptr<GameWindow> createWindow(bool fullScreen) override {
        return SdlGameWindow::Create(video(), fullScreen);
    }

    unsigned joystickCount() override {
        if (!joysticks()) return 0;
        SDL_JoystickUpdate();  // notices devices plugged in since the last look
        int count = SDL_NumJoysticks();
        return count > 0 ? static_cast<unsigned>(count) : 0;
    }

    std::unique_ptr<Joystick> openJoystick(unsigned device) override {
        if (device >= joystickCount()) return nullptr;
        return SdlJoystick::Open(joysticks(), static_cast<int>(device));
    }

    std::unique_ptr<FramePresenter> createFramePresenter() override { return MakeSdlFramePresenter(); }
    std::unique_ptr<QuadRenderer> createQuadRenderer() override { return MakeGlQuadRenderer(); }

private:
    std::shared_ptr<SdlSubsystem> video() {
        if (!videoTried_) {
            videoTried_ = true;
            // Closing the window is the host's business (it ends a run, not the process), and the
            // screen saver is held off only while a window exists, not for as long as SDL runs.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
            video_ = SdlSubsystem::Start(SDL_INIT_VIDEO);
        }
        return video_;
    }

    std::shared_ptr<SdlSubsystem> joysticks() {
        if (!joysticksTried_) {
            joysticksTried_ = true;
            joysticks_ = SdlSubsystem::Start(SDL_INIT_JOYSTICK);
            // The joystick is polled once a frame; queued joystick events would only be skipped.
            if (joysticks_) SDL_JoystickEventState(SDL_IGNORE);
        }
        return joysticks_;
    }

    // A subsystem that failed to start is not tried again.
    bool videoTried_ = false;
    bool joysticksTried_ = false;
    std::shared_ptr<SdlSubsystem> video_;
    std::shared_ptr<SdlSubsystem> joysticks_;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeSdlWindowSystem() { return std::make_unique<SdlWindowSystem>(); }

}  // namespace bm::platform
