// Reference cycles through the script objects of GameBase and DDraw, pages included: each case
// defines make(), which builds a cycle and drops it. One collection must free it all: no
// instance of any GameBase type or of DDraw's particle systems is left over.
#include <gtest/gtest.h>

#include "ddraw_script_fixture.h"
#include "tests/unit/gamebase_test_support.h"

namespace bm::graphics {
namespace {

using bm::test::CaseName;
using bm::test::ScriptCase;

// Runs one script case per test on top of the DDraw script fixture. Python's collector frees a
// cycle only if every object in it reports the references it holds, so a single unreported link in
// a native type leaves the case's objects alive and the count above its starting value.
class ReferenceCycle : public test::DDrawScriptTest, public ::testing::WithParamInterface<ScriptCase> {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the script used below belongs to that
        // fixture.
        test::DDrawScriptTest::SetUp();
        // The pages stay referenced by script globals throughout, so the cases can put them into a
        // cycle without owning the last reference. count() walks the objects known to the
        // collector and uses isinstance, so instances of script subclasses such as P or Mine are
        // counted with their base types.
        ASSERT_EQ(script.exec("from GameBase import *\n"
                              "grid = DDraw.PageMake('Gfx/Grid')\n"
                              "font = DDraw.PageMake('Gfx/Font')\n"
                              "types = tuple(getattr(GameBase, n) for n in dir(GameBase) if n.endswith('Type'))\n"
                              "types += (DDraw.PartsType,)\n"
                              "def count():\n"
                              "    return sum(1 for x in gc.get_objects() if isinstance(x, types))\n"),
                  "None");
    }
};

TEST_P(ReferenceCycle, IsCollected) {
    const ScriptCase& c = GetParam();
    // This only defines make() and any classes it needs; nothing is built until the baseline has
    // been taken.
    ASSERT_EQ(script.exec(c.statements), "None");
    // The first collection clears older garbage, which would otherwise be part of the baseline and
    // pull the final difference below zero. The objects are counted once more before the second
    // collection, while only their cycle keeps them alive.
    ASSERT_EQ(script.exec("gc.collect()\nbefore = count()\nmake()\nmade = count() - before\ngc.collect()\n"), "None");
    // Guards against an empty success: a make() that built nothing, or whose objects were freed at
    // once by their reference counts, would also end with a difference of 0.
    ASSERT_EQ(script.eval("made > 0"), "True");
    EXPECT_EQ(script.eval(c.expression), c.expected);
}

// Each case closes its cycle through a different kind of link: event handlers, page attributes,
// list members, iterators, queue and array slots, field cells or particle sequences. In the
// three-member list, each handler's closure refers to the list that holds the object, so one list
// and three objects must go together. The subclass cases add an ordinary attribute such as f.me,
// so the instance dictionary has to be followed as well as the native fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceCycle,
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
                   "count() - before", "0"},
        ScriptCase{"FieldHoldingItselfAndAnObjectWithPages",
                   "class Field(CoinFieldType):\n"
                   "    pass\n"
                   "class Coin(ObjBaseType):\n"
                   "    pass\n"
                   "def make():\n"
                   "    f = Field(2); f.me = f\n"
                   "    o = Coin(); o.APage = grid; o.OPage = font; o.AInds = grid.AnimMake(['Box']); o.field = f\n"
                   "    f.ObjSet(1, 3, o)\n",
                   "count() - before", "0"},
        ScriptCase{"ParticleSystemHoldingPagesAndItself",
                   "class Mine(DDraw.PartsType):\n"
                   "    pass\n"
                   "def make():\n"
                   "    m = Mine(0, 0, 800, 600); m.me = m\n"
                   "    m.AddSeq(grid, grid.AnimMake(['Box']), 10, 5, 5)\n"
                   "    m.AddText(font, 'AB', 5, 5)\n",
                   "count() - before", "0"}),
    CaseName);

}  // namespace
}  // namespace bm::graphics
