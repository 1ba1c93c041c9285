#pragma once
#include <cstdint>

#include "platform/frame_presenter.h"

namespace bm::graphics {

// A 16-, 24- or 32-bit RGB pixel layout by its channel masks.
struct PixelFormat {
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    int bitsPerPixel = 0;
    bool operator==(const PixelFormat&) const = default;
};

// The memory layout used for a colour depth: 16 RGB565, 24 packed RGB888, 32 XRGB8888. Depths
// other than 16 and 24 get the 32-bit layout.
PixelFormat PixelFormatForDepth(int depth);
platform::FrameFormat FrameFormatForDepth(int depth);

inline int BytesPerPixel(const PixelFormat& format) { return format.bitsPerPixel / 8; }

// Reads and writes one little-endian pixel of the format's size.
std::uint32_t LoadPixel(const std::uint8_t* at, int bytesPerPixel);
void StorePixel(std::uint8_t* at, int bytesPerPixel, std::uint32_t pixel);

}  // namespace bm::graphics
