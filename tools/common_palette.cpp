/*
 * Maps RGBA pixels to palette entries, adding a colour when it is first met.
 */
#include "tools/common_palette.h"

#include <stdexcept>
#include <string>

namespace bm::tools {

CommonPalette::CommonPalette() : colours_{PaletteColour{}} {}

std::uint8_t CommonPalette::indexOf(const std::uint8_t* rgba, const char* what) {
    if (rgba[3] < kOpaqueAlpha) return 0;
    // Alpha stays out of the key, so opaque pixels differing only in alpha share an entry.
    const std::uint32_t key = std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    const auto found = indices_.find(key);
    if (found != indices_.end()) return found->second;
    // Checked before the cast below, which would turn 256 into 0.
    if (colours_.size() == 256) {
        throw std::runtime_error(std::string(what) + ": more than 255 opaque colours (index 0 is kept for transparency)");
    }
    const auto index = static_cast<std::uint8_t>(colours_.size());
    colours_.push_back({rgba[0], rgba[1], rgba[2]});
    indices_.emplace(key, index);
    return index;
}

}  // namespace bm::tools
