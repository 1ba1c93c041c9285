/*
 * Decodes a PNG held in memory into tightly packed 8-bit RGBA, using libpng. ReadFromCursor feeds
 * it the bytes, and KeepErrorMessage stores an error's text and jumps back to the setjmp in
 * DecodePngRgba, which frees the libpng structs and throws.
 */
#include "tools/png_image_reader.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace bm::tools {

namespace {

struct ReadCursor {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

void ReadFromCursor(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // Comparing with what is left cannot overflow, as position + length could. png_error does not
    // return, so the copy stays within the input.
    if (length > cursor->bytes.size() - cursor->position) png_error(png, "file ends early");
    std::memcpy(out, cursor->bytes.data() + cursor->position, length);
    cursor->position += length;
}

// libpng reports errors by long-jumping; the message is kept so that the caller can name it.
void KeepErrorMessage(png_structp png, png_const_charp message) {
    auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
    *kept = message;
    // libpng requires that an error handler never return to it.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Asks libpng for 8-bit RGBA whatever the file holds.
void RequestRgba(png_structp png, png_infop info) {
    const png_byte colourType = png_get_color_type(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Turns a transparent palette entry or key colour into real alpha.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);
    // Adds an alpha of 255 where the image has none; existing alpha is left as it is.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the requests above, so that the row size read afterwards describes the converted
    // pixels.
    png_read_update_info(png, info);
}

}  // namespace

RgbaImage DecodePngRgba(std::span<const std::uint8_t> bytes, const std::string& what) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw std::runtime_error(what + ": not a PNG image");
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepErrorMessage, IgnoreWarning);
    if (!png) throw std::runtime_error(what + ": out of memory");
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor{bytes, 0};
    RgbaImage image;
    std::vector<png_bytep> rows;
    // Set before the first read, since an error in the libpng calls below jumps back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(what + ": damaged PNG image (" + error + ")");
    }
    png_set_read_fn(png, &cursor, ReadFromCursor);
    png_read_info(png, info);
    // Tested before the pixel buffer is allocated, which limits it to 4096 x 4096 x 4 bytes, or 64
    // MiB.
    if (png_get_image_width(png, info) > kMaxToolPageSide || png_get_image_height(png, info) > kMaxToolPageSide) {
        const std::string size = std::to_string(png_get_image_width(png, info)) + " x " +
                                 std::to_string(png_get_image_height(png, info));
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(what + ": " + size + " is larger than a page of at most 4096 x 4096");
    }
    RequestRgba(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    // libpng writes whole rows through the pointers below, so a row longer than width x 4 would
    // run into the next or past the buffer.
    if (png_get_rowbytes(png, info) != std::size_t{image.width} * 4) png_error(png, "unexpected row layout");
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    for (std::uint32_t y = 0; y < image.height; ++y) rows.push_back(image.rgba.data() + std::size_t{y} * image.width * 4);
    png_read_image(png, rows.data());
    // Reads on to the end of the PNG, so a file cut off after its pixels also counts as damaged.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace bm::tools
