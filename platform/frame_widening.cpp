/*
 * Converts frames to 32-bit pixels row by row and, when the target has another size, scales them
 * into a rectangle with black around it. fit drives the scaling: prepareMap builds the sampling
 * tables when a size changes, then each picture row is copied from the row above, taken from one
 * source row or mixed from two. fittedRow supplies those source rows from a cache of two, which
 * fit empties for each frame. On x86-64 the vector loops take whole groups of pixels, and narrower
 * or plain loops finish the row.
 */
#include "platform/frame_widening.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bm::platform {

namespace {

// Repeating the top three bits at the bottom makes the result span the full range: 31 becomes 248
// | 7 = 255, 16 becomes 128 | 4 = 132 and 0 stays 0. v must be below 32, as nothing is masked
// here.
std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }

#if defined(__x86_64__)
// Sixteen 5-6-5 pixels at a time, as the SSE2 loop below does eight.
__attribute__((target("avx2"))) int WidenRgb565Avx2(const std::uint8_t* from, std::uint32_t* to, int width) {
    const __m256i top5 = _mm256_set1_epi16(0xF8);
    const __m256i top6 = _mm256_set1_epi16(0xFC);
    const __m256i low3 = _mm256_set1_epi16(0x07);
    const __m256i low2 = _mm256_set1_epi16(0x03);
    int x = 0;
    // Up to fifteen pixels stay undone, since another full load would read beyond the row; the
    // returned count tells the caller where to go on.
    for (; x + 16 <= width; x += 16) {
        // Pixels 0-3 and 8-11 in the low lane, 4-7 and 12-15 in the high one, so that unpacking
        // within lanes puts them back in order.
        const __m256i p = _mm256_permute4x64_epi64(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * x)), 0xD8);
        // After the shift by 8 green's top three bits lie below red, so the mask drops them. The
        // shift by 13 needs no mask: red is the topmost field and zeros come in above it.
        const __m256i r8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 8), top5), _mm256_srli_epi16(p, 13));
        // Green sits in bits 5 to 10. The shift by 3 puts it at bits 2 to 7, the shift by 9 brings
        // its top two bits to 0 and 1, and the masks remove its neighbours.
        const __m256i g8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 3), top6),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 9), low2));
        const __m256i b8 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p, 3), top5),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 2), low3));
        // Green and blue form the low half of a pixel, red with a zero byte above it the high
        // half, so interleaving the 16-bit halves yields 0x00RRGGBB.
        const __m256i greenBlue = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_unpacklo_epi16(greenBlue, r8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 8), _mm256_unpackhi_epi16(greenBlue, r8));
    }
    return x;
}

// The functions marked for AVX2 may run only where this is true, as other processors cannot
// execute them. The static asks the processor once and keeps the answer.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Eight 5-6-5 pixels at a time: each channel shifted to the top of its byte with its own top
// bits repeated below.
int WidenRgb565Vector(const std::uint8_t* from, std::uint32_t* to, int width) {
    const __m128i low5 = _mm_set1_epi16(0x1F);
    const __m128i low6 = _mm_set1_epi16(0x3F);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * x));
        const __m128i r = _mm_srli_epi16(p, 11);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
        const __m128i b = _mm_and_si128(p, low5);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        // Six bits need only two repeated ones: 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 =
        // 130.
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        const __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16(greenBlue, r8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16(greenBlue, r8));
    }
    return x;
}

// As BlendVector below, eight pixels at a time.
__attribute__((target("avx2"))) int BlendAvx2(const std::uint32_t* a, const std::uint32_t* b, int weight,
                                              std::uint32_t* to, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(weight));
    // The two weights add up to 256, so a channel's sum is at most 255 * 256 = 65280 and fits 16
    // unsigned bits. With weight 64, channels of 100 and 200 give 100 * 192 + 200 * 64 = 32000,
    // and 32000 >> 8 = 125.
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(256 - weight));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        // The shift has to be the logical one: a sum above 32767 has its top bit set and would
        // count as negative in an arithmetic shift.
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pa, zero), wa),
                                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(pb, zero), wb)),
                                             8);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pa, zero), wa),
                                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(pb, zero), wb)),
                                             8);
        // Packing works within the same lanes as the unpacking did, so the pixels come back in
        // order without a permutation.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// Each channel a * (256 - w) + b * w, over 256, four pixels at a time.
int BlendVector(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* to, int count) {
    const __m128i zero = _mm_setzero_si128();
    // weight runs from 0, which gives a unchanged, to 256, which gives b; beyond that 256 - weight
    // would wrap.
    const __m128i wb = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - weight));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

// Four target pixels at a time, each the mix of two neighbouring source pixels by its own weight
// (0 for a pixel that shows one source pixel alone); weights come four to a pixel, one for each
// channel's 16-bit lane.
int ScaleAcrossVector(const std::uint32_t* wide, const std::int32_t* sources, const std::uint16_t* weights,
                      std::uint32_t* to, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const std::int32_t* s = sources + x;
        const __m128i a = _mm_setr_epi32(static_cast<int>(wide[s[0]]), static_cast<int>(wide[s[1]]),
                                         static_cast<int>(wide[s[2]]), static_cast<int>(wide[s[3]]));
        // The right neighbour is read even where its weight is 0, so wide must reach one pixel
        // past the highest source. The spare pixels prepareMap adds to wide_ provide that.
        const __m128i b = _mm_setr_epi32(static_cast<int>(wide[s[0] + 1]), static_cast<int>(wide[s[1] + 1]),
                                         static_cast<int>(wide[s[2] + 1]), static_cast<int>(wide[s[3] + 1]));
        // Eight weights serve two pixels: this load goes with pixels 0 and 1 from the low unpack,
        // the next with 2 and 3 from the high one.
        const __m128i wLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x));
        const __m128i wHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x + 8));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(whole, wLow)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wLow)),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(whole, wHigh)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wHigh)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

// Eight target pixels at a time where their sources lie within eight neighbouring pixels (scales
// of 4/3 and more): one load of those and two lane permutations stand for sixteen gathers.
__attribute__((target("avx2"))) int ScaleAcrossAvx2(const std::uint32_t* wide, const std::int32_t* bases,
                                                    const std::int32_t* offsets, const std::uint16_t* weights,
                                                    std::uint32_t* to, int blocks) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i next = _mm256_set1_epi32(1);
    for (int block = 0; block < blocks; ++block) {
        // Eight pixels are read however few the group uses. From a first source of width - 1 the
        // load ends at width + 6, still within the eight spare pixels of wide_.
        const __m256i near = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide + bases[block]));
        const __m256i offset = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * block));
        const __m256i a = _mm256_permutevar8x32_epi32(near, offset);
        // The permutation looks at the low three bits of an index, so 8 would wrap round to pixel
        // 0. prepareBlocks admits groups only where offset + 1 is at most 7.
        const __m256i b = _mm256_permutevar8x32_epi32(near, _mm256_add_epi32(offset, next));
        // Unpacking works within each 128-bit lane: pixels 0, 1, 4, 5 go low, 2, 3, 6, 7 high.
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 32 * block));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 32 * block + 16));
        // first holds the weights of pixels 0 to 3 and second those of 4 to 7. 0x20 joins their
        // low halves (0, 1, 4, 5) and 0x31 their high halves (2, 3, 6, 7), matching the unpacked
        // pixels.
        const __m256i wLow = _mm256_permute2x128_si256(first, second, 0x20);
        const __m256i wHigh = _mm256_permute2x128_si256(first, second, 0x31);
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(whole, wLow)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wLow)),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(whole, wHigh)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wHigh)),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8 * block), _mm256_packus_epi16(lo, hi));
    }
    return 8 * blocks;
}

// Each pixel twice.
void DoubleVector(const std::uint32_t* from, std::uint32_t* to, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), _mm_unpacklo_epi32(p, p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 4), _mm_unpackhi_epi32(p, p));
    }
    for (; x < width; ++x) to[2 * x] = to[2 * x + 1] = from[x];
}
#endif

void WidenRgb565Row(const std::uint8_t* from, std::uint32_t* to, int width, const std::array<std::uint32_t, 256>& low,
                    const std::array<std::uint32_t, 256>& high) {
    int x = 0;
#if defined(__x86_64__)
    // Each stage starts where the one before stopped: with AVX2 and a width of 30, 16 pixels are
    // done here, 8 by the SSE2 loop and 6 from the tables. All three must give the same bits, or a
    // seam would show within the row.
    if (HasAvx2()) x = WidenRgb565Avx2(from, to, width);
    x += WidenRgb565Vector(from + 2 * x, to + x, width - x);
#endif
    for (; x < width; ++x) to[x] = low[from[2 * x]] | high[from[2 * x + 1]];
}

void WidenBgr24Row(const std::uint8_t* from, std::uint32_t* to, int width) {
    for (int x = 0; x < width; ++x)
        to[x] = std::uint32_t{from[3 * x]} | std::uint32_t{from[3 * x + 1]} << 8 | std::uint32_t{from[3 * x + 2]} << 16;
}

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    // Red and blue share one multiplication. Each sum is at most 255 * 256 = 0xFF00, so blue's
    // stays below bit 16 and cannot carry into red's. The mask then clears the fraction red leaves
    // between them.
    const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
    const std::uint32_t green = ((a & 0xFF00) * keep + (b & 0xFF00) * weight) >> 8 & 0xFF00;
    return redBlue | green;
}

void BlendRows(const std::uint32_t* a, const std::uint32_t* b, int weight, std::uint32_t* to, int count) {
    int x = 0;
#if defined(__x86_64__)
    if (HasAvx2()) x = BlendAvx2(a, b, weight, to, count);
    x += BlendVector(a + x, b + x, weight, to + x, count - x);
#endif
    for (; x < count; ++x) to[x] = Blend(a[x], b[x], static_cast<std::uint32_t>(weight));
}

}  // namespace

void FrameWidener::scaleAcross(const std::uint32_t* wide, int width, std::uint32_t* to) const {
#if defined(__x86_64__)
    if (wholeScale_ == 2) {
        DoubleVector(wide, to, width);
        return;
    }
#endif
    if (wholeScale_ > 0) {
        // With a factor of 3, source pixel 5 fills target pixels 15 to 17. The column tables are
        // not consulted for whole factors.
        for (int x = 0; x < width; ++x) std::fill_n(to + x * wholeScale_, wholeScale_, wide[x]);
        return;
    }
    const int count = rect_.width;
    int x = 0;
#if defined(__x86_64__)
    // An empty blockBases_ means that some group spans too many source pixels or that there are
    // fewer than eight columns; the next loop then starts from column 0.
    if (!blockBases_.empty() && HasAvx2()) {
        x = ScaleAcrossAvx2(wide, blockBases_.data(), blockOffsets_.data(), columnWeights_.data(), to,
                            static_cast<int>(blockBases_.size()));
    }
    // Weights advance by four entries a column, hence 4 * x beside the plain x of the sources.
    x += ScaleAcrossVector(wide, columnSources_.data() + x, columnWeights_.data() + 4 * x, to + x, count - x);
#endif
    // Mixing with weight 0 gives the first pixel itself: no branch to mispredict.
    for (; x < count; ++x) {
        const std::int32_t source = columnSources_[static_cast<std::size_t>(x)];
        to[x] = Blend(wide[source], wide[source + 1], columnWeights_[4 * static_cast<std::size_t>(x)]);
    }
}

// Green straddles the two bytes: its low three bits sit in the low byte, its high three in the
// high byte, and the repeated top two bits come from the high byte alone.
FrameWidener::FrameWidener() {
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t blue = byte & 31;
        const std::uint32_t greenLow = byte >> 5;
        // Full green, 0x07E0, shows the split: the low byte 0xE0 gives 0x1C00, the high byte 0x07
        // gives 0xE300, and their OR is 0xFF00.
        low_[byte] = Widen5(blue) | (greenLow << 2) << 8;
        const std::uint32_t greenHigh = byte & 7;
        const std::uint32_t red = byte >> 3;
        high_[byte] = ((greenHigh << 5) | (greenHigh >> 1)) << 8 | Widen5(red) << 16;
    }
}

void FrameWidener::widenRow(const std::uint8_t* row, FrameFormat format, int width, std::uint32_t* to) const {
    switch (format) {
    case FrameFormat::Rgb565: WidenRgb565Row(row, to, width, low_, high_); break;
    case FrameFormat::Rgb888: WidenBgr24Row(row, to, width); break;
    case FrameFormat::Xrgb8888: std::memcpy(to, row, static_cast<std::size_t>(width) * 4); break;
    }
}

void FrameWidener::widen(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height,
                         std::uint8_t* out, int outPitch) const {
    for (int y = 0; y < height; ++y) {
        // Pitches count bytes, so the row's address is worked out in bytes before the cast to
        // 32-bit pixels.
        widenRow(pixels + static_cast<std::ptrdiff_t>(y) * pitch, format, width,
                 reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outPitch));
    }
}

void FrameWidener::prepareMap(int width, int height, int targetWidth, int targetHeight) {
    const int key[4] = {width, height, targetWidth, targetHeight};
    // The tables depend on these four sizes alone, so frames of unchanged size reuse them. mapKey_
    // starts as zeros and fit turns away sizes of 0, so the first call does build them.
    if (std::equal(key, key + 4, mapKey_)) return;
    std::copy(key, key + 4, mapKey_);
    rect_ = FitKeepingAspect(width, height, targetWidth, targetHeight);
    rows_ = SharpAxisMap(height, rect_, rect_.height);
    wholeScale_ = WholeScale(rect_);
    const std::vector<SharpSample> columns = SharpAxisMap(width, rect_, rect_.width);
    columnSources_.resize(columns.size());
    columnWeights_.resize(4 * columns.size());
    for (std::size_t x = 0; x < columns.size(); ++x) {
        columnSources_[x] = columns[x].source;
        std::fill_n(columnWeights_.begin() + static_cast<std::ptrdiff_t>(4 * x), 4,
                    static_cast<std::uint16_t>(columns[x].weight));
    }
    prepareBlocks();
    // Pixels past the row, which a weight of 0 and the blocks' loads read and do not show.
    wide_.assign(static_cast<std::size_t>(width) + 8, 0);
    // The fitted rows hold no valid pixels for the new size yet; fit marks both as empty right
    // after this call.
    for (auto& row : fitted_) row.resize(static_cast<std::size_t>(rect_.width));
}

// Eight fitted columns whose sources and their right neighbours all lie within eight pixels of
// the first one; none when any group of eight does not (scales below 4/3).
void FrameWidener::prepareBlocks() {
    blockBases_.clear();
    blockOffsets_.clear();
    // Columns after the last full eight belong to no block and are left to the narrower loops.
    const std::size_t blocks = columnSources_.size() / 8;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::int32_t base = columnSources_[8 * block];
        blockBases_.push_back(base);
        for (std::size_t i = 0; i < 8; ++i) {
            const std::int32_t offset = columnSources_[8 * block + i] - base;
            // Sources 10 to 16 give an offset of 6 with its neighbour at 7, which fits; 10 to 17
            // would need index 8. One such group drops the blocks altogether, as scaleAcross takes
            // the empty list for its sign.
            if (offset + 1 > 7) {
                blockBases_.clear();
                blockOffsets_.clear();
                return;
            }
            blockOffsets_.push_back(offset);
        }
    }
}

const std::uint32_t* FrameWidener::fittedRow(const std::uint8_t* pixels, int pitch, FrameFormat format, int width,
                                             int row) {
    // A target row mixing source rows 4 and 5 may be followed by one mixing 5 and 6: 5 is found
    // here, and 6 then replaces 4.
    for (int i = 0; i < 2; ++i) {
        if (fittedSource_[i] != row) continue;
        nextFitted_ = i ^ 1;  // the other one is older
        return fitted_[i].data();
    }
    const int slot = nextFitted_;
    // The next miss goes to the other slot, so a returned row stays intact through the following
    // call. fit relies on this when it holds two rows at once.
    nextFitted_ ^= 1;
    fittedSource_[slot] = row;
    const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(row) * pitch;
    // At factor 1 the fitted row is the widened row, so it is written straight into its slot
    // without passing through wide_.
    if (wholeScale_ == 1) {
        widenRow(from, format, width, fitted_[slot].data());
    } else {
        widenRow(from, format, width, wide_.data());
        scaleAcross(wide_.data(), width, fitted_[slot].data());
    }
    return fitted_[slot].data();
}

void FrameWidener::fit(const std::uint8_t* pixels, int pitch, FrameFormat format, int width, int height,
                       std::uint8_t* out, int outPitch, int targetWidth, int targetHeight) {
    // A size of zero or less leaves out untouched.
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    if (width == targetWidth && height == targetHeight) {
        widen(pixels, pitch, format, width, height, out, outPitch);
        return;
    }
    prepareMap(width, height, targetWidth, targetHeight);
    // The cache knows its rows by number alone, and the same number stands for other pixels in the
    // next frame. -1 matches no row.
    fittedSource_[0] = fittedSource_[1] = -1;  // a new frame
    const std::size_t fittedBytes = static_cast<std::size_t>(rect_.width) * 4;
    const SharpSample* previous = nullptr;
    for (int y = 0; y < targetHeight; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outPitch);
        if (y < rect_.top || y >= rect_.top + rect_.height) {
            std::fill(to, to + targetWidth, 0u);
            continue;
        }
        // The side bars are written before the copy below can skip ahead, because that copy covers
        // just the picture's width.
        std::fill(to, to + rect_.left, 0u);
        std::fill(to + rect_.left + rect_.width, to + targetWidth, 0u);
        const SharpSample& sample = rows_[static_cast<std::size_t>(y - rect_.top)];
        // An enlarged frame repeats most rows: the row above is copied rather than made again.
        if (previous && *previous == sample) {
            // This reads the target back, so out must be readable. previous is set by an earlier
            // picture row, so the row above exists and shows the same sample. At three times the
            // size, each source row is made once and copied twice.
            std::memcpy(to + rect_.left, reinterpret_cast<const std::uint8_t*>(to) - outPitch + 4 * rect_.left,
                        fittedBytes);
            continue;
        }
        previous = &sample;
        const std::uint32_t* first = fittedRow(pixels, pitch, format, width, sample.source);
        // A weight of 0 also keeps row source + 1 from being fetched; after the last source row
        // there is no spare one, unlike the spare pixels at the end of wide_.
        if (sample.weight == 0) {
            std::memcpy(to + rect_.left, first, fittedBytes);
        } else {
            const std::uint32_t* second = fittedRow(pixels, pitch, format, width, sample.source + 1);
            BlendRows(first, second, sample.weight, to + rect_.left, rect_.width);
        }
    }
}

}  // namespace bm::platform
