#pragma once
#include <cstdint>

namespace bm::platform {

// Pixel layouts of a frame in memory, little-endian with red in the highest channel.
enum class FrameFormat {
    Rgb565,    // 16 bits: 5 red, 6 green, 5 blue
    Rgb888,    // 24 bits packed: bytes blue, green, red
    Xrgb8888,  // 32 bits: bytes blue, green, red, unused
};

// Shows finished frames in the game's window at the size the window has at each frame, scaled
// with the aspect ratio kept between black bars: whole multiples exactly (each pixel an n x n
// block), other sizes sharply (SharpAxisMap).
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // nativeWindow is GameWindow::nativeHandle(). Vsync is used where the display offers it.
    // False when nothing can be shown in that window.
    virtual bool open(void* nativeWindow, bool fullScreen, bool vsync, FrameFormat format, int width,
                      int height) = 0;
    // Shows one frame of the opened size and format; rows are pitch bytes apart.
    virtual void present(const std::uint8_t* pixels, int pitch) = 0;
    // True when the display was reset since the last restore and what it held is gone.
    virtual bool lost() = 0;
    // Brings the display back after a reset; false when it cannot be brought back yet.
    virtual bool restore() = 0;
};

}  // namespace bm::platform
