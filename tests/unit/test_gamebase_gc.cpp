/*
 * Checks that Python's garbage collector can reclaim reference cycles running through GameBase
 * objects. The fixture defines count(), the number of live GameBase instances, and the test body
 * compares it before make(), after make() and after a collection. A case passes when make() really
 * left instances behind and the collection brought the count back to where it started.
 */
#include <gtest/gtest.h>

#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Each case defines make(), which builds a reference cycle through GameBase objects and drops it.
// The cycle must be gone after one collection: no instance of any GameBase type is left over.
class CycleCase : public GameBaseCaseTest {
protected:
    void SetUp() override {
        GameBaseCaseTest::SetUp();
        // The types are picked by their name's ending, so a newly exported one named ...Type is
        // counted without a change here. gc.get_objects() lists just the objects the collector
        // tracks.
        ASSERT_EQ(script.exec("types = tuple(getattr(GameBase, n) for n in dir(GameBase) if n.endswith('Type'))\n"
                              "def count():\n"
                              "    return sum(1 for x in gc.get_objects() if isinstance(x, types))\n"),
                  "None");
    }
};

TEST_P(CycleCase, IsCollected) {
    const ScriptCase& c = GetParam();
    ASSERT_EQ(script.exec(c.statements), "None");
    // The first collection clears older garbage; otherwise the second could free it too and push
    // count() - before below zero.
    ASSERT_EQ(script.exec("gc.collect()\nbefore = count()\nmake()\nmade = count() - before\ngc.collect()\n"), "None");
    // Guards against an empty pass: had reference counting freed everything as make() returned,
    // there would be no cycle to collect.
    ASSERT_EQ(script.eval("made > 0"), "True");
    EXPECT_EQ(script.eval(c.expression), c.expected);
}

// A new case must hold its cycle in make()'s locals alone, as a script global would keep it alive.
INSTANTIATE_TEST_SUITE_P(
    Cases, CycleCase,
    ::testing::Values(
        ScriptCase{"ObjectWithItsOwnBoundMethod",
                   "class P(ObjBaseType):\n"
                   "    def hit(self, ob): pass\n"
                   "def make():\n"
                   "    p = P(); p.EvSet(EvOnKill, p.hit)\n",
                   "count() - before", "0"},
        ScriptCase{"ObjectHoldingItselfAsPage",
                   "def make():\n"
                   "    o = ObjBaseType(); o.APage = o; o.AInds = [o]; o.OPage = o\n",
                   "count() - before", "0"},
        ScriptCase{"ListWhoseMembersHandlersReferToIt",
                   "def make():\n"
                   "    l = ObjListType()\n"
                   "    for i in range(3):\n"
                   "        o = ObjBaseType(); o.EvSet(EvTimeOut, lambda ob: l.ObjDel(ob)); l.ObjAdd(o)\n",
                   "count() - before", "0"},
        ScriptCase{"ListIteratorKeptByAMember",
                   "def make():\n"
                   "    l = ObjListType(); o = ObjBaseType(); l.ObjAdd(o); o.APage = iter(l)\n",
                   "count() - before", "0"},
        ScriptCase{"QueueHoldingItself",
                   "def make():\n"
                   "    q = QueueType(); q.BackPush(q); q.FrontPush(iter(q))\n",
                   "count() - before", "0"},
        ScriptCase{"ArrayHoldingItself",
                   "def make():\n"
                   "    a = Array2DType(2, 2); a.ObjSet(1, 1, a)\n",
                   "count() - before", "0"},
        ScriptCase{"CoinFieldWhoseObjectRefersToIt",
                   "def make():\n"
                   "    f = CoinFieldType(3); o = ObjBaseType(); o.APage = f; f.ObjSet(2, 5, o)\n",
                   "count() - before", "0"}),
    CaseName);

}  // namespace
}  // namespace bm::test
