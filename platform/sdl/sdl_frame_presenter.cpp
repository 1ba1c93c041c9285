#include "platform/sdl/sdl_frame_presenter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/frame_widening.h"
#include "platform/sdl/sdl_frame_pacing.h"
#include "platform/sdl/sdl_game_window.h"
#include "platform/sdl/sdl_window_fit.h"
#include "platform/sdl/x11_error_trap.h"
#include "platform/sharp_scaling.h"
#include "platform/software_rasteriser.h"

namespace bm::platform {

namespace {

class SdlFramePresenter final : public FramePresenter {
public:
    ~SdlFramePresenter() override {
        if (watching_) SDL_DelEventWatch(&SdlFramePresenter::WatchResets, this);
        destroyRenderer();
    }

    bool open(void* nativeWindow, bool /*fullScreen*/, bool vsync, FrameFormat format, int width,
              int height) override {
        window_ = static_cast<SDL_Window*>(nativeWindow);
        vsync_ = vsync;
        format_ = format;
        width_ = width;
        height_ = height;
        if (!window_ || !createRenderer()) return false;
        pacing_ = SdlFramePacing(window_);
        SDL_AddEventWatch(&SdlFramePresenter::WatchResets, this);
        watching_ = true;
        return true;
    }

    void present(const std::uint8_t* pixels, int pitch) override {
        FitFullScreenWindow(window_);
        if (surfaceMode_) {
            presentToWindowSurface(pixels, pitch);
            pacing_.afterPresent();
            return;
        }
        if (!texture_) return;
        void* target = nullptr;
        int targetPitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &target, &targetPitch) != 0) return;
        widener_.widen(pixels, pitch, format_, width_, height_, static_cast<std::uint8_t*>(target), targetPitch);
        SDL_UnlockTexture(texture_);
        SDL_RenderClear(renderer_);
        drawScaled();
        SDL_RenderPresent(renderer_);
        pacing_.afterPresent();
    }

    bool lost() override { return lost_ || (!texture_ && !surfaceMode_); }

    bool restore() override {
        if (deviceReset_ || (!texture_ && !surfaceMode_)) {
            destroyRenderer();
            if (!createRenderer()) return false;
        }
        lost_ = false;
        deviceReset_ = false;
        return true;
    }

private:
    static int WatchResets(void* self, SDL_Event* event) {
        auto* presenter = static_cast<SdlFramePresenter*>(self);
        if (event->type == SDL_RENDER_TARGETS_RESET) presenter->lost_ = true;
        if (event->type == SDL_RENDER_DEVICE_RESET) presenter->lost_ = presenter->deviceReset_ = true;
        return 1;
    }

    // To the size the window has now, whatever a window manager made of it: a whole multiple by
    // the nearest pixel; any other size sharply, through the frame enlarged by the next whole
    // multiple by the nearest pixel and reduced from there with linear filtering.
    void drawScaled() {
        int outputWidth = 0;
        int outputHeight = 0;
        if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
        const FittedRect fit = FitKeepingAspect(width_, height_, outputWidth, outputHeight);
        const SDL_Rect place{fit.left, fit.top, fit.width, fit.height};
        SDL_Texture* enlarged = WholeScale(fit) > 0 ? nullptr : enlargedTexture(EnlargementFactor(fit));
        if (!enlarged || SDL_SetRenderTarget(renderer_, enlarged) != 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, &place);
            return;
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, enlarged, nullptr, &place);
    }

    // Null where the renderer has no render targets or refuses one that large: the frame is then
    // scaled by the nearest pixel alone.
    SDL_Texture* enlargedTexture(int factor) {
        if (factor == enlargedFactor_) return enlarged_;
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlargedFactor_ = factor;
        enlarged_ = nullptr;
        if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width_ * factor,
                                      height_ * factor);
        if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
        return enlarged_;
    }

    bool createRenderer() {
        if (glServesFrames()) renderer_ = createAcceleratedRenderer();
        // Without a graphics card a renderer would only copy the frame twice more in memory; the
        // window's own surface takes it in one pass instead.
        if (!renderer_ && windowSurfaceTakesFrames()) {
            // Not through a renderer SDL would make behind it: the one just passed over.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            surfaceMode_ = true;
            return true;
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        // The space around the frame, when the window's shape is not the frame's, stays black.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // Every frame is shown as 32-bit XRGB, widened here.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        return texture_ != nullptr;
    }

    // SDL's accelerated renderers are GL ones on X and Wayland. Where the window's OpenGL is
    // broken SDL would make the window again for one and meet the same X errors; on a rasteriser
    // that runs on the processor one would shade every pixel of the frame once more there.
    bool glServesFrames() const {
        return !GlWindowFailure(window_) && (!HasSoftwareGl(window_) || SoftwareGlAllowed() || !WindowHasOwnSurface());
    }

    // SDL on Wayland keeps no surface of a window's own: frames reach such a window through a GL
    // renderer, whatever rasterises it.
    static bool WindowHasOwnSurface() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return !driver || std::strcmp(driver, "wayland") != 0;
    }

    SDL_Renderer* createAcceleratedRenderer() const {
        X11ErrorTrap trap;
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
        SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, flags);
        // A renderer that cannot wait for the blank is still better than none.
        if (!renderer && vsync_) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return nullptr;
        const bool failed = trap.firstError(window_).has_value();
        if (!failed && DrawsOnSoftwareGl(renderer)) NoteSoftwareGl(window_);
        if (failed || !glServesFrames()) {
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
        return renderer;
    }

    // SDL's GL renderers leave their context current once made.
    static bool DrawsOnSoftwareGl(SDL_Renderer* renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return name && IsSoftwareRasteriser(name);
    }

    // Judged by the window's format: the surface itself, which SDL clears when it makes it, is
    // made by the first frame rather than before the game starts.
    bool windowSurfaceTakesFrames() const {
        return !surfaceRefused_ && WindowHasOwnSurface() && SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888;
    }

    void presentToWindowSurface(const std::uint8_t* pixels, int pitch) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888) {
            // Not the format the window promised: a renderer takes the frames from the next one.
            surfaceRefused_ = true;
            lost_ = deviceReset_ = true;
            return;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        widener_.fit(pixels, pitch, format_, width_, height_, static_cast<std::uint8_t*>(surface->pixels),
                     surface->pitch, surface->w, surface->h);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
    }

    void destroyRenderer() {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlarged_ = nullptr;
        enlargedFactor_ = 0;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
        surfaceMode_ = false;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The frame enlarged by a whole multiple, for sharp scaling to other sizes.
    SDL_Texture* enlarged_ = nullptr;
    int enlargedFactor_ = 0;
    FrameFormat format_ = FrameFormat::Xrgb8888;
    FrameWidener widener_;
    SdlFramePacing pacing_;
    int width_ = 0;
    int height_ = 0;
    bool vsync_ = false;
    bool watching_ = false;
    bool lost_ = false;
    bool deviceReset_ = false;
    bool surfaceMode_ = false;
    bool surfaceRefused_ = false;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeSdlFramePresenter() { return std::make_unique<SdlFramePresenter>(); }

}  // namespace bm::platform
