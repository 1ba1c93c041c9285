#pragma once
#include <cstdint>
#include <utility>

namespace bm::gamelib {

// The GameBase numeric helpers in single precision. Conversions to integers follow the frame's
// rule (truncation towards zero) except where a function names its own rounding. A value whose
// conversion leaves the signed 32-bit range, or NaN, gives INT32_MIN, the processor's "integer
// indefinite" result for such conversions.

std::int32_t TruncateToInt32(float value);
std::int32_t RoundHalfEvenToInt32(float value);
std::int32_t CeilToInt32(float value);
std::int32_t FloorToInt32(float value);

// b x g times the piecewise-linear function through the triangular numbers at whole a / b.
float FloatWeight(float a, float b, float g);
// a cut towards zero to a whole multiple of b.
float FloatTrim(float a, float b);

struct StiffInput {
    float x;
    float v;
    std::uint32_t dt;
    float w;
    float d;
    float restOffset;
    float limit;
    float restSpeed;
};
// One step of a damped spring towards 0: (position, speed).
std::pair<float, float> StiffCalc(const StiffInput& in);

std::pair<float, float> VecScale(float x, float y, float factor);
float VecLength(float x, float y);
// Turns (x, y) by `angle`; with y pointing down a positive angle turns counter-clockwise on screen.
std::pair<float, float> VecRotate(float x, float y, float angle);

}  // namespace bm::gamelib
