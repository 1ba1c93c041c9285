#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame_presenter.h"
#include "platform/sharp_scaling.h"

namespace bm::platform {

// Turns 16- and 24-bit frames into 32-bit XRGB rows, each channel's bits repeated to fill 8,
// and fits them into a target of another size: scaled sharply (SharpAxisMap) with the aspect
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
    void widenRow(const std::uint8_t* row, FrameFormat format, int width, std::uint32_t* to) const;
    // A widened row of `width` pixels scaled across to the fitted width.
    void scaleAcross(const std::uint32_t* wide, int width, std::uint32_t* to) const;
    // Source row `row` widened and scaled across into one of the two cached fitted rows.
    const std::uint32_t* fittedRow(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int row);
    void prepareMap(int width, int height, int targetWidth, int targetHeight);
    void prepareBlocks();

    // A 5-6-5 pixel is the OR of what its low and its high byte give (the portable path).
    std::array<std::uint32_t, 256> low_{};
    std::array<std::uint32_t, 256> high_{};
    // The fitted picture's place in the target and where each of its columns and rows samples.
    int mapKey_[4] = {};
    FittedRect rect_;
    std::vector<std::int32_t> columnSources_;  // of each fitted column
    std::vector<std::uint16_t> columnWeights_;  // of each fitted column, four times over
    // Groups of eight fitted columns: the first one's source, and each one's source from there.
    std::vector<std::int32_t> blockBases_;
    std::vector<std::int32_t> blockOffsets_;
    std::vector<SharpSample> rows_;
    int wholeScale_ = 1;  // when the fit is an exact whole multiple, else 0
    // One source row widened, and the last two source rows scaled across (by source row).
    std::vector<std::uint32_t> wide_;
    std::vector<std::uint32_t> fitted_[2];
    int fittedSource_[2] = {-1, -1};
    int nextFitted_ = 0;
};

}  // namespace bm::platform
