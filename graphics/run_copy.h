#pragma once
#include <cstdint>

#include "graphics/clip_rect.h"
#include "graphics/opaque_runs.h"

namespace bm::graphics {

// The opaque runs of a tile rectangle and where they go.
struct RunCopy {
    const OpaqueRuns* runs;
    const std::uint8_t* tile;
    std::int32_t tilePitch;
    ClipRect from;      // in the tile
    std::uint8_t* to;   // the target pixel of the rectangle's top-left corner
    std::int32_t toPitch;
    int bytesPerPixel;
};

// Copies every run inside the rectangle, with the widest moves the processor offers.
void CopyOpaqueRuns(const RunCopy& copy);

// The widths of moves there are loops for; tests run each one the processor has.
enum class RunCopyMoves { Portable, Avx2, Avx512 };
bool RunCopyMovesSupported(RunCopyMoves moves);
void CopyOpaqueRunsWith(RunCopyMoves moves, const RunCopy& copy);

}  // namespace bm::graphics
