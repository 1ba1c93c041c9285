/*
 * Turns frames of three pixel formats into rows of 32-bit pixels, either at the same size or
 * scaled to fit a target with black bars around them. Rgb565 goes through two 256-entry tables
 * filled by the constructor, one for each byte of a pixel, whose results are ORed together. For
 * scaling, prepareMap works out the fitted rectangle and a column map and keeps them until a size
 * changes; fitRow relies on that map, so it must run after prepareMap.
 */
#include "platform/frame_widening.h"

#include <algorithm>
#include <cstring>

namespace bm::platform {

namespace {

// Repeating the top bits at the bottom stretches 5 bits over the full range: 31 becomes 248 | 7 =
// 255, and 0 stays 0.
std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }

void WidenRgb565Row(const std::uint8_t* from, std::uint32_t* to, int width, const std::array<std::uint32_t, 256>& low,
                    const std::array<std::uint32_t, 256>& high) {
    // The low byte comes first: pure red 0xF800 is stored as 00 F8, so low[0x00] gives 0 and
    // high[0xF8] gives 0xFF0000.
    for (int x = 0; x < width; ++x) to[x] = low[from[2 * x]] | high[from[2 * x + 1]];
}

void WidenBgr24Row(const std::uint8_t* from, std::uint32_t* to, int width) {
    for (int x = 0; x < width; ++x)
        to[x] = std::uint32_t{from[3 * x]} | std::uint32_t{from[3 * x + 1]} << 8 | std::uint32_t{from[3 * x + 2]} << 16;
}

}  // namespace

// Green straddles the two bytes: its low three bits sit in the low byte, its high three in the
// high byte, and the repeated top two bits come from the high byte alone.
FrameWidener::FrameWidener() {
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t blue = byte & 31;
        const std::uint32_t greenLow = byte >> 5;
        low_[byte] = Widen5(blue) | (greenLow << 2) << 8;
        const std::uint32_t greenHigh = byte & 7;
        const std::uint32_t red = byte >> 3;
        // The two green parts fill separate bits: for full green the low byte gives 7 << 2 = 28
        // and this one 224 | 3 = 227, together 255.
        high_[byte] = ((greenHigh << 5) | (greenHigh >> 1)) << 8 | Widen5(red) << 16;
    }
}

void FrameWidener::widen(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height,
                         std::uint8_t* out, int outPitch) const {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        auto* to = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outPitch);
        switch (format) {
        case FrameFormat::Rgb565: WidenRgb565Row(from, to, width, low_, high_); break;
        case FrameFormat::Rgb888: WidenBgr24Row(from, to, width); break;
        // The unused byte is copied as it stands, whereas the other two formats leave it 0.
        case FrameFormat::Xrgb8888: std::memcpy(to, from, static_cast<std::size_t>(width) * 4); break;
        }
    }
}

// The pixel reader is a template parameter so that the format is chosen once for a row and not for
// each pixel.
template <typename PixelOf>
void FitRow(const std::uint8_t* row, std::uint32_t* to, const std::vector<int>& columns, PixelOf pixelOf) {
    for (std::size_t x = 0; x < columns.size(); ++x) to[x] = pixelOf(row, columns[x]);
}

void FrameWidener::fitRow(const std::uint8_t* row, FrameFormat format, std::uint32_t* to) const {
    switch (format) {
    case FrameFormat::Rgb565:
        FitRow(row, to, sourceColumns_, [this](const std::uint8_t* r, int x) { return low_[r[2 * x]] | high_[r[2 * x + 1]]; });
        break;
    case FrameFormat::Rgb888:
        FitRow(row, to, sourceColumns_, [](const std::uint8_t* r, int x) {
            return std::uint32_t{r[3 * x]} | std::uint32_t{r[3 * x + 1]} << 8 | std::uint32_t{r[3 * x + 2]} << 16;
        });
        break;
    case FrameFormat::Xrgb8888:
        FitRow(row, to, sourceColumns_, [](const std::uint8_t* r, int x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, r + 4 * x, 4);
            return pixel;
        });
        break;
    }
}

void FrameWidener::prepareMap(int width, int height, int targetWidth, int targetHeight) {
    const int key[4] = {width, height, targetWidth, targetHeight};
    if (std::equal(key, key + 4, mapKey_)) return;
    std::copy(key, key + 4, mapKey_);
    // The larger of the two fits decides; 64 bits, as the products may pass 32.
    if (std::int64_t{targetWidth} * height <= std::int64_t{targetHeight} * width) {
        fittedWidth_ = targetWidth;
        fittedHeight_ = static_cast<int>(std::int64_t{height} * targetWidth / width);
    } else {
        // Here the height decides: 640x480 into 1920x1080 becomes 1440x1080, as 640 * 1080 / 480 =
        // 1440, which leaves a bar of 240 pixels on the left.
        fittedHeight_ = targetHeight;
        fittedWidth_ = static_cast<int>(std::int64_t{width} * targetHeight / height);
    }
    left_ = (targetWidth - fittedWidth_) / 2;
    top_ = (targetHeight - fittedHeight_) / 2;
    sourceColumns_.resize(static_cast<std::size_t>(fittedWidth_));
    // Rounding down keeps each index below width: when 640 columns are stretched to 1280, column
    // 1279 reads source column 639.
    for (int i = 0; i < fittedWidth_; ++i)
        sourceColumns_[i] = static_cast<int>(std::int64_t{i} * width / fittedWidth_);
}

void FrameWidener::fit(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height,
                       std::uint8_t* out, int outPitch, int targetWidth, int targetHeight) {
    // This also keeps zero out of the divisors in prepareMap.
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    if (width == targetWidth && height == targetHeight) {
        widen(pixels, pitch, format, width, height, out, outPitch);
        return;
    }
    prepareMap(width, height, targetWidth, targetHeight);
    int previousSource = -1;
    for (int y = 0; y < targetHeight; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outPitch);
        // Clearing the whole row first makes the bars black, beside the picture as well as above
        // and below it.
        std::fill(to, to + targetWidth, 0u);
        // When a very flat frame's fitted height rounds down to 0, every row stops here and the
        // division below is not reached.
        if (y < top_ || y >= top_ + fittedHeight_) continue;
        const int source = static_cast<int>(std::int64_t{y - top_} * height / fittedHeight_);
        // Source rows never decrease as y grows, so repeats are adjacent and the finished output
        // row above can be copied. Starting from -1 makes the first fitted row convert its pixels.
        if (source == previousSource) {
            std::memcpy(to + left_, reinterpret_cast<const std::uint8_t*>(to) - outPitch + 4 * left_,
                        static_cast<std::size_t>(fittedWidth_) * 4);
            continue;
        }
        previousSource = source;
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(source) * pitch;
        fitRow(row, format, to + left_);
    }
}

}  // namespace bm::platform
