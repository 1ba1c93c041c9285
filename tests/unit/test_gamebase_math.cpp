/*
 * Checks the number and vector functions that GameBase offers to scripts, then the C++
 * float-to-integer conversions directly. The script table covers results, single-precision
 * arguments and the exact error texts. The C++ test pins the edge values where truncating,
 * rounding and the 32-bit range meet.
 */
#include <gtest/gtest.h>

#include "gamelib/float_math.h"
#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Needs no SetUp of its own: the functions take plain numbers and pairs, and a case imports what
// else it uses.
class MathFunction : public GameBaseCaseTest {};

TEST_P(MathFunction, GivesTheResult) { RunCase(); }

// FloatWeight(a, 10, 2) charges 2 per unit over the first ten, 4 over the next and 6 over the
// third: 12 gives 20 + 2 * 4 = 28, and 25 gives 20 + 40 + 5 * 6 = 90. In the VecRotate case,
// adding 0.0 turns a rounded -0.0 into 0.0, so the printed text matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, MathFunction,
    ::testing::Values(
        ScriptCase{"WeightIsProgressivePerUnit", "",
                   "[round(FloatWeight(a, 10, 2), 4) for a in (0, 5, 10, 12, 20, 25, 30)]",
                   "[0.0, 10.0, 20.0, 28.0, 60.0, 90.0, 120.0]"},
        ScriptCase{"TrimCutsTowardsZero", "", "(FloatTrim(9.9, 5), FloatTrim(10, 5), FloatTrim(-9.9, 5))",
                   "(5.0, 10.0, -5.0)"},
        ScriptCase{"NearRoundsHalvesToEven", "",
                   "[Float2IntNear(v) for v in (2.5, 3.5, -2.5, 2.4, 2.6, -0.5)]", "[2, 4, -2, 2, 3, 0]"},
        ScriptCase{"UpAndDown", "", "(Float2IntUp(2.1), Float2IntUp(-2.1), Float2IntDown(-2.1), Float2IntDown(2.9))",
                   "(3, -2, -3, 2)"},
        ScriptCase{"RoundingDoesNotLeakIntoTrim", "", "(Float2IntUp(2.1), FloatTrim(9.9, 5), Float2IntNear(2.5), "
                   "FloatTrim(-9.9, 5))", "(3, 5.0, 2, -5.0)"},
        ScriptCase{"ConversionBeyondInt32", "", "(Float2IntNear(3e9), Float2IntDown(-3e9), Float2IntUp(float('nan')))",
                   "(-2147483648, -2147483648, -2147483648)"},
        ScriptCase{"ArgumentsAreSinglePrecision", "", "(FloatTrim(16777217, 1), FloatWeight(16777217, 1, 0))",
                   "(16777216.0, 0.0)"},
        ScriptCase{"StiffSpring", "", "tuple(round(v, 4) for v in StiffCalc(10, 0, 16, 0.01, -0.005, 0.5, 20, 0.01))",
                   "(9.8723, -0.0603)"},
        ScriptCase{"StiffComesToRest", "", "StiffCalc(0.1, 0.001, 16, 0.01, -0.005, 0.5, 20, 0.01)", "(0.0, 0.0)"},
        ScriptCase{"StiffLimitKeepsTheSign", "",
                   "(StiffCalc(30, 0, 0, 0.01, 0, 0.5, 20, 0)[0], StiffCalc(-30, 0, 0, 0.01, 0, 0.5, 20, 0)[0])",
                   "(20.0, -20.0)"},
        ScriptCase{"VecMakeLen", "", "VecMakeLen((3, 4), 10)", "(6.0, 8.0)"},
        ScriptCase{"VecMakeLenOfZeroFails", "", "err(VecMakeLen, (0, 0), 10)", "'ValueError: zero vector has no direction'"},
        ScriptCase{"VecRotateTurnsCounterClockwiseOnScreen", "import math",
                   "tuple(round(v, 4) + 0.0 for v in VecRotate((1, 0), math.pi / 2))", "(0.0, -1.0)"},
        ScriptCase{"FloatErrorNamesTheFunction", "", "err(Float2IntUp, 'x')",
                   "'TypeError: Float2IntUp() argument 1 must be float, not str'"},
        ScriptCase{"IntegerErrorNamesTheFunction", "", "err(StiffCalc, 1, 0, 1.5, 1, 0, 0, 1, 0)",
                   "'TypeError: StiffCalc() argument 3 must be int, not float'"},
        ScriptCase{"LaterFloatArgumentsCountOn", "", "err(StiffCalc, 1, 0, 1, 1, 0, 0, 'x', 0)",
                   "'TypeError: StiffCalc() argument 7 must be float, not str'"},
        ScriptCase{"ArgumentCount", "", "err(FloatWeight, 1, 2)",
                   "'TypeError: FloatWeight() takes exactly 3 arguments (2 given)'"},
        ScriptCase{"VectorMustBeAPair", "", "err(VecRotate, 1, 2)",
                   "'TypeError: VecRotate() argument 1 must be 2-item sequence, not int'"}),
    CaseName);

TEST(FloatMath, ConversionsTruncateRoundOrClamp) {
    EXPECT_EQ(gamelib::TruncateToInt32(-2.9f), -2);
    EXPECT_EQ(gamelib::TruncateToInt32(2.9f), 2);
    // 2^31 is one past the largest int32, and a value out of range gives INT32_MIN whatever its
    // sign.
    EXPECT_EQ(gamelib::TruncateToInt32(2147483648.0f), INT32_MIN);
    // Here INT32_MIN is the true result, so a caller can't take that value alone as a sign of
    // overflow.
    EXPECT_EQ(gamelib::TruncateToInt32(-2147483648.0f), INT32_MIN);
    // -3.5 lies midway between -4 and -3, and the even neighbour wins; rounding halves up would
    // give -3.
    EXPECT_EQ(gamelib::RoundHalfEvenToInt32(-3.5f), -4);
    EXPECT_EQ(gamelib::RoundHalfEvenToInt32(0.5f), 0);
    EXPECT_EQ(gamelib::RoundHalfEvenToInt32(1.5f), 2);
}

}  // namespace
}  // namespace bm::test
