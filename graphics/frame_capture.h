#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/frame_selection.h"
#include "graphics/render_backend.h"

namespace bm::graphics {

// The variable that names the folder presented frames are written to.
inline constexpr const char* kFrameDumpVariable = "BRIGHTMINE_FRAME_DUMP";
// The variable that bounds which frames are written (see FrameSelection); all when unset.
inline constexpr const char* kFrameSelectionVariable = "BRIGHTMINE_FRAME_DUMP_FRAMES";

// Turns a frame of any back-buffer format into 8-bit RGB rows, replicating each channel's bits
// to fill 8.
std::vector<std::uint8_t> FrameToRgb(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format,
                                     std::int32_t width, std::int32_t height);

// Writes the selected presented frames as FOLDER/NNNNNN.png, named by their number in the
// order presented, from 000000 in this process.
class FrameCapture final : public FrameSink {
public:
    FrameCapture(std::string folder, std::int32_t width, std::int32_t height, FrameSelection selection = {})
        : folder_(std::move(folder)), width_(width), height_(height), selection_(selection) {}

    // Null when the folder variable is unset or empty, or when the selection variable cannot be
    // read (which is said on standard error: a bounded capture asked for must not become an
    // unbounded one).
    static std::unique_ptr<FrameCapture> FromEnvironment();

    void frame(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format) override;
    std::uint32_t framesWritten() const { return written_; }

private:
    std::string folder_;
    std::int32_t width_;
    std::int32_t height_;
    FrameSelection selection_;
    std::uint32_t presented_ = 0;
    std::uint32_t written_ = 0;
};

// Writes 8-bit RGB rows as a PNG file; false when the file cannot be written.
bool WriteRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, std::int32_t width,
                 std::int32_t height);

}  // namespace bm::graphics
