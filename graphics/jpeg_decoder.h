#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graphics/pixel_tables.h"

namespace bm::graphics {

// A JPEG already converted to the tile format: rows of width x bytes per pixel rounded up to a
// multiple of 4, plus 4 spare bytes at the end.
struct ConvertedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes a JPEG (greyscale ones are expanded to RGB) and converts it with the tables, with
// error diffusion when `dither` is set. Damaged, truncated or oversized files give nothing, and
// with `problem` say why there ("damaged: Not a JPEG file: starts with 0x89 0x50").
std::optional<ConvertedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, const PixelTables& tables, bool dither,
                                         std::string* problem = nullptr);

// The conversion alone, over rows of 8-bit RGB `rgbPitch` bytes apart.
ConvertedImage ConvertRgb(const std::uint8_t* rgb, std::uint32_t rgbPitch, std::uint32_t width, std::uint32_t height,
                          const PixelTables& tables, bool dither);

}  // namespace bm::graphics
