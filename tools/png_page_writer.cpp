/*
 * Turns an indexed image into PNG bytes in memory through libpng. The image is checked in full
 * before any libpng object exists, so a bad one is refused with std::invalid_argument and nothing
 * needs undoing. After that, libpng hands its output to a callback that appends to a vector, and
 * reports errors through another that stores the message and jumps back into the encoder, where it
 * becomes a std::runtime_error.
 */
#include "tools/png_page_writer.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace bm::tools {

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, so this one leaves by longjmp. The
// message is copied first, into the string registered with png_create_write_struct.
void KeepErrorMessage(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void CheckWritable(const IndexedImage& image) {
    if (image.palette.empty() || image.palette.size() > 256) throw std::invalid_argument("a page needs 1 to 256 palette entries");
    if (image.width == 0 || image.height == 0) throw std::invalid_argument("a page needs at least one pixel");
    if (image.pixels.size() != std::size_t{image.width} * image.height) throw std::invalid_argument("page pixels do not match its size");
    for (const std::uint8_t index : image.pixels) {
        if (index >= image.palette.size()) throw std::invalid_argument("page pixel past its palette");
    }
}

}  // namespace

std::vector<std::uint8_t> EncodePalettePng(const IndexedImage& image) {
    CheckWritable(image);
    std::vector<std::uint8_t> out;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, KeepErrorMessage, nullptr);
    if (!png) throw std::runtime_error("out of memory");
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> colours;
    for (const PaletteColour& colour : image.palette) colours.push_back({colour.red, colour.green, colour.blue});
    png_byte transparentFirst = 0;
    // setjmp gives 0 on the direct pass and 1 when KeepErrorMessage jumps here. The vectors and
    // the string are declared above it so that a jump back passes over none of their constructors
    // or destructors.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("can't encode PNG: " + error);
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_tRNS(png, info, &transparentFirst, 1, nullptr);
    png_write_info(png, info);
    // Rows lie back to back, one byte per pixel: at a width of 300, row 2 starts at byte 600.
    for (std::uint32_t y = 0; y < image.height; ++y) png_write_row(png, image.pixels.data() + std::size_t{y} * image.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace bm::tools
