/*
 * Runs two script-visible containers, QueueType and Array2DType, through tables of short Python
 * cases. Each case carries a name, statements to run, an expression and the expected text of its
 * value, and RunCase does the comparing. The queue cases start from a prepared q and deal mostly
 * with iterators that stay in use while the queue changes; the array cases build their own array
 * and deal with indexing and sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Each case starts with q holding 1, 2, 3.
class QueueCase : public GameBaseCaseTest {
protected:
    void SetUp() override {
        GameBaseCaseTest::SetUp();
        // A failure here is fatal inside SetUp, so gtest skips the test body instead of running a
        // case without q.
        ASSERT_EQ(script.exec("q = QueueType()\nfor v in (1, 2, 3): q.BackPush(v)\n"), "None");
    }
};

// gtest builds a new fixture for each case, and SetUp fills q again. Cases that need a different
// start rebind q in their own statements.
TEST_P(QueueCase, GivesTheResult) { RunCase(); }

// An iterator keeps two places: the node last returned, which anchors inserts, and the pending
// node that next() will give. After next() gives 1, IterInsAfter puts 8 behind it and makes 8 the
// anchor, so IterInsBefore puts 9 between 1 and 8; the queue is 1, 9, 8, 2, 3 and next() still
// gives 2. With nothing returned yet, both inserts go to the back. An exhausted iterator stays
// anchored at the last node. __IterDelAndNext removes the pending node, not the anchor.
// ManyNodesAcrossBlocks ends with 45 - 30 + 50 = 65 items.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueCase,
    ::testing::Values(
        ScriptCase{"PushesAndPops", "q = QueueType(); q.FrontPush(1); q.FrontPush(2); q.BackPush(3)",
                   "(q.FrontPop(), q.BackPop(), q.CountCalc(), list(q))", "(2, 3, 1, [1])"},
        ScriptCase{"NoneIsAnItem", "q = QueueType(); q.FrontPush(None)", "(q.FrontGet(), q.BackGet(), q.IsEmptyCheck())",
                   "(None, None, False)"},
        ScriptCase{"EmptyGetsAndPopsRaise", "q = QueueType()",
                   "{err(f) for f in (q.FrontGet, q.BackGet, q.FrontPop, q.BackPop)}", "{'IndexError: list are empty'}"},
        ScriptCase{"InsertAfterThenBeforeTheNewAnchor",
                   "it = iter(q); first = next(it); q.IterInsAfter(it, 8); q.IterInsBefore(it, 9)",
                   "(first, list(q), next(it))", "(1, [1, 9, 8, 2, 3], 2)"},
        ScriptCase{"InsertBeforeTheFirstReturned", "it = iter(q); next(it); q.IterInsBefore(it, 9)",
                   "(list(q), list(it))", "([9, 1, 2, 3], [2, 3])"},
        ScriptCase{"FreshIteratorInsertsAtTheBack", "q = QueueType(); q.BackPush(1); q.BackPush(2)\n"
                   "q.IterInsAfter(iter(q), 8); q.IterInsBefore(iter(q), 9)",
                   "list(q)", "[1, 2, 8, 9]"},
        ScriptCase{"ExhaustedIteratorAnchorsAtTheBack", "it = iter(q); list(it); q.IterInsBefore(it, 9)", "list(q)",
                   "[1, 2, 9, 3]"},
        ScriptCase{"DeleteThePendingNode",
                   "it = iter(q); next(it); removed = getattr(q, '__IterDelAndNext')(it)",
                   "(removed, next(it), list(q))", "(2, 3, [1, 3])"},
        ScriptCase{"DeleteWithExhaustedIterator", "it = iter(q); list(it)", "err(getattr(q, '__IterDelAndNext'), it)",
                   "'IndexError: iterator is exhausted'"},
        ScriptCase{"IteratorOfAnotherQueue", "other = QueueType(); other.BackPush(1); it = iter(other)",
                   "[err(q.IterInsAfter, it, 0), err(q.IterInsBefore, it, 0), err(getattr(q, '__IterDelAndNext'), it), "
                   "err(q.IterInsAfter, QueueTypeIterType(), 0)]",
                   "['ValueError: iter not from this collection', 'ValueError: iter not from this collection', "
                   "'ValueError: iter not from this collection', 'ValueError: iter not from this collection']"},
        ScriptCase{"IteratorTypeCheck", "", "err(q.IterInsAfter, [], 0)",
                   "'TypeError: IterInsAfter() argument 1 must be GameBase.QueueTypeIterType, not list'"},
        ScriptCase{"DirectIteratorIsExhaustedAndItsOwnIterator", "it = QueueTypeIterType()", "(list(it), iter(it) is it)",
                   "([], True)"},
        ScriptCase{"PoppedPendingNodeEndsTheWalk", "it = iter(q); q.FrontPop()", "(list(it), list(q))",
                   "([], [2, 3])"},
        ScriptCase{"CopyAppendsAndKeepsTheSource", "src = q; q = QueueType(); q.BackPush(0); q.Copy(src)",
                   "(list(q), list(src))", "([0, 1, 2, 3], [1, 2, 3])"},
        ScriptCase{"CopyIntoItselfDoubles", "q.Copy(q)", "list(q)", "[1, 2, 3, 1, 2, 3]"},
        ScriptCase{"CopyTypeCheck", "", "err(q.Copy, [1])", "'TypeError: Copy() argument 1 must be GameBase.QueueType, not list'"},
        ScriptCase{"FlushAllEmpties", "q.FlushAll()", "(q.IsEmptyCheck(), q.CountCalc(), list(q))", "(True, 0, [])"},
        ScriptCase{"BackPushArgumentsNameIt", "q = QueueType()", "err(q.BackPush)",
                   "'TypeError: BackPush() takes exactly 1 argument (0 given)'"},
        ScriptCase{"Subclass", "class Q(QueueType):\n    pass\nq = Q(1, 2); q.BackPush(5)", "(list(q), q.FrontGet())",
                   "([5], 5)"},
        ScriptCase{"ManyNodesAcrossBlocks", "q = QueueType()\nfor v in range(45): q.BackPush(v)\n"
                   "for v in range(30): q.FrontPop()\nfor v in range(50): q.FrontPush(v)",
                   "(q.CountCalc(), q.FrontGet(), q.BackGet())", "(65, 49, 44)"}),
    CaseName);

// No SetUp of its own: the sizes are part of what is tested, so each case makes the array it
// needs.
class ArrayCase : public GameBaseCaseTest {};

TEST_P(ArrayCase, GivesTheResult) { RunCase(); }

// Cell (x, y) is slot x + width * y: in a 3 x 2 array (2, 1) is slot 5 and (1, 0) slot 1, the
// order in which the first case lists them. Bad indices give the same message for reads and
// writes, so four errors collapse into a set of one. A width of 0 is accepted and leaves no valid
// index, while -1 is refused. Calling __init__ again drops the contents: once 3 x 2 becomes 1 x 4,
// (0, 0) holds None and (1, 0) is out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrayCase,
    ::testing::Values(
        ScriptCase{"SlotIndexIsXPlusWidthTimesY", "a = Array2DType(3, 2); a.ObjSet(2, 1, 'x'); a.ObjSet(1, 0, 'y')",
                   "[a.ObjGet(x, y) for y in range(2) for x in range(3)]", "[None, 'y', None, None, None, 'x']"},
        ScriptCase{"IndicesOutOfRange", "a = Array2DType(3, 2)",
                   "{err(a.ObjGet, 3, 0), err(a.ObjGet, 0, 2), err(a.ObjSet, -1, 0, 1), err(a.ObjSet, 0, 2, 1)}",
                   "{'ValueError: not valid get inds'}"},
        ScriptCase{"SizesAreReadOnlyMembers", "a = Array2DType(3, 2)", "(a.ulSizeX, a.ulSizeY, err(setattr, a, 'ulSizeX', 9))",
                   "(3, 2, 'AttributeError: readonly attribute')"},
        ScriptCase{"ReinitialiseReplacesTheSlots", "a = Array2DType(3, 2); a.ObjSet(0, 0, 1); a.__init__(1, 4)",
                   "(a.ulSizeX, a.ulSizeY, a.ObjGet(0, 3), a.ObjGet(0, 0), err(a.ObjGet, 1, 0))",
                   "(1, 4, None, None, 'ValueError: not valid get inds')"},
        ScriptCase{"FlushAllStoresNone", "a = Array2DType(2, 2); a.ObjSet(1, 1, 5); a.FlushAll()", "a.ObjGet(1, 1)", "None"},
        ScriptCase{"NegativeSize", "", "err(Array2DType, -1, 2)", "'ValueError: not valid array size'"},
        ScriptCase{"InitErrorNamesTheFormat", "", "err(Array2DType, 1)",
                   "'TypeError: Array2D::__init__() takes exactly 2 arguments (1 given)'"},
        ScriptCase{"EmptyArray", "a = Array2DType(0, 5)", "err(a.ObjGet, 0, 0)", "'ValueError: not valid get inds'"}),
    CaseName);

}  // namespace
}  // namespace bm::test
