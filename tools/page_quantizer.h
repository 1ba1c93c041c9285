#pragma once
#include <string>

#include "tools/page_images.h"

namespace bm::tools {

// How an RGBA image became a palette page.
struct QuantizedPage {
    AlphaIndexedImage image;
    // Every colour kept as it was (256 or fewer RGBA colours, fully transparent ones counted as
    // one), else chosen by libimagequant with dithering, and the quality it reached (0..100).
    bool exact = false;
    int quality = 100;
};

// An RGBA image as a page of at most 256 palette entries, each with its alpha, transparent
// entries first. Throws std::runtime_error naming `what` when the quantizer fails.
QuantizedPage QuantizeForPage(const RgbaImage& image, const std::string& what);

}  // namespace bm::tools
