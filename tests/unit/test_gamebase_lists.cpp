/*
 * Exercises ObjListType from Python: adding, popping and removing members, cycling them, flushing
 * killed ones, and what happens when a list dies or changes under a running walk. The fixture
 * prepares three named objects and an empty list, a case's statements act on them, and its
 * expression is compared with the expected text as Python prints it. Handlers run in the middle of
 * an operation, so they leave their findings in script lists such as killed and seen for the
 * expression to read afterwards.
 */
#include <gtest/gtest.h>

#include "tests/unit/gamebase_test_support.h"

namespace bm::test {
namespace {

// Each case starts with objects p, q, r (named by their .name) and an empty list l; names(x) lists
// the names of an iteration, killed logs the names seen by EvOnKill handlers.
class ListCase : public GameBaseCaseTest {
protected:
    // Rebinds p, q, r, l and killed for each case, so a case may delete names (del q, del l) or
    // leave objects killed or linked without disturbing the next one. An object can be in one list
    // at a time: adding p to a second list raises ValueError until ObjDel or a pop has released
    // it.
    void SetUp() override {
        GameBaseCaseTest::SetUp();
        // on_kill notes three things at the moment of the call: the name, APage, and whether the
        // object is still in l. In FlushKilledRemovesKilledOnly it logs ('q', 'page', False): q
        // has already left the list but still has its page, which reads None once the flush is
        // over. The handler looks up the global l, so a case that runs del l needs a handler of
        // its own, as DestroyingTheListDispatchesOnKill has; with on_kill the lookup would raise
        // NameError.
        ASSERT_EQ(script.exec("class Named(ObjBaseType):\n"
                              "    def __init__(self, name):\n"
                              "        ObjBaseType.__init__(self)\n"
                              "        self.name = name\n"
                              "p, q, r = Named('p'), Named('q'), Named('r')\n"
                              "l = ObjListType()\n"
                              "killed = []\n"
                              "def on_kill(ob):\n"
                              "    killed.append((ob.name, ob.APage, ob in list(l)))\n"
                              "def names(objects):\n"
                              "    return ''.join(ob.name for ob in objects)\n"),
                  "None");
    }
};

// Events differ by the way an object leaves: ListFlushKilled, FlushAll and the list's destruction
// call EvOnKill, while ObjDel and the pops do not. The pops and both flushes also drop the
// handlers, yet a flush leaves the data words as they were (9 and 4 for q).
TEST_P(ListCase, GivesTheResult) { RunCase(); }

// The walk cases rest on the next member being fixed before the current one's handlers run. With
// p, q, r at speed 1 and ListCycle(2), q removing itself still lets r reach 2.0, but p removing q
// ends the walk and r stays at 0.0. An object appended during the walk is still updated. A data
// word of -1 makes EvTimeOut fire in the first cycle. The time is an unsigned 32-bit number: -1
// becomes 4294967295, which single precision rounds to 4294967296.0. ObjAdd's second argument 0
// adds at the front; without it the object goes to the back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListCase,
    ::testing::Values(
        ScriptCase{"FrontAndBackAdds", "l.ObjAdd(p); l.ObjAdd(q); l.ObjAdd(r, 0)",
                   "(names(l), l.ObjFrontGet().name, l.ObjBackGet().name, l.ListLenCalc(), l.IsEmptyCheck())",
                   "('rpq', 'r', 'q', 3, False)"},
        ScriptCase{"CycleVisitsInListOrder",
                   "seen = []\n"
                   "for ob in (p, q, r):\n"
                   "    ob.EvSet(EvTimeOut, lambda ob: seen.append(ob.name), -1)\n"
                   "l.ObjAdd(p); l.ObjAdd(q); l.ObjAdd(r, 0); l.ListCycle(1)",
                   "''.join(seen)", "'rpq'"},
        ScriptCase{"PopsHandOverWithoutEvents",
                   "for ob in (p, q, r):\n"
                   "    ob.EvSet(EvOnKill, on_kill); l.ObjAdd(ob)\n"
                   "front = l.ObjFrontPop(); back = l.ObjBackPop(); l.ObjDel(q)",
                   "(front.name, back.name, l.IsEmptyCheck(), killed, front.EvDataGet(EvOnKill))",
                   "('p', 'r', True, [], 0)"},
        ScriptCase{"EmptyListGetsAndPopsRaise", "",
                   "{err(f) for f in (l.ObjFrontGet, l.ObjBackGet, l.ObjFrontPop, l.ObjBackPop)}",
                   "{'IndexError: list are empty'}"},
        ScriptCase{"CallerErrorsAreRefused", "l.ObjAdd(p); other = ObjListType()",
                   "(err(l.ObjAdd, p), err(other.ObjAdd, p), err(other.ObjDel, p), err(l.ObjDel, q), "
                   "err(l.ObjAdd, 'x'), names(l))",
                   "('ValueError: object is already in a list', 'ValueError: object is already in a list', "
                   "'ValueError: object is not in this list', 'ValueError: object is not in this list', "
                   "'TypeError: ObjAdd() argument 1 must be GameBase.ObjBaseType, not str', 'p')"},
        ScriptCase{"RemovedObjectCanJoinAnotherList", "l.ObjAdd(p); l.ObjDel(p); other = ObjListType(); other.ObjAdd(p)",
                   "(names(l), names(other))", "('', 'p')"},
        ScriptCase{"MoveFlagFollowsTheLastCycle",
                   "l.ObjAdd(p); l.ObjAdd(q); q.fSY = 1; l.ListCycle(1); first = l.ListHaveMove()\n"
                   "q.fSY = 0; q.fX = 50; l.ListCycle(1)",
                   "(first, l.ListHaveMove(), l.ListHaveAnim())", "(True, False, False)"},
        ScriptCase{"FlushKilledRemovesKilledOnly",
                   "for ob in (p, q, r):\n"
                   "    ob.APage = 'page'; ob.AInds = [0]; ob.OPage = 'over'; ob.EvSet(EvOnKill, on_kill, 9)\n"
                   "    ob.EvSet(EvTimeOut, on_kill, 4); l.ObjAdd(ob)\n"
                   "q.StateKill(); removed = l.ListFlushKilled()",
                   "(removed, names(l), killed, q.APage, q.AInds, q.OPage, q.EvDataGet(EvOnKill), "
                   "q.EvDataGet(EvTimeOut), p.APage)",
                   "(True, 'pr', [('q', 'page', False)], None, None, 'over', 9, 4, 'page')"},
        ScriptCase{"FlushedHandlersAreGone",
                   "q.EvSet(EvTimeOut, on_kill, -1); q.StateKill(); l.ObjAdd(q); l.ListFlushKilled()\n"
                   "l.ObjAdd(q); killed[:] = []; l.ListCycle(1)",
                   "killed", "[]"},
        ScriptCase{"FlushKilledWithoutKilledCallsNothing",
                   "p.EvSet(EvOnKill, on_kill); l.ObjAdd(p)",
                   "(l.ListFlushKilled(), killed, names(l))", "(False, [], 'p')"},
        ScriptCase{"FlushAllDispatchesForEveryMember",
                   "for ob in (p, q, r):\n"
                   "    ob.EvSet(EvOnKill, on_kill); l.ObjAdd(ob)\n"
                   "l.FlushAll()",
                   "(killed, l.IsEmptyCheck())", "([('p', None, False), ('q', None, False), ('r', None, False)], True)"},
        ScriptCase{"DestroyingTheListDispatchesOnKill",
                   "for ob in (p, q):\n"
                   "    ob.EvSet(EvOnKill, lambda ob: killed.append(ob.name)); l.ObjAdd(ob)\n"
                   "del l",
                   "(killed, p.EvDataGet(EvOnKill))", "(['p', 'q'], 0)"},
        // A list that dies in a garbage cycle still calls its members' handlers, with the handler's
        // own globals whole: the cycle runs once through the handler's globals, once through the
        // member's attributes, and each order of the collector's clearing must be survived.
        ScriptCase{"ListCollectedInACycleDispatchesOnKill",
                   "import gc\n"
                   "def garbage(name, through_globals):\n"
                   "    ns = {'killed': killed}\n"
                   "    exec('def on_kill(ob):\\n    killed.append(ob.name)\\n', ns)\n"
                   "    lst = ObjListType(); ob = Named(name); ob.EvSet(EvOnKill, ns['on_kill']); lst.ObjAdd(ob)\n"
                   "    if through_globals: ns['lst'] = lst\n"
                   "    else: ob.home = (lst, ns)\n"
                   "for i in range(20):\n"
                   "    garbage('g%d' % i, True); garbage('m%d' % i, False)\n"
                   "gc.collect()",
                   "sorted(killed) == sorted(['g%d' % i for i in range(20)] + ['m%d' % i for i in range(20)])",
                   "True"},
        ScriptCase{"KilledObjectsStayUntilFlushed", "l.ObjAdd(p); p.StateKill(); p.fSX = 1; l.ListCycle(5)",
                   "(names(l), p.fX)", "('p', 0.0)"},
        ScriptCase{"HandlerDeletingItsObjectKeepsTheWalk",
                   "for ob in (p, q, r):\n"
                   "    ob.fSX = 1; l.ObjAdd(ob)\n"
                   "q.EvSet(EvTimeOut, lambda ob: l.ObjDel(ob), -1)\n"
                   "del q\n"
                   "l.ListCycle(2)",
                   "(names(l), p.fX, r.fX)", "('pr', 2.0, 2.0)"},
        ScriptCase{"HandlerRemovingTheNextObjectEndsTheWalk",
                   "for ob in (p, q, r):\n"
                   "    ob.fSX = 1; l.ObjAdd(ob)\n"
                   "p.EvSet(EvTimeOut, lambda ob: l.ObjDel(q), -1)\n"
                   "l.ListCycle(2)",
                   "(names(l), p.fX, q.fX, r.fX)", "('pr', 2.0, 0.0, 0.0)"},
        ScriptCase{"AddedAtTheBackDuringCycleIsUpdated",
                   "l.ObjAdd(p); l.ObjAdd(q); r.fSX = 1\n"
                   "p.EvSet(EvTimeOut, lambda ob: l.ObjAdd(r), -1)\n"
                   "l.ListCycle(3)",
                   "(names(l), r.fX)", "('pqr', 3.0)"},
        ScriptCase{"IteratorSurvivesRemovalOfTheReturnedObject",
                   "l.ObjAdd(p); l.ObjAdd(q); l.ObjAdd(r)\n"
                   "seen = []\n"
                   "for ob in l:\n"
                   "    seen.append(ob.name); l.ObjDel(ob)\n",
                   "(''.join(seen), l.IsEmptyCheck())", "('pqr', True)"},
        ScriptCase{"IteratorEndsWhenThePendingObjectLeaves",
                   "l.ObjAdd(p); l.ObjAdd(q); it = iter(l); next(it); l.ObjDel(q)",
                   "(list(it), iter(it) is it, list(ObjListIterType()))", "([], True, [])"},
        ScriptCase{"AddByteMustBeAByte", "", "err(l.ObjAdd, p, 256)",
                   "'OverflowError: ObjAdd() argument 2: unsigned byte integer is greater than maximum'"},
        ScriptCase{"CycleTakesUnsignedTime", "l.ObjAdd(p); p.fSX = 1; l.ListCycle(-1)", "p.fX", "4294967296.0"}),
    CaseName);

}  // namespace
}  // namespace bm::test
