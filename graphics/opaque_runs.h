#pragma once
#include <cstdint>
#include <vector>

namespace bm::graphics {

// The runs of pixels that differ from a colour key, row by row, in a square tile: keyed copies
// then copy whole runs instead of testing every pixel each time the tile is drawn.
class OpaqueRuns {
public:
    // Worked out from the tile's pixels (`size` x `size`, rows `pitch` bytes apart).
    void build(const std::uint8_t* pixels, std::int32_t pitch, std::int32_t size, int bytesPerPixel, std::uint32_t key);
    void invalidate() { valid_ = false; }
    bool validFor(std::uint32_t key) const { return valid_ && key_ == key; }

    // Runs as (start, end) pairs of columns, end exclusive; row y's pairs lie from
    // rowStarts()[y] to rowStarts()[y + 1].
    const std::uint8_t* runs() const { return runs_.data(); }
    const std::uint32_t* rowStarts() const { return rowStarts_.data(); }

private:
    bool valid_ = false;
    std::uint32_t key_ = 0;
    std::vector<std::uint32_t> rowStarts_;
    std::vector<std::uint8_t> runs_;
};

}  // namespace bm::graphics
