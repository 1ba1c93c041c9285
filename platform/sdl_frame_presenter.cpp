/*
 * Shows finished frames by copying them into one streaming texture and drawing that over the
 * window. open() builds the renderer and texture, present() uploads and shows a frame, and an
 * event watch flags render resets as SDL reports them. lost() reports that state, and restore()
 * clears it, rebuilding the renderer where needed. The window is borrowed: the renderer is made on
 * it, but it is not destroyed here.
 */
#include "platform/sdl_frame_presenter.h"

#include <SDL.h>

namespace bm::platform {

namespace {

Uint32 SdlFormat(FrameFormat format) {
    switch (format) {
        case FrameFormat::Rgb565: return SDL_PIXELFORMAT_RGB565;
        case FrameFormat::Rgb888: return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
        // SDL's RGB888 is a 32-bit format with an unused top byte, despite the name; a row of 640
        // pixels takes 2560 bytes.
        case FrameFormat::Xrgb8888: return SDL_PIXELFORMAT_RGB888;
    }
    return SDL_PIXELFORMAT_UNKNOWN;
}

class SdlFramePresenter final : public FramePresenter {
public:
    ~SdlFramePresenter() override {
        // The watch holds a raw pointer to this object, so it goes first; a later event would
        // otherwise reach a destroyed presenter.
        if (watching_) SDL_DelEventWatch(&SdlFramePresenter::WatchResets, this);
        destroyRenderer();
    }

    bool open(void* nativeWindow, bool fullScreen, bool vsync, FrameFormat format, int width,
              int height) override {
        window_ = static_cast<SDL_Window*>(nativeWindow);
        fullScreen_ = fullScreen;
        vsync_ = vsync;
        format_ = SdlFormat(format);
        width_ = width;
        height_ = height;
        if (!window_ || !createRenderer()) return false;
        SDL_AddEventWatch(&SdlFramePresenter::WatchResets, this);
        watching_ = true;
        return true;
    }

    void present(const std::uint8_t* pixels, int pitch) override {
        if (!texture_) return;
        SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
        // Clearing also repaints the black bars, which the frame copy does not reach.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    bool lost() override { return lost_ || !texture_; }

    bool restore() override {
        // A targets reset needs only the flag cleared, since present() uploads the whole texture
        // anyway. If rebuilding fails, the null texture keeps lost() true, so restore() can be
        // tried again.
        if (deviceReset_ || !texture_) {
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

    bool createRenderer() {
        const Uint32 flags = vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        // A renderer that cannot wait for the blank is still better than none.
        if (!renderer_ && flags) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) return false;
        // Full screen may cover a display of another size: scale, keeping the aspect ratio, with
        // black bars.
        if (fullScreen_) SDL_RenderSetLogicalSize(renderer_, width_, height_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        return texture_ != nullptr;
    }

    void destroyRenderer() {
        // Texture first: destroying a renderer frees its textures too, which would leave texture_
        // dangling.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
    int width_ = 0;
    int height_ = 0;
    bool fullScreen_ = false;
    bool vsync_ = false;
    bool watching_ = false;
    bool lost_ = false;
    bool deviceReset_ = false;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeSdlFramePresenter() { return std::make_unique<SdlFramePresenter>(); }

}  // namespace bm::platform
