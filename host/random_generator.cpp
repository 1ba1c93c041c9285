/*
 * Advances a state owned by the caller and maps a draw to a range, a truth value or a float. The
 * mapping functions take the draw as a parameter and keep no state.
 */
#include "host/random_generator.h"

namespace bm::host {

namespace {

constexpr std::uint32_t kMultiplier = 1664525;
constexpr std::uint32_t kIncrement = 1013904223;
constexpr unsigned kDrawBits = 15;
constexpr float kDrawScale = 1.0f / static_cast<float>(kRandomDrawLimit);

}  // namespace

std::uint32_t RandomDraw(std::uint32_t& state) {
    state = state * kMultiplier + kIncrement;
    return state & (kRandomDrawLimit - 1);
}

std::uint32_t RandomBelow(std::uint32_t r, std::uint32_t n) { return (r * n) >> kDrawBits; }

// The unsigned words keep b - a defined where a signed difference would overflow. Draw 29535 gives
// 2 for (-3, 3) and 5 for (10, 4).
std::int32_t RandomBetween(std::uint32_t r, std::int32_t a, std::int32_t b) {
    const auto aWord = static_cast<std::uint32_t>(a);
    const auto bWord = static_cast<std::uint32_t>(b);
    if (a < b) return static_cast<std::int32_t>(aWord + RandomBelow(r, bWord - aWord));
    return static_cast<std::int32_t>(aWord - RandomBelow(r, aWord - bWord));
}

bool RandomBool(std::uint32_t r) { return r > 0x4000; }

float RandomFloatBelow(std::uint32_t r, float f) { return static_cast<float>(r) * f * kDrawScale; }

float RandomFloatBetween(std::uint32_t r, float f1, float f2) {
    return f1 + (f2 - f1) * static_cast<float>(r) * kDrawScale;
}

}  // namespace bm::host
