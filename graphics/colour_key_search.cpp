/*
 * Looks for a pixel value that none of the given colours has, starting from the whole red, green
 * and blue cube. Each round splits the current box at the middle of every channel and counts the
 * colours in the eight octants. An empty octant yields the key at once; otherwise the box shrinks
 * to the octant with the fewest colours and the next round recounts the whole list.
 */
#include "graphics/colour_key_search.h"

#include <algorithm>
#include <array>

namespace bm::graphics {

namespace {

constexpr std::array<int, 3> kChannels{ChannelRed, ChannelGreen, ChannelBlue};

// Octant bit of each channel: red 2, green 1, blue 0.
constexpr int OctantBit(std::size_t channelIndex) { return 2 - static_cast<int>(channelIndex); }

// The part of the cube still searched, indexed like kChannels; high starts one past the largest
// channel value, 256 for 8 bits.
struct ColourBox {
    std::array<std::uint32_t, 3> low{};
    std::array<std::uint32_t, 3> high{};
};

std::array<std::uint32_t, 8> CountOctants(std::span<const std::uint32_t> colours, const PixelTables& tables,
                                          const ColourBox& box, const std::array<std::uint32_t, 3>& mid) {
    std::array<std::uint32_t, 8> counts{};
    for (const std::uint32_t colour : colours) {
        int octant = 0;
        bool inside = true;
        for (std::size_t c = 0; c < kChannels.size(); ++c) {
            const int channel = kChannels[c];
            const std::uint32_t value = (colour >> tables.shift[channel]) & ((1u << tables.bits[channel]) - 1);
            inside = inside && box.low[c] <= value && value <= box.high[c];
            if (value >= mid[c]) octant |= 1 << OctantBit(c);
        }
        if (inside) ++counts[static_cast<std::size_t>(octant)];
    }
    return counts;
}

}  // namespace

std::uint32_t ColourKeySearch(std::span<const std::uint32_t> colours, const PixelTables& tables) {
    ColourBox box;
    int rounds = 0;
    for (std::size_t c = 0; c < kChannels.size(); ++c) {
        box.high[c] = 1u << tables.bits[kChannels[c]];
        // The widest channel sets the number of halvings: 5, 6 and 5 bits give six rounds.
        rounds = std::max(rounds, tables.bits[kChannels[c]]);
    }
    for (int round = 0; round < rounds; ++round) {
        std::array<std::uint32_t, 3> mid{};
        for (std::size_t c = 0; c < mid.size(); ++c) mid[c] = (box.low[c] + box.high[c]) / 2;
        const auto counts = CountOctants(colours, tables, box, mid);
        const auto empty = std::find(counts.begin(), counts.end(), 0u);
        if (empty != counts.end()) {
            const int octant = static_cast<int>(empty - counts.begin());
            std::uint32_t key = 0;
            for (std::size_t c = 0; c < kChannels.size(); ++c) {
                // The key takes the top value of the empty half in each channel. With 8-bit
                // channels in the first round, octant 5 (binary 101) gives red 255, green 127 and
                // blue 255.
                const std::uint32_t value = (octant >> OctantBit(c)) & 1 ? box.high[c] : mid[c];
                key |= (value - 1) << tables.shift[kChannels[c]];
            }
            return key;
        }
        // On a tie the lowest octant number wins, so the same colours give the same key.
        const int fewest = static_cast<int>(std::min_element(counts.begin(), counts.end()) - counts.begin());
        for (std::size_t c = 0; c < kChannels.size(); ++c) {
            if ((fewest >> OctantBit(c)) & 1) {
                box.low[c] = mid[c];
            } else {
                box.high[c] = mid[c];
            }
        }
    }
    return 0xFFFFFFFFu;
}

}  // namespace bm::graphics
