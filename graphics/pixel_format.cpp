/*
 * Maps a colour depth to its channel masks and to the presenter's matching frame format, and moves
 * single pixels between bytes and integers. The two depth functions branch alike and have to stay
 * in step.
 */
#include "graphics/pixel_format.h"

namespace bm::graphics {

PixelFormat PixelFormatForDepth(int depth) {
    if (depth == 16) return {0xF800, 0x07E0, 0x001F, 0, 16};
    if (depth == 24) return {0xFF0000, 0x00FF00, 0x0000FF, 0, 24};
    return {0xFF0000, 0x00FF00, 0x0000FF, 0, 32};
}

platform::FrameFormat FrameFormatForDepth(int depth) {
    if (depth == 16) return platform::FrameFormat::Rgb565;
    if (depth == 24) return platform::FrameFormat::Rgb888;
    return platform::FrameFormat::Xrgb8888;
}

std::uint32_t LoadPixel(const std::uint8_t* at, int bytesPerPixel) {
    std::uint32_t pixel = 0;
    // Starts at the highest byte so that at[0] ends up lowest: the bytes 0x34, 0x12 load as
    // 0x1234.
    for (int i = bytesPerPixel - 1; i >= 0; --i) pixel = (pixel << 8) | at[i];
    return pixel;
}

void StorePixel(std::uint8_t* at, int bytesPerPixel, std::uint32_t pixel) {
    for (int i = 0; i < bytesPerPixel; ++i) at[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
}

}  // namespace bm::graphics
