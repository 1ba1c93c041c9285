/*
 * Pins down how ListCycle updates one object and what scripts can store in it. An update moves the
 * object, advances its animation, counts down its timers and checks its bounds, calling the
 * handlers set with EvSet; an armed EvTimeEnd cuts the elapsed time into sub-steps. Further cases
 * cover the conversion of numeric members, the checks on handlers, what __init__ resets, and the
 * names and order of the module's contents. Handlers report through script lists and counters,
 * which the case's expression reads at the end.
 */
#include <gtest/gtest.h>

#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Each case starts with an object o in a list l and a call log; cycle(dt, n) runs ListCycle n times.
class ObjectCase : public GameBaseCaseTest {
protected:
    // Cases set just the fields they need and count on a new object's zeros: position, speeds,
    // animation index and data words. Running __init__ again is not the same as making a new
    // object. It clears position, speeds, animation, the pages, the killed state and the handlers,
    // but the accelerations, offsets, data words and list membership stay. That is why
    // ReinitialiserResetsOnlyPart still reads 77 from EvTimeOut while its log stays empty.
    void SetUp() override {
        // Two rules of EvSet matter to cases that reuse a slot. The data word is kept apart from
        // the handler, so EvSet(EvTimeOut, None, 66) empties the slot and still stores 66. A
        // refused handler is not a call without effect: after EvSet(EvOutRight, 42, 0) raises
        // ValueError, the handler set before it is gone.
        GameBaseCaseTest::SetUp();
        // note logs fX as it is when the handler runs, so log shows both how often an event fired
        // and how far the object had moved by then. cycle(dt, n) makes n separate updates, which
        // matters for events that fire once an update. With EvTimeOut at 100, four calls of
        // cycle(60) take the data word to 40, -20, -80 and -140, and note runs in the last three.
        ASSERT_EQ(script.exec("o = ObjBaseType()\n"
                              "l = ObjListType()\n"
                              "l.ObjAdd(o)\n"
                              "log = []\n"
                              "def note(ob):\n"
                              "    log.append(ob.fX)\n"
                              "def cycle(dt, n=1):\n"
                              "    for i in range(n): l.ListCycle(dt)\n"),
                  "None");
    }
};

// A handler's return value decides whether it stays: the object True disarms it, while 1 leaves it
// armed, although the two compare equal in Python. The handler gets the object as its argument, so
// a bound method sees it twice, as self and as that argument. An exception in a handler is printed
// and the update goes on with the next event, but StateKill in a bound handler stops the bound
// checks that follow.
TEST_P(ObjectCase, GivesTheResult) { RunCase(); }

// With EvTimeEnd at 10, cycle(30) moves the object for 10, calls the handler, then moves it for
// the other 20. At fAX = 2 that gives 100, then 100 + 20 * 20 + 400 = 900, the same as one exact
// step. Bounds must be passed, not just reached: from 100 in steps of 10 with a bound of 120, the
// first call comes at 130. EvFixGeom(5, -3) shifts armed bounds alone, so 20, 30 and 40 become 17,
// 35 and 37, while the unarmed left bound keeps its 10. ModuleOrder lists the exported names in
// order, so a new one must be added there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectCase,
    ::testing::Values(
        ScriptCase{"TimeEndSplitsTheUpdate", "o.fSX = 1; o.EvSet(EvTimeEnd, note, 10); cycle(30)",
                   "(log, o.fX, o.EvDataGet(EvTimeEnd))", "([10.0], 30.0, 0)"},
        ScriptCase{"TimeEndReArmedRunsOnEverySubStep",
                   "o.fSX = 1\n"
                   "def again(ob):\n"
                   "    log.append(ob.fX); ob.EvSet(EvTimeEnd, again, 5)\n"
                   "o.EvSet(EvTimeEnd, again, 10); cycle(30)",
                   "(log, o.fX)", "([10.0, 15.0, 20.0, 25.0, 30.0], 30.0)"},
        ScriptCase{"SubStepsKeepAcceleratedMotionExact", "o.fAX = 2; o.EvSet(EvTimeEnd, note, 10); cycle(30)",
                   "(log, o.fX, o.fSX)", "([100.0], 900.0, 60.0)"},
        ScriptCase{"TimeEndAtZeroFiresAfterOneUnit", "o.fSX = 1; o.EvSet(EvTimeEnd, note, 0); cycle(5)",
                   "(log, o.fX, o.EvDataGet(EvTimeEnd))", "([1.0], 5.0, -1)"},
        ScriptCase{"TimeEndNegativeFiresAfterOneUnit", "o.fSX = 1; o.EvSet(EvTimeEnd, note, -3); cycle(5)",
                   "(log, o.EvDataGet(EvTimeEnd))", "([1.0], -4)"},
        ScriptCase{"TimeOutFiresOnEveryUpdateBelowZero",
                   "counts = []\n"
                   "o.EvSet(EvTimeOut, note, 100)\n"
                   "for i in range(4):\n"
                   "    cycle(60); counts.append(len(log))\n",
                   "(counts, o.EvDataGet(EvTimeOut))", "([0, 1, 2, 3], -140)"},
        ScriptCase{"TimeOutCountsDownWhenKilled", "o.StateKill(); o.fSX = 1; o.EvSet(EvTimeOut, note, 10); cycle(20)",
                   "(log, o.fX, l.ListHaveMove())", "([0.0], 0.0, False)"},
        ScriptCase{"BoundFiresPastTheBoundAndKeepsFiring",
                   "counts = []\n"
                   "o.fX = 100; o.fSX = 1; o.EvSet(EvOutRight, note, 120)\n"
                   "for i in range(4):\n"
                   "    cycle(10); counts.append(len(log))\n",
                   "counts", "[0, 0, 1, 2]"},
        ScriptCase{"BoundSkipsObjectHeadingBack", "o.fX = 200; o.fSX = -1; o.EvSet(EvOutRight, note, 120); cycle(10, 3)",
                   "(log, o.fX)", "([], 170.0)"},
        ScriptCase{"BoundsOfAllFourSides",
                   "fired = []\n"
                   "for ev in (EvOutLeft, EvOutTop, EvOutRight, EvOutBottom):\n"
                   "    o.EvSet(ev, lambda ob, ev=ev: fired.append(ev), 0)\n"
                   "o.fX = -5; cycle(0)\n"
                   "o.fX = 5; o.fY = -5; cycle(0)\n"
                   "o.fY = 5; cycle(0)\n",
                   "fired", "[2, 3, 4, 4, 5]"},
        ScriptCase{"BoundFiresOnEverySubStep",
                   "def tick(ob):\n"
                   "    ob.EvSet(EvTimeEnd, tick, 1)\n"
                   "o.fX = 10; o.EvSet(EvOutRight, note, 0); o.EvSet(EvTimeEnd, tick, 1); cycle(5)",
                   "len(log)", "5"},
        ScriptCase{"TrueDisarmsButOneDoesNot",
                   "hits = {'true': 0, 'one': 0}\n"
                   "def once(ob):\n"
                   "    hits['true'] += 1; return True\n"
                   "def stays(ob):\n"
                   "    hits['one'] += 1; return 1\n"
                   "o.fX = 10; o.EvSet(EvOutRight, once, 0); o.EvSet(EvOutBottom, stays, -1); cycle(1, 3)",
                   "(hits['true'], hits['one'], o.EvDataGet(EvOutRight))", "(1, 3, 0)"},
        ScriptCase{"AnimationWrapsAndRaisesAnimEnd",
                   "o.AInds = [7, 8, 9, 10]; o.fAInd = 3.5; o.fASpeed = 0.5; o.EvSet(EvAnimEnd, note); cycle(2)",
                   "(o.fAInd, len(log), l.ListHaveAnim(), l.ListHaveMove())", "(0.5, 1, True, False)"},
        ScriptCase{"NegativeAnimationSpeedNeverWraps", "o.AInds = (1, 2); o.fASpeed = -1; o.EvSet(EvAnimEnd, note); cycle(5)",
                   "(o.fAInd, log, l.ListHaveAnim())", "(-5.0, [], False)"},
        ScriptCase{"ObjectWithoutAnimationListStillMoves", "o.AInds = 5; o.fASpeed = 1; o.fSX = 1; cycle(3)",
                   "(o.fAInd, o.fX)", "(3.0, 3.0)"},
        ScriptCase{"HandlerErrorsArePrintedAndTheUpdateGoesOn",
                   "def bad(ob):\n"
                   "    raise RuntimeError('boom')\n"
                   "o.fX = 10; o.fY = 10; o.EvSet(EvOutRight, bad, 0); o.EvSet(EvOutBottom, note, 0); cycle(1)",
                   "(log, o.EvDataGet(EvOutRight))", "([10.0], 0)"},
        ScriptCase{"KillingInABoundHandlerStopsTheRest",
                   "def kill(ob):\n"
                   "    ob.StateKill()\n"
                   "o.fX = -10; o.fY = 10; o.EvSet(EvOutLeft, kill, 0); o.EvSet(EvOutBottom, note, 0); cycle(1)",
                   "log", "[]"},
        ScriptCase{"BoundMethodGetsTheObjectTwice",
                   "class P(ObjBaseType):\n"
                   "    def hit(self, other):\n"
                   "        log.append(self is other)\n"
                   "p = P(); p.fX = 1; p.EvSet(EvOutRight, p.hit, 0); l.ObjAdd(p); cycle(1)",
                   "log", "[True]"},
        ScriptCase{"ReinitialiserResetsOnlyPart",
                   "o.fX = o.fY = o.fSX = o.fSY = o.fAInd = o.fASpeed = 1.5\n"
                   "o.fAX = o.fAY = 2.5; o.ulOInd = 3; o.ulInX = 4; o.ulInY = 5\n"
                   "o.lOLeft, o.lOTop, o.lORight, o.lOBottom = -1, -2, 30, 40\n"
                   "o.APage = 'page'; o.AInds = [1]; o.OPage = 'over'; o.EvSet(EvTimeOut, note, 77)\n"
                   "o.StateKill(); o.__init__('ignored', key=1); cycle(0)",
                   "(o.fX, o.fY, o.fSX, o.fSY, o.fAInd, o.fASpeed, o.fAX, o.fAY, o.ulOInd, o.ulInX, o.ulInY, "
                   "o.lOLeft, o.lOTop, o.lORight, o.lOBottom, o.APage, o.AInds, o.OPage, o.EvDataGet(EvTimeOut), log, "
                   "l.ListLenCalc())",
                   "(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.5, 2.5, 3, 4, 5, -1, -2, 30, 40, None, None, None, 77, [], 1)"},
        ScriptCase{"KilledClearedByReinitialiser", "o.StateKill(); o.__init__(); o.fSX = 1; cycle(2)", "o.fX", "2.0"},
        ScriptCase{"ObjectMembersReadNoneAndDeleteEmpties",
                   "p = ObjBaseType(); p.OPage = 5; del p.OPage; p.APage = None",
                   "(p.APage, p.AInds, p.OPage, p.ulOInd, p.lOLeft, p.fX)", "(None, None, None, 0, 0, 0.0)"},
        ScriptCase{"IntegerMembersFollowTheThirtyTwoBitRuleWithoutWarnings",
                   "import warnings\n"
                   "with warnings.catch_warnings():\n"
                   "    warnings.simplefilter('error')\n"
                   "    o.ulOInd = -1; o.lOLeft = 0xFFFFFFFF; o.ulInX = -2**31; o.lOTop = 2**31; o.ulInY = True\n"
                   "    r = (o.ulOInd, o.lOLeft, o.ulInX, o.lOTop, o.ulInY, err(setattr, o, 'ulOInd', 2**32),\n"
                   "         err(setattr, o, 'lOLeft', -2**31 - 1), err(setattr, o, 'lORight', 2**64),\n"
                   "         err(setattr, o, 'ulInY', 1.5), err(setattr, o, 'lOBottom', '3'), err(delattr, o, 'ulInX'),\n"
                   "         o.ulOInd, o.lOLeft, o.lORight, o.ulInY, o.lOBottom)",
                   "r",
                   "(4294967295, -1, 2147483648, -2147483648, 1, 'OverflowError: ulOInd: integer is greater than maximum', "
                   "'OverflowError: lOLeft: integer is less than minimum', "
                   "'OverflowError: lORight: integer is greater than maximum', "
                   "'TypeError: ulInY must be int, not float', 'TypeError: lOBottom must be int, not str', "
                   "\"TypeError: can't delete numeric/char attribute\", 4294967295, -1, 0, 1, 0)"},
        ScriptCase{"FloatMembersAreSinglePrecision", "o.fX = 16777217; o.fY = 0.1", "(o.fX, o.fY == 0.1)",
                   "(16777216.0, False)"},
        ScriptCase{"EvSetErrors",
                   "o.EvSet(EvOutLeft, note, 7)",
                   "(err(o.EvSet, 9, None), err(o.EvSet, -1, None), err(o.EvSet, EvOutLeft, 42), "
                   "o.EvDataGet(EvOutLeft), err(o.EvDataGet, 8), err(o.EvSet, 'x', None))",
                   "('ValueError: not valid event id', 'ValueError: not valid event id', "
                   "'ValueError: event should be None or method\\\\function', 0, "
                   "'ValueError: ev number are not valid', 'TypeError: EvSet() argument 1 must be int, not str')"},
        ScriptCase{"RejectedHandlerLeavesTheSlotEmpty",
                   "o.fX = 10; o.EvSet(EvOutRight, note, 3); err(o.EvSet, EvOutRight, 42, 0); cycle(1)",
                   "log", "[]"},
        ScriptCase{"OnlyFunctionsAndMethodsAreHandlers", "",
                   "(err(o.EvSet, 0, len), err(o.EvSet, 0, ObjBaseType), err(o.EvSet, 0, lambda ob: 0), "
                   "err(o.EvSet, 0, o.StateKill))",
                   "('ValueError: event should be None or method\\\\function', "
                   "'ValueError: event should be None or method\\\\function', 'no error', "
                   "'ValueError: event should be None or method\\\\function')"},
        ScriptCase{"DataWordOutlivesTheHandler", "o.EvSet(EvTimeOut, note, 55); o.EvSet(EvTimeOut, None, 66)",
                   "o.EvDataGet(EvTimeOut)", "66"},
        ScriptCase{"FixGeomShiftsArmedBoundsOnly",
                   "for ev, d in ((EvOutLeft, 10), (EvOutTop, 20), (EvOutRight, 30), (EvOutBottom, 40), (EvTimeEnd, 50)):\n"
                   "    o.EvSet(ev, note, d)\n"
                   "o.EvSet(EvOutLeft, None, 10); o.EvFixGeom(5, -3)",
                   "[o.EvDataGet(ev) for ev in range(8)]", "[0, 0, 10, 17, 35, 37, 50, 0]"},
        ScriptCase{"EventConstants", "",
                   "(EvAnimEnd, EvOnKill, EvOutLeft, EvOutTop, EvOutRight, EvOutBottom, EvTimeEnd, EvTimeOut)",
                   "(0, 1, 2, 3, 4, 5, 6, 7)"},
        ScriptCase{"ModuleOrder", "",
                   "[n for n in GameBase.__dict__ if not n.startswith('__')]",
                   "['FloatWeight', 'FloatTrim', 'Float2IntNear', 'Float2IntUp', 'Float2IntDown', 'StiffCalc', "
                   "'VecMakeLen', 'VecRotate', 'QueueType', 'QueueTypeIterType', 'Array2DType', 'ObjBaseType', "
                   "'ObjListType', 'ObjListIterType', 'CoinFieldType', 'EvAnimEnd', 'EvOnKill', 'EvOutLeft', "
                   "'EvOutTop', 'EvOutRight', 'EvOutBottom', 'EvTimeEnd', 'EvTimeOut']"}),
    CaseName);

}  // namespace
}  // namespace bm::test
