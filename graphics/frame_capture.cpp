/*
 * Writes presented frames to numbered PNG files when the environment asks for it. Each presented
 * frame is counted, and a selected one is converted from the back buffer's channel masks to packed
 * 8-bit RGB and handed to libpng. Conversion and writing happen inside the frame call, so the
 * pixels need to stay valid only until it returns.
 */
#include "graphics/frame_capture.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace bm::graphics {

namespace {

// A channel of `bits` bits spread over 8 by repeating its bit pattern (5 bits abcde: abcdeabc).
std::uint8_t ExpandChannel(std::uint32_t pixel, std::uint32_t mask) {
    // A channel the format lacks reads as 0; without this return the shift would be 32 and the
    // fill loop would never advance.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = static_cast<int>(std::bit_width(mask >> shift));
    const std::uint32_t value = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits.
    if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | value;
    // This is the number of bits the loop filled, and the surplus low ones are dropped. For 5 bits
    // and value 22 (10110), two passes give 726 in 10 bits, and 726 >> 2 is 181 (10110101), so
    // full intensity maps to 255.
    const int total = ((8 + bits - 1) / bits) * bits;
    return static_cast<std::uint8_t>(wide >> (total - 8));
}

// Releases whatever was created so far on each return from WriteRgbPng, including the early ones.
// The PNG structures go before the file they write to is closed.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

}  // namespace

std::vector<std::uint8_t> FrameToRgb(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format,
                                     std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const int bytes = BytesPerPixel(format);
    auto out = rgb.begin();
    for (std::int32_t y = 0; y < height; ++y) {
        // The offset is computed in a signed, pointer-sized type, so padding between rows is
        // skipped and a negative pitch walks upwards through memory.
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = LoadPixel(row + x * bytes, bytes);
            *out++ = ExpandChannel(pixel, format.redMask);
            *out++ = ExpandChannel(pixel, format.greenMask);
            *out++ = ExpandChannel(pixel, format.blueMask);
        }
    }
    return rgb;
}

// Rows are packed, so rgb must hold at least width x height x 3 bytes. An existing file is
// truncated on opening, and a write that fails midway leaves a partial file.
bool WriteRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, std::int32_t width,
                 std::int32_t height) {
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return false;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!out.png) return false;
    out.info = png_create_info_struct(out.png);
    if (!out.info) return false;
    // libpng reports write errors by jumping back here; nothing below owns anything unmanaged.
    if (setjmp(png_jmpbuf(out.png))) return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Frames are many and alike: fast compression keeps capture from slowing the game much.
    png_set_compression_level(out.png, 1);
    png_write_info(out.png, out.info);
    for (std::int32_t y = 0; y < height; ++y)
        png_write_row(out.png, rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    png_write_end(out.png, nullptr);
    return true;
}

std::unique_ptr<FrameCapture> FrameCapture::FromEnvironment() {
    const char* folder = std::getenv(kFrameDumpVariable);
    if (!folder || !*folder) return nullptr;
    FrameSelection selection;
    // An empty selection counts as unset and keeps the default one.
    if (const char* frames = std::getenv(kFrameSelectionVariable); frames && *frames) {
        const auto parsed = ParseFrameSelection(frames);
        if (!parsed) {
            std::fprintf(stderr, "%s: \"%s\" is not FIRST-LAST/STEP (for example 0-599/10); no frames are written\n",
                         kFrameSelectionVariable, frames);
            return nullptr;
        }
        selection = *parsed;
    }
    // The size is fixed here, so each frame passed in must cover at least 800 x 600 pixels.
    return std::make_unique<FrameCapture>(folder, 800, 600, selection);
}

void FrameCapture::frame(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format) {
    // Skipped frames are numbered too, so a file name tells the frame's place in the whole run.
    const std::uint32_t number = presented_++;
    if (!selection_.takes(number)) return;
    char name[16];
    // The remainder keeps names at six digits and within the buffer; frame 1000000 is named
    // 000000.png again and replaces an earlier file of that name.
    std::snprintf(name, sizeof name, "%06u.png", number % 1000000u);
    ++written_;
    WriteRgbPng(folder_ + "/" + name, FrameToRgb(pixels, pitch, format, width_, height_), width_, height_);
}

}  // namespace bm::graphics
