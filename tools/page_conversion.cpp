/*
 * Decides whether a PNG needs converting and, if so, quantizes it, encodes it again and describes
 * the change. The full decode comes first because it rejects bad input by throwing, so that a
 * refusal by the page decoder afterwards means an unsupported kind.
 */
#include "tools/page_conversion.h"

#include "graphics/png_decoder.h"
#include "tools/page_quantizer.h"
#include "tools/png_image_reader.h"
#include "tools/png_page_writer.h"

namespace bm::tools {

namespace {

// The PNG's kind from its header, which DecodePngRgba has already checked: "RGBA 8-bit",
// "interlaced indexed 8-bit".
std::string KindOf(std::span<const std::uint8_t> png) {
    // Past the 8-byte signature and the chunk's length and type, the header holds width and
    // height, then bit depth at 24, colour type at 25 and interlace method at 28.
    const std::string kind = graphics::PngKindName(png[25], png[24]);
    return png[28] != 0 ? "interlaced " + kind : kind;
}

std::string Summary(const std::string& from, const QuantizedPage& page) {
    const std::size_t count = page.image.palette.size();
    const std::string colours = std::to_string(count) + (count == 1 ? " colour" : " colours");
    if (page.exact) return from + " to indexed 8-bit, " + colours + " kept exactly";
    return from + " to indexed 8-bit, " + colours + " chosen by libimagequant (quality " +
           std::to_string(page.quality) + " of 100)";
}

}  // namespace

std::optional<PageConversion> ConvertForPages(std::span<const std::uint8_t> png, const std::string& what) {
    const RgbaImage image = DecodePngRgba(png, what);
    if (graphics::DecodePng(png)) return std::nullopt;
    const QuantizedPage page = QuantizeForPage(image, what);
    return PageConversion{EncodeAlphaPalettePng(page.image), Summary(KindOf(png), page)};
}

}  // namespace bm::tools
