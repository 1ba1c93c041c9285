/*
 * Describes the channel masks of each texture layout and picks the offered layout that best suits
 * a colour depth.
 */
#include "graphics/texture_format.h"

#include <bit>
#include <cstdlib>

namespace bm::graphics {

PixelFormat TexturePixelFormat(platform::TextureFormat format) {
    switch (format) {
        case platform::TextureFormat::Rgba4444: return {0xF000, 0x0F00, 0x00F0, 0x000F, 16};
        case platform::TextureFormat::Rgb5a1: return {0xF800, 0x07C0, 0x003E, 0x0001, 16};
        case platform::TextureFormat::Rgba8888: break;
    }
    // Rgba8888 lands here, as would a value the switch does not list.
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 32};
}

std::optional<platform::TextureFormat> ChooseTextureFormat(int depth, std::span<const platform::TextureFormat> offered) {
    std::optional<platform::TextureFormat> best;
    int bestScore = 0;
    for (const platform::TextureFormat candidate : offered) {
        const PixelFormat format = TexturePixelFormat(candidate);
        const int alphaBits = std::popcount(format.alphaMask);
        if (alphaBits == 0 || (format.bitsPerPixel != 16 && format.bitsPerPixel != 24 && format.bitsPerPixel != 32))
            continue;
        // At depth 16, Rgba4444 scores |4 - 4| + 0 = 0, Rgb5a1 |4 - 1| + 0 = 3 and Rgba8888 |4 -
        // 8| + 16 = 20, so Rgba4444 wins.
        const int score = std::abs(depth / 4 - alphaBits) + std::abs(depth - format.bitsPerPixel);
        if (!best || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace bm::graphics
