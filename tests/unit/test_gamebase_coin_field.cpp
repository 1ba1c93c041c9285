/*
 * Runs CoinFieldType, a field of columns whose cells hold an object and a flag, through short
 * Python scripts. SetUp makes f, a and b, the single test body calls RunCase, and the table
 * supplies for each case a name, statements to run, an expression and the text its value must
 * have. In the expressions err(...) turns a raised exception into its type and message, so
 * failures are compared like ordinary results.
 */
#include <gtest/gtest.h>

#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Each case starts with a field f of 6 columns and two objects a and b.
class CoinFieldCase : public GameBaseCaseTest {
protected:
    void SetUp() override {
        GameBaseCaseTest::SetUp();
        // The base SetUp has to come first, before script is used. A result other than "None" is a
        // fatal failure inside SetUp, and gtest then skips the test body, so no case runs without
        // its f, a and b.
        ASSERT_EQ(script.exec("f = CoinFieldType(6)\na, b = ObjBaseType(), ObjBaseType()\n"), "None");
    }
};

TEST_P(CoinFieldCase, GivesTheResult) { RunCase(); }

// A column's length counts its cells, filled or not. Setting row 10 of an empty column gives
// length 11; row 11 then takes it to 16, not 12, while the highest filled row is 11. Clearing a
// cell does not shorten the column: in HighestAcrossColumns, column 3 keeps length 8 but reports
// -1, and the whole field reports 4, from column 0. Where no cell exists, FlagGet returns its
// third argument, True by default, so True alone does not prove a flag was set. A width of 2**20
// works; 2**20 + 1 raises MemoryError and keeps the old cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinFieldCase,
    ::testing::Values(
        ScriptCase{"NewField", "",
                   "([f.ColSizeYGet(x) for x in range(6)], f.NotEmptyAllFind(), f.ObjGet(0, 0), f.FlagGet(0, 0), "
                   "f.FlagGet(0, 0, 0))",
                   "([0, 0, 0, 0, 0, 0], -1, None, True, False)"},
        ScriptCase{"GrowthFrom11To16", "f.ObjSet(2, 10, a); s1 = f.ColSizeYGet(2); f.ObjSet(2, 11, b)",
                   "(s1, f.ColSizeYGet(2), f.NotEmptyColFind(2), f.ObjGet(2, 10) is a, f.ObjGet(2, 11) is b, "
                   "f.ObjGet(2, 12))",
                   "(11, 16, 11, True, True, None)"},
        ScriptCase{"FlagsSurviveGrowth",
                   "f.ObjSet(1, 2, a); f.FlagSet(1, 1, 7); f.ObjSet(1, 3, b)",
                   "(f.ColSizeYGet(1), f.FlagGet(1, 1), [f.FlagGet(1, y) for y in (0, 2, 3)], f.FlagSet(1, 1, 0))",
                   "(4, True, [False, False, False], True)"},
        ScriptCase{"NoneGrowsAnEmptyColumn", "f.ObjSet(0, 3, None)",
                   "(f.ColSizeYGet(0), [f.ObjGet(0, y) for y in range(4)], f.NotEmptyColFind(0))",
                   "(4, [None, None, None, None], -1)"},
        ScriptCase{"FlagSetReturnsTheOldFlag", "f.ObjSet(0, 0, None)", "(f.FlagSet(0, 0), f.FlagSet(0, 0))",
                   "(False, True)"},
        ScriptCase{"FlagErrors", "",
                   "(err(f.FlagSet, 0, 0), err(f.FlagSet, -1, 0), err(f.FlagSet, 6, 0), f.FlagGet(-1, 0), "
                   "f.FlagGet(9, 9, 0))",
                   "('ValueError: not valid y', 'ValueError: not valid x', 'ValueError: not valid x', True, False)"},
        ScriptCase{"FlagSetAllTouchesExistingCells", "f.ObjSet(0, 1, None); f.FlagSetAll(1)",
                   "(f.FlagGet(0, 0), f.FlagGet(0, 1), f.FlagGet(1, 0, 0), err(f.FlagSetAll, 'x'))",
                   "(True, True, False, 'TypeError: FlagSetall() argument 1 must be int, not str')"},
        ScriptCase{"ObjSetErrors", "",
                   "(err(f.ObjSet, 0, 0, 'x'), err(f.ObjSet, 6, 0, a), err(f.ObjSet, -1, 0, None), "
                   "err(f.ObjSet, 0, -1, a), f.ColSizeYGet(0))",
                   "('ValueError: obj should be ObjBase or None', 'ValueError: not valid x', "
                   "'ValueError: not valid x', 'ValueError: not valid y', 0)"},
        ScriptCase{"SubclassObjectsAreAccepted", "class P(ObjBaseType): pass\np = P(); f.ObjSet(5, 0, p)",
                   "f.ObjGet(5, 0) is p", "True"},
        ScriptCase{"HighestAcrossColumns", "f.ObjSet(0, 4, a); f.ObjSet(3, 7, b); f.ObjSet(3, 7, None); f.ObjSet(4, 2, b)",
                   "(f.NotEmptyAllFind(), f.NotEmptyColFind(3), f.ColSizeYGet(3), err(f.NotEmptyColFind, 6))",
                   "(4, -1, 8, 'ValueError: not valid x')"},
        ScriptCase{"ReplacingReleasesTheOldObject",
                   "import sys\nf.ObjSet(0, 0, a); before = sys.getrefcount(a); f.ObjSet(0, 0, b)",
                   "before - sys.getrefcount(a)", "1"},
        ScriptCase{"FlushAllKeepsFlagsAndLengths",
                   "f.ObjSet(2, 4, a); f.FlagSet(2, 4, 1); f.FlushAll()",
                   "(f.ObjGet(2, 4), f.ColSizeYGet(2), f.FlagGet(2, 4), f.NotEmptyAllFind())", "(None, 5, True, -1)"},
        ScriptCase{"ReinitialiseEmptiesTheColumns", "f.ObjSet(2, 4, a); f.__init__(2)",
                   "(f.ColSizeYGet(1), err(f.ColSizeYGet, 2), f.ObjGet(2, 4))", "(0, 'ValueError: not valid x', None)"},
        ScriptCase{"ConstructorErrors", "",
                   "(err(CoinFieldType), err(CoinFieldType, -1))",
                   "('TypeError: __init__() takes exactly 1 argument (0 given)', "
                   "'ValueError: not valid column count')"},
        ScriptCase{"ImpossibleWidthRaisesAndKeepsTheField", "f.ObjSet(1, 0, a)",
                   "(err(CoinFieldType, 2**31 - 1), err(f.__init__, 2**20 + 1), f.ObjGet(1, 0) is a, "
                   "CoinFieldType(2**20).ColSizeYGet(2**20 - 1))",
                   "('MemoryError: ', 'MemoryError: ', True, 0)"}),
    CaseName);

}  // namespace
}  // namespace bm::test
