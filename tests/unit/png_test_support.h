#pragma once
#include <png.h>

#include <cstdint>
#include <vector>

namespace bm::graphics::test {

// What a test PNG holds: one value per pixel (packed by libpng for depths below 8).
struct PngPicture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    bool interlaced = false;
    std::vector<std::uint8_t> values;   // width x height, row-major
    std::vector<png_color> palette;     // PLTE entries
    std::vector<std::uint8_t> alpha;    // tRNS entries; none when empty
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void NoFlush(png_structp) {}

// Encodes the picture with libpng; the values are written as they are, so tests can also make
// images whose indices lie past the palette.
inline std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.alpha.empty())
        png_set_tRNS(png, info, picture.alpha.data(), static_cast<int>(picture.alpha.size()), nullptr);
    png_write_info(png, info);
    if (picture.bitDepth < 8) png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < picture.height; ++y)
            png_write_row(png, picture.values.data() + std::size_t{y} * picture.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A palette of n entries whose colour is (i, 2i, 3i).
inline std::vector<png_color> RampPalette(int n) {
    std::vector<png_color> palette;
    for (int i = 0; i < n; ++i)
        palette.push_back({static_cast<png_byte>(i), static_cast<png_byte>(2 * i), static_cast<png_byte>(3 * i)});
    return palette;
}

}  // namespace bm::graphics::test
