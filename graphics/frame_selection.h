#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace bm::graphics {

// Which presented frames a capture writes, so that a long run does not fill the disk: the frames
// FIRST to LAST (either end may be left out), every STEP-th of them counted from FIRST.
// Written "FIRST-LAST/STEP", any part optional: "100-199", "500-", "-59", "/30", "0-999/10",
// or one frame number alone.
struct FrameSelection {
    std::uint32_t first = 0;
    std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t step = 1;

    bool takes(std::uint32_t frame) const {
        return frame >= first && frame <= last && (frame - first) % step == 0;
    }
};

// Nothing when the text is not of that form (a step of 0, LAST before FIRST, stray characters).
std::optional<FrameSelection> ParseFrameSelection(std::string_view text);

}  // namespace bm::graphics
