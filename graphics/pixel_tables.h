#pragma once
#include <array>
#include <cstdint>

#include "graphics/pixel_format.h"

namespace bm::graphics {

enum PixelChannel { ChannelRed = 0, ChannelGreen = 1, ChannelBlue = 2, ChannelAlpha = 3 };

// Turns 8-bit channels into one pixel format by table look-up: each channel keeps its top bits
// (pure truncation); err holds what the truncation dropped, for error diffusion.
struct PixelTables {
    std::array<int, 4> shift{};
    std::array<int, 4> bits{};
    std::array<std::array<std::uint32_t, 256>, 4> conv{};
    std::array<std::array<std::uint8_t, 256>, 4> err{};
    int bitsPerPixel = 0;
    bool needsDither = false;

    static PixelTables Build(const PixelFormat& format);

    std::uint32_t convert(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const {
        return conv[ChannelRed][r] | conv[ChannelGreen][g] | conv[ChannelBlue][b] | conv[ChannelAlpha][a];
    }
};

}  // namespace bm::graphics
