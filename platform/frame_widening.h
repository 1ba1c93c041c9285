#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame_presenter.h"

namespace bm::platform {

// Turns 16- and 24-bit frames into 32-bit XRGB rows, each channel's bits repeated to fill 8,
// and fits them into a target of another size: scaled by the nearest pixel with the aspect
// ratio kept, centred between black bars. The display takes 32-bit frames of its own size
// fastest; a general conversion and scaling pass costs more than the whole of a frame's drawing.
class FrameWidener {
public:
    FrameWidener();
    // Rows of `width` pixels, `pitch` bytes apart in the source, `outPitch` in the target.
    void widen(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height, std::uint8_t* out,
               int outPitch) const;
    // The frame fitted into a target of targetWidth x targetHeight pixels.
    void fit(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height, std::uint8_t* out,
             int outPitch, int targetWidth, int targetHeight);

private:
    void fitRow(const std::uint8_t* row, FrameFormat format, std::uint32_t* to) const;
    void prepareMap(int width, int height, int targetWidth, int targetHeight);

    // A 5-6-5 pixel is the OR of what its low and its high byte give.
    std::array<std::uint32_t, 256> low_{};
    std::array<std::uint32_t, 256> high_{};
    // The fitted picture's place in the target and the source column of each of its columns.
    int mapKey_[4] = {};
    int left_ = 0, top_ = 0, fittedWidth_ = 0, fittedHeight_ = 0;
    std::vector<int> sourceColumns_;
};

}  // namespace bm::platform
