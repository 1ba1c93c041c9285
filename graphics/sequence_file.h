#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/clip_rect.h"

namespace bm::graphics {

// One named rectangle of a page, placed relative to a point.
struct SeqFrame {
    std::string_view name;
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;   // exclusive
    std::int16_t bottom = 0;  // exclusive
    std::uint16_t pageX = 0;
    std::uint16_t pageY = 0;
};

// Where a frame lands and which page pixel lands on its top-left corner.
struct FramePlacement {
    ClipRect destination;
    std::int32_t sourceX = 0;
    std::int32_t sourceY = 0;
};

// The frames of a ".seq" file, read once when the page is made. Names point into the file's
// bytes, which live as long as the archives are mounted.
class Sequence {
public:
    // Nothing when the frame table or any name lies outside the bytes.
    static std::optional<Sequence> Parse(std::span<const std::uint8_t> bytes);

    std::uint32_t frameCount() const { return static_cast<std::uint32_t>(frames_.size()); }
    // Null for a number past the table.
    const SeqFrame* frame(std::uint32_t number) const {
        return number < frames_.size() ? &frames_[number] : nullptr;
    }
    // Bisection over the file's order: shorter names first, then bytes compared ignoring ASCII case.
    std::optional<std::uint32_t> find(std::string_view name) const;

private:
    std::vector<SeqFrame> frames_;
};

FramePlacement SeqFramePlace(const SeqFrame& frame, std::int32_t x, std::int32_t y);

// The file's order of names, shared with the tools that write sequences.
int CompareFrameNames(std::string_view a, std::string_view b);

}  // namespace bm::graphics
