/*
 * Checks the keyed run copy against a plain pixel-by-pixel copy, once for each listed pair of
 * moves and pixel width. A tile from a fixed seed is indexed into runs once, and each rectangle is
 * then copied into a fresh target both ways. Whole targets are compared, so a write outside the
 * rectangle fails the test just as a wrong pixel does.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/opaque_runs.h"
#include "graphics/pixel_format.h"
#include "graphics/run_copy.h"

namespace bm::graphics {
namespace {

constexpr int kTile = 128;

struct MovesCase {
    RunCopyMoves moves;
    int bytes;
};

class RunCopyTest : public ::testing::TestWithParam<MovesCase> {};

// A tile of random runs (key 0 where a coin toss of a row-dependent bias says so, so rows have
// runs of every length), copied through several rectangles onto a patterned target; every target
// pixel must equal what a pixel-by-pixel keyed copy gives.
TEST_P(RunCopyTest, EveryLoopCopiesExactlyTheOpaquePixels) {
    const auto [moves, bytes] = GetParam();
    // Running instructions the processor lacks would kill the whole test program, so such a case
    // is skipped.
    if (!RunCopyMovesSupported(moves)) GTEST_SKIP() << "the processor lacks these moves";
    std::mt19937 random(7);
    std::vector<std::uint8_t> tile(kTile * kTile * bytes);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            // Rows 0, 50 and 100 get no holes and form one run of 128 pixels, while row 49 is a
            // hole about 49 times in 100.
            const bool hole = (random() % 100) < static_cast<unsigned>(y % 50);
            // An opaque value lies in 1 to 0xFFFF, so it cannot become the key 0 even when stored
            // in two bytes.
            StorePixel(&tile[(y * kTile + x) * bytes], bytes, hole ? 0u : 1u + random() % 0xFFFF);
        }
    OpaqueRuns runs;
    runs.build(tile.data(), kTile * bytes, kTile, bytes, 0);
    // Right and bottom are exclusive: {17, 40, 18, 41} is a single pixel, and {1, 3, 127, 90} cuts
    // runs at both sides.
    const ClipRect rectangles[] = {{0, 0, 128, 128}, {1, 3, 127, 90}, {17, 40, 18, 41}, {60, 0, 128, 7}, {0, 100, 33, 128}};
    for (const ClipRect& from : rectangles) {
        const int pitch = 300 * bytes;
        // The target is 300 by 200 pixels; the largest copy, placed at (70, 50), ends at (198,
        // 178) and leaves a margin on every side.
        std::vector<std::uint8_t> target(200 * pitch), expected;
        for (std::size_t i = 0; i < target.size(); ++i) target[i] = static_cast<std::uint8_t>(i * 31);
        expected = target;
        for (int y = from.top; y < from.bottom; ++y)
            for (int x = from.left; x < from.right; ++x) {
                const std::uint8_t* p = &tile[(y * kTile + x) * bytes];
                if (LoadPixel(p, bytes) != 0)
                    std::copy(p, p + bytes, &expected[(y - from.top + 50) * pitch + (x - from.left + 70) * bytes]);
            }
        CopyOpaqueRunsWith(moves, {&runs, tile.data(), kTile * bytes, from, target.data() + 50 * pitch + 70 * bytes,
                                   pitch, bytes});
        ASSERT_EQ(target, expected) << from.left << "," << from.top << "," << from.right << "," << from.bottom;
    }
}

std::string MovesCaseName(const ::testing::TestParamInfo<MovesCase>& info) {
    // Indexed by the enumerator's value, so the order must follow RunCopyMoves; Portable with 2
    // bytes becomes "Portable16Bit".
    const char* const names[] = {"Portable", "Avx2", "Avx512"};
    return std::string(names[static_cast<int>(info.param.moves)]) + std::to_string(info.param.bytes * 8) + "Bit";
}

INSTANTIATE_TEST_SUITE_P(
    Widths, RunCopyTest,
    ::testing::Values(MovesCase{RunCopyMoves::Portable, 2}, MovesCase{RunCopyMoves::Portable, 3},
                      MovesCase{RunCopyMoves::Portable, 4}, MovesCase{RunCopyMoves::Avx2, 2},
                      MovesCase{RunCopyMoves::Avx2, 4}, MovesCase{RunCopyMoves::Avx512, 2},
                      MovesCase{RunCopyMoves::Avx512, 3}, MovesCase{RunCopyMoves::Avx512, 4}),
    MovesCaseName);

}  // namespace
}  // namespace bm::graphics
