/*
 * Finds a page size and a position for each rectangle by trial. The rectangles are ordered by
 * height once, then laid into rows at a growing page width until the result is no taller than wide
 * or the width limit is reached. Each trial overwrites the same positions, so those returned
 * belong to the last width tried.
 */
#include "tools/shelf_packer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

#include "tools/page_images.h"

namespace bm::tools {

namespace {

constexpr std::uint32_t kWidthStep = 128;
constexpr std::uint32_t kGap = 1;

bool TakesRoom(const PackSize& size) { return size.width != 0 && size.height != 0; }

// Sorts indices instead of the sizes, so that positions can be stored under the original index.
// Equal heights keep their given order.
std::vector<std::size_t> TallestFirst(const std::vector<PackSize>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
    return order;
}

// Fills rows of the given width; returns the height used.
std::uint64_t FillRows(const std::vector<PackSize>& sizes, const std::vector<std::size_t>& order, std::uint32_t width,
                       std::vector<PackPosition>& positions) {
    std::uint64_t rowTop = 0;
    std::uint64_t rowHeight = 0;
    std::uint64_t x = 0;
    for (const std::size_t i : order) {
        const PackSize& size = sizes[i];
        if (!TakesRoom(size)) continue;
        // x already includes the gap after the previous rectangle. At width 128, a 64 wide
        // rectangle leaves x at 65, so one of 63 still fits (65 + 63 = 128) and one of 64 starts a
        // new row.
        if (x != 0 && x + size.width > width) {
            rowTop += rowHeight + kGap;
            rowHeight = 0;
            x = 0;
        }
        positions[i] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(rowTop)};
        x += size.width + kGap;
        rowHeight = std::max<std::uint64_t>(rowHeight, size.height);
    }
    return rowTop + rowHeight;
}

}  // namespace

PackedLayout PackInRows(const std::vector<PackSize>& sizes) {
    std::uint32_t widest = 1;
    for (const PackSize& size : sizes) {
        if (!TakesRoom(size)) continue;
        if (size.width > kMaxToolPageSide || size.height > kMaxToolPageSide) {
            throw std::runtime_error("an image of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                     " does not fit a page of at most 4096 x 4096");
        }
        widest = std::max(widest, size.width);
    }
    const std::vector<std::size_t> order = TallestFirst(sizes);
    PackedLayout layout;
    layout.positions.resize(sizes.size());
    // Rounds up to the next step: 1 and 128 give 128, 129 gives 256. The limit is itself a
    // multiple of the step, so the equality test in the loop is sure to be met.
    std::uint32_t width = (widest + kWidthStep - 1) / kWidthStep * kWidthStep;
    for (;; width += kWidthStep) {
        const std::uint64_t height = FillRows(sizes, order, width, layout.positions);
        if (height <= width || width == kMaxToolPageSide) {
            if (height > kMaxToolPageSide) {
                throw std::runtime_error("the images need a page taller than 4096 pixels at 4096 wide");
            }
            layout.width = width;
            // With nothing to place the rows have height 0; the page still gets one pixel row.
            layout.height = static_cast<std::uint32_t>(std::max<std::uint64_t>(height, 1));
            return layout;
        }
    }
}

}  // namespace bm::tools
