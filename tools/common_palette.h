#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "tools/page_images.h"

namespace bm::tools {

// Gathers the colours of several RGBA images into one page palette: entry 0 is kept for
// transparent pixels, every other colour gets the next free entry on first sight.
class CommonPalette {
public:
    // Pixels whose alpha is below this are transparent; the rest count as opaque.
    static constexpr std::uint8_t kOpaqueAlpha = 128;

    CommonPalette();

    // The entry of one RGBA pixel. Throws std::runtime_error naming `what` once a 256th
    // colour would be needed.
    std::uint8_t indexOf(const std::uint8_t* rgba, const char* what);
    const std::vector<PaletteColour>& colours() const { return colours_; }

private:
    std::vector<PaletteColour> colours_;
    std::map<std::uint32_t, std::uint8_t> indices_;
};

}  // namespace bm::tools
