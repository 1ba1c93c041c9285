/*
 * Runs small Python programs against the App module over a fake platform and compares the repr of
 * what they logged. A test first prepares the fake (clock, performance counter or queued window
 * messages), then script.exec runs code that calls App.Run, whose callbacks append to a Python
 * list, and script.eval reads that list back. exec gives "None" on success and the error text
 * otherwise. The loop ends through App.Break, App.Restart or a close message, so a new script must
 * reach one of them or App.Run will not return. The query tests skip the loop and write the input
 * state and settings straight into the host.
 */
#include <gtest/gtest.h>

#include "host/app_module.h"
#include "host/window_setup.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/script_module_test.h"
#include "tests/support/strings_fixture.h"

namespace bm::host {
namespace {

using platform::MessageKind;
using platform::WindowMessage;

WindowMessage KeyDown(std::uint8_t key) {
    WindowMessage m{MessageKind::KeyDown};
    m.key = key;
    return m;
}

// The App module over a fake platform with a fake window, imported by a script namespace.
class AppModule : public test::ScriptModuleTest {
protected:
    // The archive has to be in the fake before mount can find it, and the window is created before
    // the module that works on it is imported. A failed ASSERT here makes gtest skip the test
    // body, so no test runs on a half-built host.
    void SetUp() override {
        ScriptModuleTest::SetUp();
        fake.addFile("/fake/bin/Brightmine.stg",
                     tools::BuildArchive({{"strings.bin", test::StringsBin({"eng"}, {{"K", {"v"}}})}}));
        ASSERT_TRUE(host.storage.mount(fake));
        ASSERT_TRUE(CreateGameWindow(host));
        importModule("App", CreateAppModule(host));
    }
    // The script side goes first, because the App module was built on this host and its window.
    // gtest calls TearDown even when an assertion in SetUp failed, so DestroyGameWindow can meet a
    // host without a window.
    void TearDown() override {
        ScriptModuleTest::TearDown();
        DestroyGameWindow(host);
    }

    // host takes a reference to fake, so fake must be declared first: members are constructed in
    // this order and destroyed in reverse.
    platform::FakePlatform fake;
    AppHost host{fake};
};

TEST_F(AppModule, RunCallsCycleThenRenderUntilBreak) {
    fake.clock = 1000;
    // The length test runs after cycle's own append, so it sees 1, 3 and 5 entries on the three
    // frames. Break comes at 5, the first of these that is at least 4, and the render of that
    // frame makes six.
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append(('cycle', ms, App.TimeCycle()))\n"
                          "    if len(log) >= 4: App.Break()\n"
                          "def render():\n"
                          "    log.append(('render', App.TimeGlobal()))\n"
                          "App.Run(cycle, render)\n"),
              "None");
    EXPECT_EQ(script.eval("log"),
              "[('cycle', 0, 0), ('render', 1000), ('cycle', 0, 0), ('render', 1000), ('cycle', 0, 0), "
              "('render', 1000)]");
}

TEST_F(AppModule, ElapsedTimeIsTheClockDifferenceAndTimeGlobalIsSigned) {
    // The highest readings below the sign change: 0x7FFFFFF0 is 2147483632 and still positive as a
    // signed 32-bit number.
    fake.clock = 0x7FFFFFF0u;
    ASSERT_EQ(script.exec("import sys\n"
                          "log = []\n"
                          "def cycle(ms):\n"
                          "    log.append((ms, App.TimeGlobal()))\n"
                          "    if len(log) == 2: App.Break()\n"
                          "App.Run(cycle, lambda: None)\n"),
              "None");
    // The first frame gets the time since Run started; the fake clock stands still.
    EXPECT_EQ(script.eval("log"), "[(0, 2147483632), (0, 2147483632)]");
    // Past the sign bit, 0x80000010 is 2147483664 unsigned, and TimeGlobal gives 2147483664 -
    // 4294967296 = -2147483632. The elapsed time stays 0, since it is a difference of two
    // readings.
    fake.clock = 0x80000010u;
    // The cycle function from the first script is still defined, because both scripts share one
    // namespace. It looks log up as a global, so it fills the new list.
    ASSERT_EQ(script.exec("log = []\nApp.Run(cycle, lambda: None)\n"), "None");
    EXPECT_EQ(script.eval("log"), "[(0, -2147483632), (0, -2147483632)]");
}

// Break does not cut the current frame short: the loop finishes the render that belongs to the
// cycle and then returns.
TEST_F(AppModule, BreakFromCycleStillRendersThatFrame) {
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append('cycle')\n"
                          "    App.Break()\n"
                          "App.Run(cycle, lambda: log.append('render'))\n"),
              "None");
    EXPECT_EQ(script.eval("log"), "['cycle', 'render']");
}

TEST_F(AppModule, InputCallbacksComeBeforeTheFrameWithTheirArguments) {
    // These messages wait in the queue until App.Run fetches them, so all three callbacks run
    // before the first cycle.
    fake.windows.post(KeyDown(65));
    WindowMessage move{MessageKind::MouseMove};
    move.x = -3;
    move.y = 700;
    fake.windows.post(move);
    // The press carries no position of its own here. The button callback still reports (-3, 700),
    // the position left by the move before it, so the order of the two posts matters.
    WindowMessage press{MessageKind::ButtonDown};
    press.button = 2;
    fake.windows.post(press);
    // The callbacks after render are positional: button, key, one left as None, then move. The
    // starred lambdas log whatever arguments they get, so a changed argument count shows up in the
    // comparison.
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append(('cycle', App.VKeyCheck(65), App.CtrlMouseIsPressed(2)))\n"
                          "    App.Break()\n"
                          "App.Run(cycle, lambda: None, lambda *a: log.append(('button',) + a),\n"
                          "        lambda *a: log.append(('key',) + a), None,\n"
                          "        lambda *a: log.append(('move',) + a))\n"),
              "None");
    // The last argument of the key and button callbacks is 1 for a press. By the time cycle runs,
    // the same messages have also updated the state that VKeyCheck and CtrlMouseIsPressed read.
    EXPECT_EQ(script.eval("log"),
              "[('key', 65, 1), ('move', -3, 700), ('button', -3, 700, 2, 1), ('cycle', True, True)]");
}

TEST_F(AppModule, CallbackExceptionsArePrintedAndTheLoopGoesOn) {
    fake.windows.post(KeyDown(66));
    // The three callbacks raise on purpose, and exec must still give "None". Break has to stand
    // before the raise in cycle, or the loop would never be told to end. On the second frame the
    // log holds cycle, render, cycle, which is the length 3 that triggers it.
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append('cycle')\n"
                          "    if len(log) == 3: App.Break()\n"
                          "    raise RuntimeError('in cycle')\n"
                          "def key(code, down):\n"
                          "    raise KeyError(code)\n"
                          "def render():\n"
                          "    log.append('render')\n"
                          "    1 / 0\n"
                          "App.Run(cycle, render, None, key)\n"),
              "None");
    EXPECT_EQ(script.eval("log"), "['cycle', 'render', 'cycle', 'render']");
}

TEST_F(AppModule, NestedRunIsRefusedAndTheOuterCallbacksStay) {
    // The inner Run must fail before it stores its callbacks. If it replaced them first, the log
    // would show 'inner' or miss 'outer render'.
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    try:\n"
                          "        App.Run(lambda ms: log.append('inner'), lambda: None)\n"
                          "    except ValueError as e:\n"
                          "        log.append(str(e))\n"
                          "    App.Break()\n"
                          "App.Run(cycle, lambda: log.append('outer render'))\n"),
              "None");
    EXPECT_EQ(script.eval("log"), "['app run: already running', 'outer render']");
    // The window holds a pointer to the callbacks only while Run is active. Left set, it would
    // outlive the call that owns them.
    EXPECT_EQ(host.window.callbacks, nullptr);
}

TEST_F(AppModule, RestartSetsTheCodeAndEndsRun) {
    // Restart ends the loop by itself; this script never calls Break.
    ASSERT_EQ(script.exec("App.Run(lambda ms: App.Restart(-7), lambda: None)\n"), "None");
    EXPECT_EQ(host.restartCode, -7);
    // Codes are accepted over both the signed and the unsigned 32-bit range: 0xFFFFFFFF is stored
    // as -1, while 2**32 no longer fits and raises OverflowError. That last call also shows that
    // the argument is checked outside a running loop.
    ASSERT_EQ(script.exec("App.Run(lambda ms: App.Restart(0xFFFFFFFF), lambda: None)\n"), "None");
    EXPECT_EQ(host.restartCode, -1);
    EXPECT_EQ(script.exec("App.Restart(2**32)"), "OverflowError: restart() argument 1: integer is greater than maximum");
}

TEST_F(AppModule, InactiveWindowGetsZeroElapsedAndWaitsForMessages) {
    // The window starts out active, so the focus has to be taken away first. Frame one runs
    // inactive, then the loop waits, the focus returns and frame two sees IsActive() as True.
    fake.windows.post({MessageKind::KillFocus});
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append((ms, App.IsActive()))\n"
                          "    if len(log) == 2: App.Break()\n"
                          "App.Run(cycle, lambda: None)\n"),
              "None");
    EXPECT_EQ(script.eval("log"), "[(0, False), (0, True)]");
    EXPECT_EQ(fake.windows.window.waits, 1);  // the fake answers a wait with a focus message
}

TEST_F(AppModule, MinimizedWindowNeitherCyclesNorRenders) {
    WindowMessage minimized{MessageKind::Size};
    minimized.minimized = true;
    fake.windows.post(minimized);
    // The answer to the wait: a Size message whose minimized flag is left unset restores the
    // window, and SetFocus makes it active again.
    fake.windows.messagesOnWait = {WindowMessage{MessageKind::Size}, WindowMessage{MessageKind::SetFocus}};
    fake.windows.post({MessageKind::KillFocus});
    ASSERT_EQ(script.exec("log = []\n"
                          "def cycle(ms):\n"
                          "    log.append('cycle')\n"
                          "    App.Break()\n"
                          "App.Run(cycle, lambda: log.append('render'))\n"),
              "None");
    // A frame run while minimized would have called Break too early and left the wait count at 0,
    // so the log and the count are needed together.
    EXPECT_EQ(script.eval("log"), "['cycle', 'render']");
    EXPECT_EQ(fake.windows.window.waits, 1);
}

TEST_F(AppModule, CloseQueuedBeforeRunIsDropped) {
    // Queued before Run starts, so it belongs to no running loop. If it were obeyed, frames would
    // not reach its length of 2.
    fake.windows.post({MessageKind::Close});
    ASSERT_EQ(script.exec("frames = []\n"
                          "def cycle(ms):\n"
                          "    frames.append(ms)\n"
                          "    if len(frames) == 2: App.Break()\n"
                          "App.Run(cycle, lambda: None)\n"),
              "None");
    EXPECT_EQ(script.eval("len(frames)"), "2");
}

TEST_F(AppModule, CloseDuringRunEndsItAndKeepsTheWindow) {
    // The window loses the focus, so after the first frame the loop waits; a close arrives then.
    fake.windows.post({MessageKind::KillFocus});
    fake.windows.messagesOnWait = {WindowMessage{MessageKind::Close}};
    ASSERT_EQ(script.exec("frames = []\nApp.Run(lambda ms: frames.append(ms), lambda: None)\n"), "None");
    EXPECT_EQ(script.eval("frames"), "[0]");
    // A close ends the loop but leaves the window to its owner; DestroyGameWindow in TearDown
    // takes it down. The running flag must be cleared, or a later Run would be refused as nested.
    EXPECT_TRUE(fake.windows.window.exists);
    EXPECT_FALSE(host.window.has(RunFlagRunning));
}

struct QueryCase {
    const char* expression;
    const char* expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of QueryCase.
// Without it a failing case would be named by the raw bytes of its two pointers.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.expression; }

class AppQueries : public AppModule, public ::testing::WithParamInterface<QueryCase> {};

// Each case gets a fresh fixture with this one state, so the expressions in the table cannot
// affect each other.
TEST_P(AppQueries, AnswerFromTheInputStateAndSettings) {
    host.window.input.keys.set(37);
    host.window.input.keys.set(255);
    // One bit per button, counted from 0: buttons 0 and 2 are down, 1 is up.
    host.window.input.buttons = 0b101;
    host.window.input.mouseX = 12;
    host.window.input.mouseY = -4;
    host.window.joystick.inputs = 0b00010100;  // right and button 1
    // An unbound control reads as not pressed, whichever keys are held.
    host.settings.game[core::kGameKeyBindingsOffset + core::CtrlKeyFire] = core::kKeyBindingNone;
    // A joystick binding is a bit number in inputs. Right is bound to bit 2 and Fire to bit 4,
    // which are both set; Top is bound to 200, far beyond the bits there are, and must read False.
    host.settings.game[core::kGameJoyBindingsOffset + core::CtrlJoyRight] = 2;
    host.settings.game[core::kGameJoyBindingsOffset + core::CtrlJoyFire] = 4;
    host.settings.game[core::kGameJoyBindingsOffset + core::CtrlJoyTop] = 200;
    EXPECT_EQ(script.eval(GetParam().expression), GetParam().expected);
}

// Numbers out of range (-1, 256, control 5) answer False, while a wrong type or argument count
// raises TypeError. The messages carry the function's internal name, such as "check vk()" for
// App.VKeyCheck, so the expected texts differ from the attribute names.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppQueries,
    ::testing::Values(
        QueryCase{"App.VKeyCheck(37)", "True"}, QueryCase{"App.VKeyCheck(38)", "False"},
        QueryCase{"App.VKeyCheck(256)", "False"}, QueryCase{"App.VKeyCheck(-1)", "False"},
        QueryCase{"App.CtrlKeyIsPressed(App.CtrlKeyLeft)", "True"},
        QueryCase{"App.CtrlKeyIsPressed(App.CtrlKeyFire)", "False"}, QueryCase{"App.CtrlKeyIsPressed(5)", "False"},
        QueryCase{"App.CtrlMouseIsPressed(0)", "True"}, QueryCase{"App.CtrlMouseIsPressed(1)", "False"},
        QueryCase{"App.CtrlMouseIsPressed(2)", "True"}, QueryCase{"App.CtrlMouseIsPressed(3)", "False"},
        QueryCase{"(App.CtrlMouseXGet(), App.CtrlMouseYGet())", "(12, -4)"},
        QueryCase{"App.CtrlJoyIsPressed(App.CtrlJoyRight)", "True"},
        QueryCase{"App.CtrlJoyIsPressed(App.CtrlJoyFire)", "True"},
        QueryCase{"App.CtrlJoyIsPressed(App.CtrlJoyLeft)", "False"},
        QueryCase{"App.CtrlJoyIsPressed(App.CtrlJoyTop)", "False"}, QueryCase{"App.CtrlJoyIsPressed(-1)", "False"},
        QueryCase{"App.CfgJoyIsPresent()", "False"}, QueryCase{"App.CfgMouseIsPresent()", "True"},
        QueryCase{"App.IsActive()", "True"}, QueryCase{"App.CfgCfgFScreenGet()", "True"},
        QueryCase{"App.VKeyCheck('a')", "TypeError: check vk() argument 1 must be int, not str"},
        QueryCase{"App.CtrlMouseSet(1)", "TypeError: set mouse pos() takes exactly 2 arguments (1 given)"},
        QueryCase{"App.Run(1)", "TypeError: app run() takes at least 2 arguments (1 given)"},
        QueryCase{"(App.RstCfg, App.RstNone, App.HScoreNumb, App.HScoreNameLen, App.VK_F12, App.VK_DELETE)",
                  "(0, 2, 5, 7, 123, 46)"}));

TEST_F(AppModule, MouseSetMovesTheCursor) {
    // The position can be read back at once, without a loop running to deliver a mouse move.
    // Negative coordinates pass through unchanged.
    ASSERT_EQ(script.exec("App.CtrlMouseSet(640, -20)"), "None");
    EXPECT_EQ(fake.windows.window.cursorX, 640);
    EXPECT_EQ(fake.windows.window.cursorY, -20);
    EXPECT_EQ(script.eval("(App.CtrlMouseXGet(), App.CtrlMouseYGet())"), "(640, -20)");
}

TEST_F(AppModule, FullScreenBitIsSetAndSaved) {
    // Bit 0 of the flags follows bit 0 of the argument, not its truth value: 3 gives 7, and the
    // later 2, though nonzero, gives 6. The other flag bits keep their values.
    ASSERT_EQ(script.exec("App.CfgCfgFScreenSet(3)\nApp.CfgSave()"), "None");
    EXPECT_EQ(script.eval("App.CfgCfgFScreenGet()"), "True");
    auto stored = fake.currentUser.query(kSettingsKey, "Gfx");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, (std::vector<std::uint8_t>{32, 7}));
    // Changes the settings in memory; the stored value was read earlier, after CfgSave.
    ASSERT_EQ(script.exec("App.CfgCfgFScreenSet(2)"), "None");
    EXPECT_EQ(host.settings.graphics[core::kGraphicsFlagsOffset], 6);
}

TEST_F(AppModule, ProfTimerSumsIntervals) {
    fake.frequency = 1000;
    fake.counter = 100;
    // The constructor takes any arguments and ignores them.
    ASSERT_EQ(script.exec("t = App.ProfTimerType('ignored', x=1)\nt.Start()"), "None");
    fake.counter = 350;
    ASSERT_EQ(script.exec("t.Stop()"), "None");
    fake.counter = 1000;
    ASSERT_EQ(script.exec("t.Start()"), "None");
    fake.counter = 1500;
    ASSERT_EQ(script.exec("t.Stop()"), "None");
    // The two intervals add up: (350 - 100) + (1500 - 1000) = 750 ticks, which at 1000 ticks per
    // second is 0.75. The gap between Stop and the next Start does not count.
    EXPECT_EQ(script.eval("t.TimeGet()"), "0.75");
    // Drops the sum and starts anew at the current 1500, so the stop at 1600 leaves 100 ticks, or
    // 0.1.
    ASSERT_EQ(script.exec("t.ClearStart()"), "None");
    fake.counter = 1600;
    ASSERT_EQ(script.exec("t.Stop()"), "None");
    EXPECT_EQ(script.eval("t.TimeGet()"), "0.1");
    ASSERT_EQ(script.exec("t.Clear()"), "None");
    EXPECT_EQ(script.eval("t.TimeGet()"), "0.0");
    EXPECT_EQ(script.eval("App.ProfTimerType().TimeGet()"), "0.0");
}

// A recording may hold any counter readings: an interval across the signed 64-bit limit, and one
// that runs backwards, are the differences of their readings.
TEST_F(AppModule, ProfTimerTakesCounterJumps) {
    fake.frequency = 1000;
    fake.counter = 0x7FFFFFFFFFFFF000u;
    ASSERT_EQ(script.exec("t = App.ProfTimerType()\nt.Start()"), "None");
    // 0x1000 ticks on each side of the signed limit: the difference is 0x2000 = 8192 ticks, or
    // 8.192 seconds.
    fake.counter = 0x8000000000001000u;
    ASSERT_EQ(script.exec("t.Stop()"), "None");
    EXPECT_EQ(script.eval("t.TimeGet()"), "8.192");
    ASSERT_EQ(script.exec("t.Start()"), "None");
    // Back to the first reading, so this interval is -8192 ticks and brings the sum to exactly 0.
    fake.counter = 0x7FFFFFFFFFFFF000u;
    ASSERT_EQ(script.exec("t.Stop()"), "None");
    EXPECT_EQ(script.eval("t.TimeGet()"), "0.0");
}

TEST_F(AppModule, ProfTimerCanBeSubclassed) {
    // A script subclass inherits the timer's state and can call its methods through self. No
    // frequency is set here, so the 2.0 for a counter of 2000 rests on the fake's defaults.
    ASSERT_EQ(script.exec("class Lap(App.ProfTimerType):\n"
                          "    def Lap(self):\n"
                          "        self.Stop()\n"
                          "        return self.TimeGet()\n"
                          "lap = Lap()\n"
                          "lap.Start()\n"),
              "None");
    fake.counter = 2000;
    EXPECT_EQ(script.eval("lap.Lap()"), "2.0");
}

}  // namespace
}  // namespace bm::host
