#pragma once
#include <cstdint>

namespace bm::host {

// The game's random source: a 32-bit linear congruential generator whose draws are the low
// 15 bits of the state. Every script function that needs randomness takes exactly one draw,
// so sequences depend only on the seed and the number of calls.
inline constexpr std::uint32_t kRandomDrawLimit = 0x8000;  // draws are 0 .. kRandomDrawLimit - 1

// Advances the state (state * 1664525 + 1013904223, modulo 2^32) and returns its low 15 bits.
std::uint32_t RandomDraw(std::uint32_t& state);

// The results for a draw r. All integer arithmetic is unsigned 32-bit, products wrapping.

// (r * n) >> 15: 0 .. n - 1 for 0 < n <= 65536.
std::uint32_t RandomBelow(std::uint32_t r, std::uint32_t n);
// a + ((r * (b - a)) >> 15) when a < b, else a - ((r * (a - b)) >> 15): a .. b - 1 upwards,
// b + 1 .. a downwards, a when equal. Compared as signed, returned as the signed 32-bit word.
std::int32_t RandomBetween(std::uint32_t r, std::int32_t a, std::int32_t b);
// True for r above 0x4000: slightly less than half of the draws.
bool RandomBool(std::uint32_t r);
// r * f * 2^-15 in single precision: 0 <= result < f for f > 0.
float RandomFloatBelow(std::uint32_t r, float f);
// f1 + (f2 - f1) * r * 2^-15 in single precision.
float RandomFloatBetween(std::uint32_t r, float f1, float f2);

}  // namespace bm::host
