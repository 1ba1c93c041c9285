#pragma once
#include <cstdint>
#include <vector>

#include "tools/page_images.h"

namespace bm::tools {

// The bytes of an 8-bit palette PNG of the image: one PLTE entry per palette colour and a tRNS
// chunk that makes entry 0 fully transparent and leaves every other entry opaque.
std::vector<std::uint8_t> EncodePalettePng(const IndexedImage& image);

// The bytes of an 8-bit palette PNG whose entries keep their alpha: a tRNS chunk over the leading
// entries that are not fully opaque (none when every entry is).
std::vector<std::uint8_t> EncodeAlphaPalettePng(const AlphaIndexedImage& image);

}  // namespace bm::tools
