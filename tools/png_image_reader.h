#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "tools/page_images.h"

namespace bm::tools {

// Decodes any PNG (palette, grey, RGB, with or without alpha or tRNS, any depth, interlaced or
// not) into 8-bit RGBA. Throws std::runtime_error naming `what` when the bytes are not a PNG,
// are damaged, or hold an image larger than a page may be.
RgbaImage DecodePngRgba(std::span<const std::uint8_t> bytes, const std::string& what);

}  // namespace bm::tools
