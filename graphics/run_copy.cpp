/*
 * Copies only the opaque pixels of a tile rectangle, using per-row lists of runs. One shared loop
 * clips each run to the rectangle and hands its bytes to a copy routine; the variants differ only
 * in how wide that routine's moves are. The widest variant the processor supports is picked on the
 * first call and kept, while a caller may also name one explicitly.
 */
#include "graphics/run_copy.h"

#include <algorithm>

#include "graphics/span_copy.h"

namespace bm::graphics {

namespace {

// Everything the loop reads is held in locals first: the byte stores could alias any of it,
// which would make the compiler read it again after every copy.
template <typename Copy>
inline void CopyRunsWith(const RunCopy& c, Copy copy) {
    const std::size_t bytes = static_cast<std::size_t>(c.bytesPerPixel);
    const std::uint8_t* const runs = c.runs->runs();
    const std::uint32_t* const starts = c.runs->rowStarts();
    const std::int32_t left = c.from.left;
    const std::int32_t right = c.from.right;
    const std::int32_t bottom = c.from.bottom;
    const std::ptrdiff_t tilePitch = c.tilePitch;
    const std::ptrdiff_t toPitch = c.toPitch;
    const std::uint8_t* source = c.tile + c.from.top * tilePitch;
    // Moved left by the rectangle's left edge so that tile columns index source and target alike:
    // with left = 10 and 4 bytes per pixel it lies 40 bytes before c.to, and column 10 lands on
    // c.to.
    std::uint8_t* target = c.to - left * static_cast<std::ptrdiff_t>(bytes);
    for (std::int32_t y = c.from.top; y < bottom; ++y, source += tilePitch, target += toPitch) {
        // starts holds byte offsets into runs, and a row ends where the next begins, so the table
        // needs one entry past the last row. Equal offsets mean a row without runs.
        const std::uint8_t* const end = runs + starts[y + 1];
        for (const std::uint8_t* run = runs + starts[y]; run != end; run += 2) {
            // A run is a pair of first column and end column, the end excluded. Clipped to columns
            // 10 to 30, a run of 5 to 40 copies 20 pixels from column 10; one wholly outside gives
            // first >= last and is skipped.
            const std::int32_t first = std::max<std::int32_t>(run[0], left);
            const std::int32_t last = std::min<std::int32_t>(run[1], right);
            if (first < last)
                copy(target + first * bytes, source + first * bytes, static_cast<std::size_t>(last - first) * bytes);
        }
    }
}

void CopyRunsPortable(const RunCopy& c) { CopyRunsWith(c, CopySpan); }

#if defined(__x86_64__) && defined(__GNUC__)
// 32-byte moves halve the stores of a typical sprite row.
__attribute__((target("avx2"), flatten)) void CopyRunsAvx2(const RunCopy& c) {
    CopyRunsWith(c, [](std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
        // The closing move below starts at n - 32, which would lie before the run if n were
        // smaller.
        if (n < 32) {
            CopySpan(to, from, n);
            return;
        }
        // The strict bound leaves the last 1 to 32 bytes to the closing move, which may overlap
        // the one before but ends exactly at n. For n = 70 the moves start at 0, 32 and 38; for n
        // = 64, at 0 and 32.
        for (std::size_t i = 0; i + 32 < n; i += 32) std::memcpy(to + i, from + i, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
    });
}

// 64-byte moves: most sprite rows are one or two of them.
__attribute__((target("avx512f"), flatten)) void CopyRunsAvx512(const RunCopy& c) {
    CopyRunsWith(c, [](std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
        if (n < 64) {
            if (n < 32) {
                CopySpan(to, from, n);
                return;
            }
            // Two overlapping moves cover 32 to 63 bytes: n = 40 copies 0 to 32 and 8 to 40.
            std::memcpy(to, from, 32);
            std::memcpy(to + n - 32, from + n - 32, 32);
            return;
        }
        // The same scheme with 64-byte moves: n = 100 copies 0 to 64, then 36 to 100.
        for (std::size_t i = 0; i + 64 < n; i += 64) std::memcpy(to + i, from + i, 64);
        std::memcpy(to + n - 64, from + n - 64, 64);
    });
}

bool HasAvx2() {
    // The static keeps the answer, so the processor is asked only once.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
}
#endif

}  // namespace

bool RunCopyMovesSupported(RunCopyMoves moves) {
    switch (moves) {
    case RunCopyMoves::Portable: return true;
#if defined(__x86_64__) && defined(__GNUC__)
    case RunCopyMoves::Avx2: return HasAvx2();
    case RunCopyMoves::Avx512: return HasAvx512();
#else
    case RunCopyMoves::Avx2:
    case RunCopyMoves::Avx512: return false;
#endif
    }
    // Reached only by a value outside the enumeration.
    return false;
}

void CopyOpaqueRunsWith(RunCopyMoves moves, const RunCopy& copy) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Checked again here because running these instructions on a processor without them would
    // fault; an unsupported request falls through to the portable loop.
    if (moves == RunCopyMoves::Avx512 && HasAvx512()) return CopyRunsAvx512(copy);
    if (moves == RunCopyMoves::Avx2 && HasAvx2()) return CopyRunsAvx2(copy);
#endif
    CopyRunsPortable(copy);
}

void CopyOpaqueRuns(const RunCopy& copy) {
    static const RunCopyMoves widest = RunCopyMovesSupported(RunCopyMoves::Avx512) ? RunCopyMoves::Avx512
                                       : RunCopyMovesSupported(RunCopyMoves::Avx2) ? RunCopyMoves::Avx2
                                                                                  : RunCopyMoves::Portable;
    CopyOpaqueRunsWith(widest, copy);
}

}  // namespace bm::graphics
