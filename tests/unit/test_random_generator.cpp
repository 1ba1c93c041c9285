/*
 * Pins the random functions to exact numbers: the generator's sequence first, then the functions
 * that turn one draw into a bounded integer, a boolean or a float. Only RandomDraw changes state;
 * the others are pure functions of a draw passed in, so the tests can feed them every possible
 * draw and compare the full set of results.
 */
#include "host/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

namespace bm::host {
namespace {

// One more than the largest draw, so loops below it visit all 32768 draws from 0 to 32767.
constexpr std::uint32_t kDraws = kRandomDrawLimit;

TEST(RandomDraw, FollowsTheLinearCongruentialSequence) {
    // From state 0 the product vanishes and the first new state is the increment itself. The draw
    // is the low 15 bits of the new state: 1013904223 is 0x3C6EF35F, which leaves 0x735F = 29535.
    std::uint32_t state = 0;
    const std::uint32_t states[] = {1013904223u, 1196435762u, 3519870697u, 2868466484u};
    const std::uint32_t draws[] = {29535, 10546, 30441, 21300};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RandomDraw(state), draws[i]);
        EXPECT_EQ(state, states[i]);
    }
    state = 123456789u;
    EXPECT_EQ(RandomDraw(state), 15216u);
    EXPECT_EQ(state, 920370032u);
}

TEST(RandomBelow, LimitsOneAndZeroAlwaysGiveZero) {
    for (std::uint32_t r = 0; r < kDraws; ++r) {
        ASSERT_EQ(RandomBelow(r, 1), 0u) << r;
        // The result is a product shifted right by 15 and not a remainder, so a limit of 0
        // involves no division by zero.
        ASSERT_EQ(RandomBelow(r, 0), 0u) << r;
    }
}

TEST(RandomBelow, CoversExactlyZeroToLimitMinusOne) {
    for (std::uint32_t limit : {2u, 7u, 10u, 32768u}) {
        std::set<std::uint32_t> seen;
        for (std::uint32_t r = 0; r < kDraws; ++r) seen.insert(RandomBelow(r, limit));
        EXPECT_EQ(seen.size(), limit) << limit;
        EXPECT_EQ(*seen.begin(), 0u);
        EXPECT_EQ(*seen.rbegin(), limit - 1);
    }
    // Above 32768 the draws no longer reach every value: with 65536 the result is twice the draw,
    // so 65534 is the highest and odd numbers never occur.
    EXPECT_EQ(RandomBelow(kDraws - 1, 65536), 65534u);
}

TEST(RandomBelow, LargeLimitsWrapInThirtyTwoBits) {
    // 32767 * 0x40000 exceeds 2^32; the product wraps before the shift.
    EXPECT_EQ(RandomBelow(32767, 0x40000), 131064u);
    EXPECT_EQ(RandomBelow(32767, 0xFFFFFFFFu), 131071u);
}

std::set<std::int32_t> AllBetween(std::int32_t a, std::int32_t b) {
    std::set<std::int32_t> seen;
    for (std::uint32_t r = 0; r < kDraws; ++r) seen.insert(RandomBetween(r, a, b));
    return seen;
}

// Both ends are included here, unlike the ranges under test, whose second bound is left out.
std::set<std::int32_t> Span(std::int32_t first, std::int32_t last) {
    std::set<std::int32_t> values;
    for (std::int32_t v = first; v <= last; ++v) values.insert(v);
    return values;
}

TEST(RandomBetween, EqualBoundsGiveTheBound) { EXPECT_EQ(AllBetween(5, 5), Span(5, 5)); }

TEST(RandomBetween, UpwardRangeExcludesItsEnd) {
    EXPECT_EQ(AllBetween(0, 10), Span(0, 9));
    EXPECT_EQ(AllBetween(-3, 3), Span(-3, 2));
}

TEST(RandomBetween, DownwardRangeExcludesItsEnd) {
    // Going down, the offset is subtracted from the first bound: 10 minus 0 to 9 gives 10 down to
    // 1.
    EXPECT_EQ(AllBetween(10, 0), Span(1, 10));
    EXPECT_EQ(AllBetween(3, -3), Span(-2, 3));
}

TEST(RandomBetween, ComparesSignedButMultipliesUnsigned) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // b - a is 0xFFFFFFFF; times 32767 it wraps to 2^32 - 32767.
    EXPECT_EQ(RandomBetween(32767, kMin, kMax), kMin + 131071);
    EXPECT_EQ(RandomBetween(32767, kMax, kMin), kMax - 131071);
    EXPECT_EQ(RandomBetween(0, kMin, kMax), kMin);
}

TEST(RandomBool, TrueForDrawsAboveHalf) {
    int trues = 0;
    for (std::uint32_t r = 0; r < kDraws; ++r) trues += RandomBool(r) ? 1 : 0;
    // Exactly half, 0x4000, counts as false, so the true draws are 0x4001 to 0x7FFF: 16383 and not
    // 16384.
    EXPECT_EQ(trues, 16383);
    EXPECT_FALSE(RandomBool(0x4000));
    EXPECT_TRUE(RandomBool(0x4001));
}

TEST(RandomFloatBelow, ScalesTheDrawByTheLimit) {
    EXPECT_EQ(RandomFloatBelow(0, 3.5f), 0.0f);
    EXPECT_EQ(RandomFloatBelow(16384, 3.5f), 1.75f);
    EXPECT_EQ(RandomFloatBelow(32767, 1.0f), 32767.0f / 32768.0f);
    EXPECT_EQ(RandomFloatBelow(16384, -2.0f), -1.0f);
    // A draw has only 15 bits, so scaling by 3.5 is exact in float and cannot round up to the
    // limit.
    for (std::uint32_t r = 0; r < kDraws; ++r) ASSERT_LT(RandomFloatBelow(r, 3.5f), 3.5f) << r;
}

TEST(RandomFloatBetween, MovesFromTheFirstBoundTowardsTheSecond) {
    EXPECT_EQ(RandomFloatBetween(0, 2.0f, 4.0f), 2.0f);
    EXPECT_EQ(RandomFloatBetween(16384, 2.0f, 4.0f), 3.0f);
    EXPECT_EQ(RandomFloatBetween(16384, 4.0f, 2.0f), 3.0f);
    // 8192 is a quarter of the draw range: 4 + (2 - 4) / 4 = 3.5, so falling bounds need no
    // separate case.
    EXPECT_EQ(RandomFloatBetween(8192, 4.0f, 2.0f), 3.5f);
    EXPECT_EQ(RandomFloatBetween(32767, -1.0f, -1.0f), -1.0f);
}

}  // namespace
}  // namespace bm::host
