/*
 * Precomputes what each 8-bit channel value becomes in a pixel format and what truncation drops
 * from it, so that converting a pixel is four look-ups joined by OR. Each channel is filled from
 * its own mask, and the need for dithering is then read off the resulting bit counts.
 */
#include "graphics/pixel_tables.h"

#include <algorithm>
#include <bit>

namespace bm::graphics {

namespace {

void BuildChannel(PixelTables& tables, int channel, std::uint32_t mask) {
    if (mask == 0) return;  // the tables stay all zero
    const int shift = std::countr_zero(mask);
    // Channels wider than 8 bits cannot be reached from 8-bit values; keep their top 8 bits.
    const int bits = std::min(static_cast<int>(std::bit_width(mask >> shift)), 8);
    tables.shift[channel] = shift;
    tables.bits[channel] = bits;
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t scaled = v << bits;
        tables.conv[channel][v] = (scaled >> 8) << shift;
        // With 5 bits, v = 205 scales to 6560: conv gets 6560 >> 8 = 25, which stands for 200, and
        // err keeps the remaining 5.
        tables.err[channel][v] = static_cast<std::uint8_t>(v - ((scaled & ~0xFFu) >> bits));
    }
}

}  // namespace

PixelTables PixelTables::Build(const PixelFormat& format) {
    PixelTables tables;
    tables.bitsPerPixel = format.bitsPerPixel;
    BuildChannel(tables, ChannelRed, format.redMask);
    BuildChannel(tables, ChannelGreen, format.greenMask);
    BuildChannel(tables, ChannelBlue, format.blueMask);
    BuildChannel(tables, ChannelAlpha, format.alphaMask);
    // Alpha is left out, so a format without alpha bits does not ask for dithering on that
    // account.
    for (int channel : {ChannelRed, ChannelGreen, ChannelBlue})
        if (tables.bits[channel] < 8) tables.needsDither = true;
    return tables;
}

}  // namespace bm::graphics
