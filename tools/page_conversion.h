#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bm::tools {

// A PNG that pages do not take, converted to one they do.
struct PageConversion {
    std::vector<std::uint8_t> png;
    // What became of it, for the tool's output: "RGBA 8-bit to indexed 8-bit, 3 colours kept exactly".
    std::string summary;
};

// Nothing when the host's pages take the PNG as it is (indexed or greyscale of at most 8 bits, not
// interlaced); otherwise the image as an 8-bit indexed PNG with its alpha kept in the palette's
// transparency. Throws std::runtime_error naming `what` for bytes that are no PNG or a damaged one.
std::optional<PageConversion> ConvertForPages(std::span<const std::uint8_t> png, const std::string& what);

}  // namespace bm::tools
