#pragma once
#include <cstdint>

namespace bm::platform {

// The game's client area, whatever size its window has on screen.
inline constexpr int kClientWidth = 800;
inline constexpr int kClientHeight = 600;

struct ClientPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ClientPoint&) const = default;
};

// How window pixels relate to the 800 x 600 client area when the frame is drawn scaled:
// window = client * scaleNumerator / scaleDenominator + offset. The scale is kept as a fraction so
// that a point carried to the window and back lands on the same client pixel.
struct CoordinateMapping {
    std::int32_t scaleNumerator = 1;
    std::int32_t scaleDenominator = 1;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;

    // The client pixel under a window pixel; outside 0..799 x 0..599 for pixels off the frame.
    ClientPoint toClient(std::int32_t windowX, std::int32_t windowY) const;
    // A window pixel inside the client pixel (its first one when the frame is enlarged).
    ClientPoint toWindow(std::int32_t clientX, std::int32_t clientY) const;
    bool operator==(const CoordinateMapping&) const = default;
};

// The mapping of a window of the given size that shows the 800 x 600 frame as large as fits,
// with its aspect kept and centred. Identity for an 800 x 600 window and for sizes that are not
// positive.
CoordinateMapping LetterboxMapping(std::int32_t windowWidth, std::int32_t windowHeight);

}  // namespace bm::platform
