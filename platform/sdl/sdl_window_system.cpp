/*
 * Hands out windows, joysticks, presenters and renderers on top of two SDL subsystems that start
 * lazily. The desktop mode and window creation go through video(), joystick calls through
 * joysticks(); each remembers its first attempt, so later calls get the same shared handle or the
 * same null. Windows and opened joysticks are made with that handle. The title and icon are kept
 * here and read when a window is created, so setGameLook counts for windows made after it.
 */
#include "platform/sdl/sdl_window_system.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl/gl_quad_renderer.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_frame_presenter.h"
#include "platform/sdl/sdl_game_window.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_key_table.h"
#include "platform/sdl/sdl_subsystem.h"
#include "platform/video_driver_choice.h"

namespace bm::platform {

namespace {

constexpr const char* kTestWindowTitle = "Gfx test window";

class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(IconImage icon) : icon_(std::move(icon)) {}

    void setGameLook(const std::string& title, IconImage icon) override {
        title_ = title;
        // An empty image keeps the icon already set, whereas the title is replaced even by an
        // empty one.
        if (!icon.rgba.empty()) icon_ = std::move(icon);
    }

    std::optional<DisplayMode> desktopMode() override {
        if (!video()) return std::nullopt;
        return DesktopDisplayMode();
    }

    std::unique_ptr<GameWindow> createWindow(bool fullScreen) override {
        return withIcon(SdlGameWindow::Create(video(), fullScreen, title_.c_str()));
    }

    std::unique_ptr<GameWindow> createTestWindow() override {
        // Full screen in every case, under a fixed title that setGameLook does not change.
        return withIcon(SdlGameWindow::Create(video(), true, kTestWindowTitle));
    }

    std::string keyName(std::uint8_t virtualKey) override { return VirtualKeyName(virtualKey); }

    std::optional<std::string> joystickName(unsigned device) override {
        // The count also starts the subsystem and refreshes the device list, so the index is
        // checked against current numbers: with two joysticks, 0 and 1 pass and 2 does not.
        if (device >= joystickCount()) return std::nullopt;
        const char* name = SDL_JoystickNameForIndex(static_cast<int>(device));
        if (!name) return std::nullopt;
        return std::string(name);
    }

    unsigned joystickCount() override {
        if (!joysticks()) return 0;
        SDL_JoystickUpdate();  // notices devices plugged in since the last look
        int count = SDL_NumJoysticks();
        // SDL reports failure as a negative number; cast unchecked, -1 would become 4294967295 and
        // let nearly any index through.
        return count > 0 ? static_cast<unsigned>(count) : 0;
    }

    std::unique_ptr<Joystick> openJoystick(unsigned device) override {
        if (device >= joystickCount()) return nullptr;
        return SdlJoystick::Open(joysticks(), static_cast<int>(device));
    }

    std::unique_ptr<FramePresenter> createFramePresenter() override { return MakeSdlFramePresenter(); }
    std::unique_ptr<QuadRenderer> createQuadRenderer() override { return MakeGlQuadRenderer(); }

private:
    std::unique_ptr<GameWindow> withIcon(std::unique_ptr<SdlGameWindow> window) {
        if (window && !icon_.rgba.empty()) {
            // The surface borrows icon_'s pixels rather than copying them, four bytes each, so an
            // icon 32 pixels wide has rows of 128 bytes. SDL keeps its own copy of a window icon,
            // which is why the surface can be freed right after.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                icon_.rgba.data(), icon_.width, icon_.height, 32, icon_.width * 4, SDL_PIXELFORMAT_RGBA32);
            if (surface) {
                SDL_SetWindowIcon(static_cast<SDL_Window*>(window->nativeHandle()), surface);
                SDL_FreeSurface(surface);
            }
        }
        return window;
    }

    std::shared_ptr<SdlSubsystem> video() {
        if (!videoTried_) {
            videoTried_ = true;
            // Closing the window is the host's business (it ends a run, not the process), and the
            // screen saver is held off only while a window exists, not for as long as SDL runs.
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
            // SDL reads this hint while video starts, so it has to be set before Start.
            SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
            video_ = SdlSubsystem::Start(SDL_INIT_VIDEO);
            if (!video_) {
                std::fprintf(stderr, "brightmine: no display: %s\n", SDL_GetError());
            } else if (!AcceptsVideoDriver(SDL_GetCurrentVideoDriver(), SDL_getenv("SDL_VIDEODRIVER"))) {
                // An invisible window would run the game at full speed with nobody to see it.
                std::fputs("brightmine: no display (no X or Wayland connection); "
                           "SDL_VIDEODRIVER=dummy runs without one\n", stderr);
                // Dropping the only reference quits SDL video again, and later calls get null.
                video_.reset();
            }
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
    IconImage icon_;
    std::string title_ = kGameWindowTitle;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeSdlWindowSystem(IconImage icon) {
    return std::make_unique<SdlWindowSystem>(std::move(icon));
}

}  // namespace bm::platform
