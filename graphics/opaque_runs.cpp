/*
 * Scans a square tile row by row for stretches of pixels that differ from the key and stores where
 * each starts and ends. The result describes the pixels as they were during build, so it must be
 * invalidated or rebuilt when they change.
 */
#include "graphics/opaque_runs.h"

#include "graphics/pixel_format.h"

namespace bm::graphics {

void OpaqueRuns::build(const std::uint8_t* pixels, std::int32_t pitch, std::int32_t size, int bytesPerPixel,
                       std::uint32_t key) {
    rowStarts_.assign(static_cast<std::size_t>(size) + 1, 0);
    runs_.clear();
    for (std::int32_t y = 0; y < size; ++y) {
        const std::uint8_t* row = pixels + y * pitch;
        std::int32_t x = 0;
        while (x < size) {
            while (x < size && LoadPixel(row + x * bytesPerPixel, bytesPerPixel) == key) ++x;
            if (x == size) break;
            const std::int32_t start = x;
            while (x < size && LoadPixel(row + x * bytesPerPixel, bytesPerPixel) != key) ++x;
            // Columns are stored in bytes and an end can equal `size`, so `size` must not exceed
            // 255.
            runs_.push_back(static_cast<std::uint8_t>(start));
            runs_.push_back(static_cast<std::uint8_t>(x));
        }
        // A row without runs gets the same start as the next one, making its range empty.
        rowStarts_[y + 1] = static_cast<std::uint32_t>(runs_.size());
    }
    key_ = key;
    valid_ = true;
}

}  // namespace bm::graphics
