/*
 * Encodes palette images as 8-bit indexed PNGs in memory with libpng. The two public functions
 * split a palette into its colours and its leading alpha values and hand both to EncodePalette,
 * which checks the image and then drives libpng. Output reaches the result vector through a write
 * callback, and libpng errors return through a longjmp that is turned into std::runtime_error.
 * Images that break the size or palette rules are refused with std::invalid_argument before libpng
 * is started.
 */
#include "tools/png_page_writer.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace bm::tools {

namespace {

// libpng calls this repeatedly with pieces of the file in order. The io pointer is the vector
// given to png_set_write_fn, so the two types must stay in step.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given explicitly because libpng replaces a null flush function with its default one, which takes
// the io pointer for a FILE*.
void NoFlush(png_structp) {}

// libpng requires that an error handler does not return. The message is copied into the caller's
// string first, as it may not outlive the jump.
void KeepErrorMessage(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void CheckWritable(std::size_t paletteSize, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint8_t>& pixels) {
    if (paletteSize == 0 || paletteSize > 256) throw std::invalid_argument("a page needs 1 to 256 palette entries");
    if (width == 0 || height == 0) throw std::invalid_argument("a page needs at least one pixel");
    // Widened to size_t before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and match an
    // empty vector.
    if (pixels.size() != std::size_t{width} * height) throw std::invalid_argument("page pixels do not match its size");
    for (const std::uint8_t index : pixels) {
        if (index >= paletteSize) throw std::invalid_argument("page pixel past its palette");
    }
}

// Writes the palette image; `alpha` holds the tRNS entries (empty: no chunk).
std::vector<std::uint8_t> EncodePalette(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixels,
                                        const std::vector<png_color>& colours, const std::vector<png_byte>& alpha) {
    CheckWritable(colours.size(), width, height, pixels);
    // Both objects are built before setjmp, so the error jump passes over no construction or
    // destruction, and `error` can still be read afterwards.
    std::vector<std::uint8_t> out;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepErrorMessage, nullptr);
    if (!png) throw std::runtime_error("out of memory");
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first and the code goes on; after an error it returns again with 1 and
    // this branch frees the libpng structures before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("can't encode PNG: " + error);
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    // With 8 bits per pixel and no padding a row is exactly `width` bytes, so row y starts at y *
    // width.
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, pixels.data() + std::size_t{y} * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePalettePng(const IndexedImage& image) {
    std::vector<png_color> colours;
    for (const PaletteColour& colour : image.palette) colours.push_back({colour.red, colour.green, colour.blue});
    return EncodePalette(image.width, image.height, image.pixels, colours, {0});
}

std::vector<std::uint8_t> EncodeAlphaPalettePng(const AlphaIndexedImage& image) {
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    for (const auto& entry : image.palette) colours.push_back({entry[0], entry[1], entry[2]});
    // Counts the entries up to the last one that is not opaque, since PNG treats entries past the
    // end of tRNS as opaque. Alphas 0, 128, 255, 255 give 2 and a chunk of 0, 128; alphas 255, 0
    // also give 2, so the opaque first entry is written out.
    std::size_t translucent = image.palette.size();
    while (translucent > 0 && image.palette[translucent - 1][3] == 255) --translucent;
    for (std::size_t i = 0; i < translucent; ++i) alpha.push_back(image.palette[i][3]);
    return EncodePalette(image.width, image.height, image.pixels, colours, alpha);
}

}  // namespace bm::tools
