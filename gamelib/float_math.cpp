/*
 * Single-precision arithmetic behind the GameBase numeric functions. The four integer conversions
 * first round to a whole float in their own way, then share WholeToInt32 for the range check and
 * cast. The remaining functions keep no state and work on their arguments alone.
 */
#include "gamelib/float_math.h"

#include <cmath>

namespace bm::gamelib {

namespace {

constexpr float kInt32Low = -2147483648.0f;
constexpr float kInt32High = 2147483648.0f;  // first float above the range

// The negated test also catches NaN, which fails every comparison. The upper bound is exclusive
// because 2147483647 has no exact float.
std::int32_t WholeToInt32(float whole) {
    if (!(whole >= kInt32Low && whole < kInt32High)) return INT32_MIN;
    return static_cast<std::int32_t>(whole);
}

// Nearest whole number, halves to the even neighbour, whatever the current rounding mode.
float RoundHalfEven(float value) {
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction > 0.5f) return below + 1.0f;
    if (fraction < 0.5f) return below;
    // Exactly halfway: 2.5 stays at 2, 3.5 goes to 4, and -2.5 has the odd floor -3 and goes to
    // -2.
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

}  // namespace

std::int32_t TruncateToInt32(float value) { return WholeToInt32(std::trunc(value)); }
std::int32_t RoundHalfEvenToInt32(float value) { return WholeToInt32(RoundHalfEven(value)); }
std::int32_t CeilToInt32(float value) { return WholeToInt32(std::ceil(value)); }
std::int32_t FloorToInt32(float value) { return WholeToInt32(std::floor(value)); }

float FloatWeight(float a, float b, float g) {
    const float t = a / b + 0.5f;
    const float n = RoundHalfEven(t);
    // At a / b = 3, t is 3.5 and n is 4: 14 - 8 = 6, the third triangular number. At 2.5 both are
    // 3, giving 4.5, midway between 3 and 6.
    return (t * n - n * n * 0.5f) * (b * g);
}

float FloatTrim(float a, float b) {
    // 7.5 with b = 2 gives 3 * 2 = 6, and -7.5 gives -6.
    return static_cast<float>(TruncateToInt32(a / b)) * b;
}

std::pair<float, float> StiffCalc(const StiffInput& in) {
    const float dt = static_cast<float>(in.dt);
    const float angle = in.w * dt;
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    const float e = std::exp(in.d * dt);
    float v = e * ((in.v * in.d / in.w - in.x * in.w) * s + (in.x * in.d + in.v) * k);
    float x = in.x * k + (in.v / in.w) * s;
    // Limiting the position leaves the speed as computed.
    if (std::fmin(x, in.limit) < -in.limit) {
        x = -in.limit;
    } else if (x >= in.limit) {
        x = in.limit;
    }
    // Both must be small: a fast pass through 0 or a standstill far from it is not rest.
    if (std::fabs(v) <= in.restSpeed && std::fabs(x) <= in.restOffset) {
        x = 0.0f;
        v = 0.0f;
    }
    return {x, v};
}

std::pair<float, float> VecScale(float x, float y, float factor) { return {x * factor, y * factor}; }

float VecLength(float x, float y) { return std::sqrt(x * x + y * y); }

std::pair<float, float> VecRotate(float x, float y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // (1, 0) turned by a quarter circle becomes (0, -1).
    return {x * c + y * s, y * c - x * s};
}

}  // namespace bm::gamelib
