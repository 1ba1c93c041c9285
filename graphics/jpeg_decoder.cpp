#include "graphics/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "graphics/paletted_image.h"

namespace bm::graphics {

namespace {

// A converted JPEG page takes up to 4 bytes a pixel where a paletted page takes 1, so the pixel
// limit is a quarter of the paletted one: the largest page of either kind costs the same memory
// (64 MiB), and the header alone decides, before anything is decoded.
constexpr std::uint64_t kMaxJpegPagePixels = kMaxPagePixels / 4;

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    std::array<char, JMSG_LENGTH_MAX> message;
};

// Fatal decoder errors end the decode; damaged files are an expected input, not a crash. The
// decoder's words are kept for the caller that asks why.
[[noreturn]] void LeaveDecode(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    info->err->format_message(info, error->message.data());
    std::longjmp(error->jump, 1);
}

// Takes the place of libjpeg's own routine, which prints its messages to stderr.
void IgnoreMessage(j_common_ptr) {}

// Lives in DecodeJpeg, outside the function the jump returns to, so libjpeg's memory is released
// on success and failure alike. `created` stays false until there is something to destroy.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// All libjpeg calls after the jump point live here, so the jump crosses no destructor.
bool DecodeRgb(Decompressor& decoder, std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgb,
               std::uint32_t& width, std::uint32_t& height, std::uint32_t& pitch) {
    jpeg_decompress_struct& info = decoder.info;
    info.err = jpeg_std_error(&decoder.error.manager);
    decoder.error.manager.error_exit = LeaveDecode;
    decoder.error.manager.output_message = IgnoreMessage;
    decoder.error.message[0] = '\0';
    if (setjmp(decoder.error.jump)) return false;
    jpeg_create_decompress(&info);
    decoder.created = true;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPageSide ||
        info.image_height > kMaxPageSide || std::uint64_t{info.image_width} * info.image_height > kMaxJpegPagePixels) {
        std::snprintf(decoder.error.message.data(), decoder.error.message.size(), "%u x %u pixels, more than a page holds",
                      static_cast<unsigned>(info.image_width), static_cast<unsigned>(info.image_height));
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    width = info.output_width;
    height = info.output_height;
    pitch = (width * 3 + 3) & ~3u;
    rgb.assign(std::size_t{pitch} * height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + std::size_t{info.output_scanline} * pitch;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

using HalfErrors = std::array<std::uint8_t, 3>;

}  // namespace

ConvertedImage ConvertRgb(const std::uint8_t* rgb, std::uint32_t rgbPitch, std::uint32_t width, std::uint32_t height,
                          const PixelTables& tables, bool dither) {
    const int bytes = tables.bitsPerPixel / 8;
    ConvertedImage image{width, height, (width * static_cast<std::uint32_t>(bytes) + 3) & ~3u, {}};
    image.pixels.assign(std::size_t{image.pitch} * height + 4, 0);
    // One entry per column, holding what the row above passes down; zero for the first row.
    std::vector<HalfErrors> above(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = rgb + std::size_t{y} * rgbPitch;
        std::uint8_t* to = image.pixels.data() + std::size_t{y} * image.pitch;
        HalfErrors left{};
        for (std::uint32_t x = 0; x < width; ++x, from += 3, to += bytes) {
            std::uint32_t pixel = 0;
            for (int channel = 0; channel < 3; ++channel) {
                unsigned value = from[channel];
                if (dither) value = std::min(255u, unsigned{left[channel]} + value + above[x][channel]);
                pixel |= tables.conv[channel][value];
                if (!dither) continue;
                // Half the table's error goes to the right and half down, the odd unit being
                // dropped: an error of 5 passes on 2 each way. above[x] was read just before, so
                // it can now be overwritten for the next row.
                left[channel] = above[x][channel] = static_cast<std::uint8_t>(tables.err[channel][value] / 2);
            }
            StorePixel(to, bytes, pixel);
        }
    }
    return image;
}

// Why DecodeRgb gave up, where it stopped in the file.
std::string ProblemOf(const Decompressor& decoder, std::size_t size) {
    const std::string words = decoder.error.message[0] ? decoder.error.message.data() : "an image pages do not take";
    // The decoder keeps its place in local copies while it reads a marker, so a place of 0 says nothing.
    const std::size_t left = decoder.created && decoder.info.src ? decoder.info.src->bytes_in_buffer : size;
    const std::size_t read = size - std::min(left, size);
    if (read == 0) return "damaged: " + words;
    return "damaged: " + words + " (read stopped at byte " + std::to_string(read) + " of " + std::to_string(size) + ")";
}

std::optional<ConvertedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, const PixelTables& tables, bool dither,
                                         std::string* problem) {
    if (bytes.empty()) {
        if (problem) *problem = "damaged: the file is empty";
        return std::nullopt;
    }
    Decompressor decoder;
    std::vector<std::uint8_t> rgb;
    std::uint32_t width = 0, height = 0, pitch = 0;
    if (!DecodeRgb(decoder, bytes, rgb, width, height, pitch)) {
        if (problem) *problem = ProblemOf(decoder, bytes.size());
        return std::nullopt;
    }
    return ConvertRgb(rgb.data(), pitch, width, height, tables, dither);
}

}  // namespace bm::graphics
