/*
 * Tests how SoundEngine picks an output driver from a table, runs its service on a thread and
 * shuts it down again. Most tests use a table of two fake drivers that write each call to a
 * FakeDriverLog, reached through the global gLog, and compare the recorded order. Later tests use
 * the real driver table with a fake audio output. The last one checks StopEvent, the object a
 * service waits on, by itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fake/fake_audio_output.h"
#include "sound/drivers/output_driver_table.h"
#include "sound/sound_engine.h"

namespace bm::sound {
namespace {

// What the fake drivers do and what was asked of them; the table holds plain functions.
struct FakeDriverLog {
    // The mutex guards only the list of calls. The flags shared with the service thread are
    // atomic, and opens is a plain array that tests set before they call start.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::array<bool, 2> opens{true, true};
    std::atomic<bool> serviceRunning{false};
    std::atomic<bool> ignoreStop{false};
    std::atomic<bool> releaseService{false};
    std::atomic<bool> serviceReturned{false};

    void add(std::string call) {
        std::lock_guard guard(mutex);
        calls.push_back(std::move(call));
    }
    // Taking the calls also empties the list, so a test can drop the calls made by start and
    // compare only what follows.
    std::vector<std::string> taken() {
        std::lock_guard guard(mutex);
        return std::exchange(calls, {});
    }
};

// Driver functions have no parameter that could carry the log, so they find it here. It is null
// outside a fixture's lifetime, and a fake called then would crash.
FakeDriverLog* gLog = nullptr;

template <int Index>
void FakeInit() { gLog->add("init" + std::to_string(Index)); }

template <int Index>
bool FakeOpen(DriverState&, void* window, std::uint32_t rate) {
    gLog->add("open" + std::to_string(Index) + " " + std::to_string(rate) + (window ? " window" : ""));
    return gLog->opens[Index];
}

template <int Index>
void FakeClose(DriverState&) { gLog->add("close" + std::to_string(Index)); }

// Runs until it is told to stop or, with ignoreStop set, until the test sets releaseService. The
// second case stands for a driver that hangs.
void FakeService(DriverState&, StopEvent& stop) {
    gLog->serviceRunning = true;
    while (!gLog->releaseService) {
        const bool stopped = stop.waitFor(std::chrono::milliseconds(2));
        if (stopped && !gLog->ignoreStop) break;
        // Once the stop is signalled, waitFor returns at once, so this sleep keeps the loop from
        // spinning.
        if (stopped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    gLog->serviceRunning = false;
    // This is the last access to the log. Tests wait for it before they let the log be destroyed.
    gLog->serviceReturned = true;
}

void FakePause(DriverState&, bool paused) { gLog->add(paused ? "pause" : "restart"); }

OutputDriver FakeEntry(bool (*open)(DriverState&, void*, std::uint32_t), void (*close)(DriverState&),
                       void (*init)(), void (*pause)(DriverState&, bool), std::uint32_t flags) {
    // Value initialisation leaves every field not set below null or zero.
    OutputDriver entry{};
    entry.init = init;
    entry.open = open;
    entry.close = close;
    entry.service = &FakeService;
    entry.pause = pause;
    entry.flags = flags;
    return entry;
}

class SoundEngineTest : public ::testing::Test {
protected:
    SoundEngineTest() { gLog = &log; }
    ~SoundEngineTest() override {
        // Stopping may close a driver, which writes to the log, so it has to happen before gLog is
        // cleared.
        engine.stop();
        gLog = nullptr;
    }

    // The order of the members matters: the engine is built from the table, and both the table and
    // the log must outlive it, so the engine comes after them.
    FakeDriverLog log;
    // Entry 0 stands for DirectSound (no pause), entry 1 for the mixer.
    std::array<OutputDriver, 2> table{
        FakeEntry(&FakeOpen<0>, &FakeClose<0>, &FakeInit<0>, nullptr, kDriverFlagDirectSound),
        FakeEntry(&FakeOpen<1>, &FakeClose<1>, &FakeInit<1>, &FakePause, 0)};
    SoundEngine engine{DriverEnvironment{}, table};
    int window = 0;
};

// Before the first start neither call reaches a driver, and not even the init functions have run.
TEST_F(SoundEngineTest, NothingIsChosenBeforeTheFirstStart) {
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
    EXPECT_EQ(engine.driver(), nullptr);
    engine.focusPause(true);
    engine.stop();
    EXPECT_TRUE(log.taken().empty());
}

TEST_F(SoundEngineTest, DirectSoundEntryIsSkippedWhenNotAllowed) {
    EXPECT_TRUE(engine.start(&window, 22050, false));
    // Both init functions run before any open, including that of the entry that is then skipped.
    EXPECT_EQ(log.taken(), (std::vector<std::string>{"init0", "init1", "open1 22050 window"}));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
    ASSERT_NE(engine.driver(), nullptr);
    EXPECT_EQ(engine.driver()->open, table[1].open);
}

TEST_F(SoundEngineTest, FirstEntryThatOpensIsChosen) {
    EXPECT_TRUE(engine.start(&window, 22050, true));
    EXPECT_EQ(log.taken(), (std::vector<std::string>{"init0", "init1", "open0 22050 window"}));
    EXPECT_EQ(engine.driverIndex(), kDriverDirectSound);
}

TEST_F(SoundEngineTest, EntryThatFailsIsClosedAndTheNextTried) {
    log.opens[0] = false;
    EXPECT_TRUE(engine.start(&window, 11025, true));
    // An entry is closed even though its open failed, so a close function must cope with a state
    // that was only partly set up.
    EXPECT_EQ(log.taken(),
              (std::vector<std::string>{"init0", "init1", "open0 11025 window", "close0", "open1 11025 window"}));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
    EXPECT_EQ(engine.outputRate(), 11025u);
}

TEST_F(SoundEngineTest, NoEntryOpeningLeavesNoDriverAndNoThread) {
    log.opens = {false, false};
    EXPECT_FALSE(engine.start(&window, 22050, true));
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
    EXPECT_FALSE(log.serviceRunning);
    log.taken();
    // The failed start has already closed what it tried, so stop must not close anything a second
    // time.
    engine.stop();
    EXPECT_TRUE(log.taken().empty());
}

TEST_F(SoundEngineTest, StartRunsTheServiceAndStopEndsItAndClosesTheDriver) {
    ASSERT_TRUE(engine.start(&window, 22050, false));
    // The service runs on its own thread and may not have begun when start returns. The loop
    // allows it about one second, 500 waits of 2 ms.
    for (int i = 0; i < 500 && !log.serviceRunning; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(log.serviceRunning);
    log.taken();
    engine.stop();
    // No waiting is needed here, because stop returns only after a cooperative service has ended.
    EXPECT_TRUE(log.serviceReturned);
    EXPECT_EQ(log.taken(), std::vector<std::string>{"close1"});
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
    EXPECT_EQ(engine.driver(), nullptr);
    // It starts again after a stop.
    EXPECT_TRUE(engine.start(&window, 22050, false));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
}

// The engine waits about a second for the service and then leaves the thread behind, reporting no
// driver. The upper bound of 1900 ms leaves room for a slow machine but would catch a second full
// wait.
TEST_F(SoundEngineTest, StopGivesUpOnAServiceThatDoesNotEndWithinASecond) {
    log.ignoreStop = true;
    ASSERT_TRUE(engine.start(&window, 22050, false));
    const auto before = std::chrono::steady_clock::now();
    engine.stop();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(1900));
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
    EXPECT_FALSE(log.serviceReturned);
    // Let the abandoned thread finish before the log goes.
    log.releaseService = true;
    for (int i = 0; i < 1000 && !log.serviceReturned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(log.serviceReturned);
    // The flag is set just before the service function returns, so this short pause gives the
    // thread time to leave it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(SoundEngineTest, FocusPausesTheChosenDriverWhenItCanPause) {
    ASSERT_TRUE(engine.start(&window, 22050, false));
    log.taken();
    engine.focusPause(true);
    engine.focusPause(false);
    EXPECT_EQ(log.taken(), (std::vector<std::string>{"pause", "restart"}));
}

TEST_F(SoundEngineTest, FocusDoesNothingWithADriverThatCannotPause) {
    // Allowing DirectSound selects entry 0, whose pause function is null, so the engine has to
    // check for that before calling it.
    ASSERT_TRUE(engine.start(&window, 22050, true));
    log.taken();
    engine.focusPause(true);
    EXPECT_TRUE(log.taken().empty());
}

TEST_F(SoundEngineTest, VolumesAndTheDefaultReusePolicy) {
    EXPECT_EQ(engine.volumeLevel(VolTypeSnd), 128);
    // Levels are set before start to show that starting does not put them back to 128.
    engine.setVolumeLevel(VolTypeSnd, 40);
    engine.setVolumeLevel(VolTypeMus, 90);
    ASSERT_TRUE(engine.start(&window, 22050, false));
    EXPECT_EQ(engine.defaultReusePolicy(), ReUseTime);
    EXPECT_EQ(engine.volumeLevel(VolTypeSnd), 40);
    EXPECT_EQ(engine.volumeLevel(VolTypeMus), 90);
}

// The real table: DirectSound never opens here, so the mixer plays.
class RealTableTest : public ::testing::Test {
protected:
    // Declared before the engine, which uses its factory, so it is destroyed after the engine.
    platform::FakeAudioOutput output;
    SoundEngine engine{DriverEnvironment{output.factory(), [] { return 0u; }}, OutputDriverTable()};
};

TEST_F(RealTableTest, MixerIsChosenWhetherOrNotDirectSoundIsAllowed) {
    // Both rounds use the same engine and output, so the second also shows that a stopped engine
    // can open the device again.
    for (bool allowed : {true, false}) {
        EXPECT_TRUE(engine.start(nullptr, 22050, allowed));
        EXPECT_EQ(engine.driverIndex(), kDriverMixer);
        EXPECT_TRUE(output.isOpen());
        engine.focusPause(true);
        EXPECT_TRUE(output.isPaused());
        engine.focusPause(false);
        EXPECT_FALSE(output.isPaused());
        engine.stop();
        EXPECT_FALSE(output.isOpen());
        EXPECT_EQ(engine.driverIndex(), kDriverNone);
    }
}

TEST_F(RealTableTest, UnsupportedRateLeavesNoDriver) {
    EXPECT_FALSE(engine.start(nullptr, 48000, false));
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
    EXPECT_FALSE(output.isOpen());
}

TEST(SoundEngineWithoutDevices, FindsNoDriver) {
    // The environment is empty, so with the real table there is no audio output for the mixer to
    // open and start has to fail.
    SoundEngine engine{DriverEnvironment{}, OutputDriverTable()};
    EXPECT_FALSE(engine.start(nullptr, 22050, true));
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
}

}  // namespace
}  // namespace bm::sound

namespace bm::sound {
namespace {

// A wake ends one wait without a stop; the hour-long waits below would hang the test otherwise.
TEST(StopEventWake, EndsTheNextWaitOnceWithoutStopping) {
    StopEvent event;
    // The wake comes before the wait and must be remembered, or the wait below would last the full
    // hour.
    event.wake();
    EXPECT_FALSE(event.waitFor(std::chrono::hours(1)));
    event.signal();
    EXPECT_TRUE(event.waitFor(std::chrono::hours(1)));
    event.wake();
    // The stop is still in force after the wait before it, and a later wake does not hide it.
    EXPECT_TRUE(event.waitFor(std::chrono::hours(1)));
}

}  // namespace
}  // namespace bm::sound
