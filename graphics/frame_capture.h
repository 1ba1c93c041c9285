#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render_backend.h"

namespace bm::graphics {

// The variable that names the folder presented frames are written to.
inline constexpr const char* kFrameDumpVariable = "BRIGHTMINE_FRAME_DUMP";

// Turns a frame of any back-buffer format into 8-bit RGB rows, replicating each channel's bits
// to fill 8.
std::vector<std::uint8_t> FrameToRgb(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format,
                                     std::int32_t width, std::int32_t height);

// Writes every presented frame as FOLDER/NNNNNN.png, numbered from 000000 in this process.
class FrameCapture final : public FrameSink {
public:
    FrameCapture(std::string folder, std::int32_t width, std::int32_t height)
        : folder_(std::move(folder)), width_(width), height_(height) {}

    // Null when the variable is unset or empty.
    static std::unique_ptr<FrameCapture> FromEnvironment();

    void frame(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format) override;
    std::uint32_t framesWritten() const { return next_; }

private:
    std::string folder_;
    std::int32_t width_;
    std::int32_t height_;
    std::uint32_t next_ = 0;
};

// Writes 8-bit RGB rows as a PNG file; false when the file cannot be written.
bool WriteRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, std::int32_t width,
                 std::int32_t height);

}  // namespace bm::graphics
