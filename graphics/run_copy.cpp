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
    std::uint8_t* target = c.to - left * static_cast<std::ptrdiff_t>(bytes);
    for (std::int32_t y = c.from.top; y < bottom; ++y, source += tilePitch, target += toPitch) {
        const std::uint8_t* const end = runs + starts[y + 1];
        for (const std::uint8_t* run = runs + starts[y]; run != end; run += 2) {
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
        if (n < 32) {
            CopySpan(to, from, n);
            return;
        }
        for (std::size_t i = 0; i + 32 < n; i += 32) std::memcpy(to + i, from + i, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
    });
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void CopyOpaqueRuns(const RunCopy& copy) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) {
        CopyRunsAvx2(copy);
        return;
    }
#endif
    CopyRunsPortable(copy);
}

}  // namespace bm::graphics
