/*
 * Runs the engine's service thread against fake outputs and an SDL audio device while real time
 * passes. The test's thread starts, plays and stops sounds; the service thread refills the
 * streams, and ThreadedSource counts those refills in an atomic that both threads can use. A fake
 * output advances when a test plays frames on it, so the tests poll with WaitFor, whose condition
 * may play a little more on each try, and a deadline turns a stuck thread into a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fake/fake_audio_output.h"
#include "platform/fake/fake_openal_output.h"
#include "platform/sdl/sdl_audio_device.h"
#include "sound/drivers/mixer_driver.h"
#include "sound/drivers/output_driver_table.h"
#include "sound/sound_engine.h"
#include "tests/support/sound_test_support.h"

namespace bm::sound {
namespace {

using namespace std::chrono_literals;

// The condition is tested at least once and may have side effects, such as playing more frames.
// The limit is looked at just between tries, so a slow condition can overrun it.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A looping stream source that notes whether the service thread has called it.
struct ThreadedSource {
    // The source must be built on the test's thread: refills made by startStream on that thread
    // are then left out of the count.
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> serviceCalls{0};

    static bool Refill(std::uint8_t* destination, std::uint32_t& bytes, void* user) {
        auto& source = *static_cast<ThreadedSource*>(user);
        if (std::this_thread::get_id() != source.caller) ++source.serviceCalls;
        // Writes whole 16-bit samples: with 7 bytes asked for, three samples are written and the
        // count becomes 6.
        for (std::uint32_t i = 0; i + 1 < bytes; i += 2) {
            const std::int16_t value = -200;
            std::memcpy(destination + i, &value, 2);
        }
        bytes &= ~1u;
        return true;
    }
};

TEST(SoundServiceThread, RefillsStreamsAndMixesWhatThePlatformPlays) {
    platform::FakeAudioOutput output;
    SoundEngine engine{DriverEnvironment{output.factory(), [] { return 0u; }}, OutputDriverTable()};
    ASSERT_TRUE(engine.start(nullptr, 22050, false));
    const OutputDriver& driver = *engine.driver();
    StreamRecord stream;
    ASSERT_TRUE(driver.createStream(engine.driverState(), stream, true));
    ThreadedSource source;
    ASSERT_TRUE(driver.startStream(engine.driverState(), stream, &ThreadedSource::Refill, &source, 128, 128));
    // No frames have been played yet, so no refill from the service thread is expected.
    EXPECT_EQ(source.serviceCalls, 0);
    // A tenth of the loop at a time, so the mixer always keeps up.
    const bool refilled = WaitFor([&] {
        output.play(441);
        return source.serviceCalls > 0;
    });
    EXPECT_TRUE(refilled);
    EXPECT_TRUE(WaitFor([&] {
        output.play(441);
        const std::vector<std::int16_t> heard = output.heard();
        // The frames are interleaved stereo, so this asks for more than 4,410 of them, a whole
        // loop, and at level 128 the stream's -200 arrives unchanged.
        return heard.size() > 2 * 4410 + 2 && heard.back() == -200;
    }));
    driver.stopStream(engine.driverState(), stream);
    driver.releaseStream(engine.driverState(), stream);
    engine.stop();
    EXPECT_FALSE(output.isOpen());
}

TEST(SoundServiceThread, RefillsBufferedStreamsWhileEffectsPlayAndStreamsRestart) {
    platform::FakeOpenAl al;
    std::atomic<std::uint32_t> clock{1};
    SoundEngine engine{DriverEnvironment{nullptr, [&clock] { return clock.load(); }, al.factory()},
                       OutputDriverTable()};
    ASSERT_TRUE(engine.start(nullptr, 22050, true));
    ASSERT_EQ(engine.driverIndex(), kDriverDirectSound);
    const OutputDriver& driver = *engine.driver();
    StreamRecord stream;
    ASSERT_TRUE(driver.createStream(engine.driverState(), stream, true));
    ThreadedSource source;
    ASSERT_TRUE(driver.startStream(engine.driverState(), stream, &ThreadedSource::Refill, &source, 128, 128));
    SampleRecord sample;
    VoiceSlot slots[8] = {};
    std::vector<std::uint8_t> pcm = test::AsBytes(test::UnityRamp(3000));
    ASSERT_TRUE(driver.createSample(engine.driverState(), sample, slots, 8, false,
                                    static_cast<std::uint32_t>(pcm.size()), &test::FillFromVector, &pcm));
    // The device plays on a thread of its own, as OpenAL's mixer does.
    std::atomic<bool> playing{true};
    std::thread device([&] {
        while (playing) {
            al.play(441);
            std::this_thread::sleep_for(2ms);
        }
    });
    // Each try also plays the effect and moves the clock on; a refused play does not matter, as
    // what is waited for is the stream's refills.
    EXPECT_TRUE(WaitFor([&] {
        driver.play(engine.driverState(), sample, slots, 8, 100, 40, ReUseTime);
        ++clock;
        return source.serviceCalls > 2;
    }));
    // The restart gives its own level, 128, which must replace this one for the stream to be heard
    // at -200 again.
    driver.setStreamVolume(engine.driverState(), 64, 64);
    ASSERT_TRUE(driver.startStream(engine.driverState(), stream, &ThreadedSource::Refill, &source, 128, 128));
    // Read after the restart, so the further refills waited for belong to the restarted stream.
    const int before = source.serviceCalls;
    // Long enough for the last effect to end: the stream is then heard alone.
    EXPECT_TRUE(WaitFor([&] { return source.serviceCalls > before + 10; }));
    driver.stopStream(engine.driverState(), stream);
    playing = false;
    device.join();
    driver.freeSample(engine.driverState(), sample, slots, 8);
    driver.releaseStream(engine.driverState(), stream);
    engine.stop();
    EXPECT_FALSE(al.isOpen());
    EXPECT_EQ(al.liveSources(), 0u);
    // More than a ring was played, and the restarted stream was heard at its own level.
    const std::vector<float> right = al.heard(platform::OpenAlOutput::Side::Right);
    // A stereo frame takes 4 bytes and right holds one value for each frame, so this is the ring's
    // length in frames.
    EXPECT_GT(right.size(), kStreamRingBytes / 4);
    EXPECT_GT(std::count(right.begin(), right.end(), -200.0f), 441);
}

class SdlAudioTest : public ::testing::Test {
protected:
    // The last argument, 0, keeps a driver already chosen in the environment.
    SdlAudioTest() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(SdlAudioTest, DevicePlaysTheLoopAndStandsStillWhilePaused) {
    std::vector<std::uint8_t> loop(LoopBufferBytes(22050));
    std::unique_ptr<platform::AudioDevice> device = platform::MakeSdlAudioDevice();
    ASSERT_TRUE(device->open(22050, loop.data(), static_cast<std::uint32_t>(loop.size())));
    EXPECT_TRUE(WaitFor([&] { return device->framesPlayed() > 0; }));
    device->pause(true);
    // Read after the pause has returned: from then on no frame may be counted, which the 60 ms
    // sleep gives time to show.
    const std::uint64_t paused = device->framesPlayed();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(device->framesPlayed(), paused);
    device->pause(false);
    EXPECT_TRUE(WaitFor([&] { return device->framesPlayed() > paused; }));
    device->close();
}

TEST_F(SdlAudioTest, EngineStartsPlaysASampleAndStops) {
    std::uint32_t clock = 5;
    SoundEngine engine{DriverEnvironment{platform::MakeSdlAudioDevice, [&clock] { return clock; }},
                       OutputDriverTable()};
    ASSERT_TRUE(engine.start(nullptr, 22050, true));
    ASSERT_EQ(engine.driverIndex(), kDriverMixer);
    const OutputDriver& driver = *engine.driver();
    SampleRecord sample;
    VoiceSlot slots[2] = {};
    std::vector<std::uint8_t> pcm = test::AsBytes(test::UnityRamp(2000));
    ASSERT_TRUE(driver.createSample(engine.driverState(), sample, slots, 2, false,
                                    static_cast<std::uint32_t>(pcm.size()), &test::FillFromVector, &pcm));
    EXPECT_TRUE(driver.play(engine.driverState(), sample, slots, 2, 100, 100, ReUseTime));
    // The whole sample lasts 90 ms: the mixer drops its voice once it has been mixed.
    EXPECT_TRUE(WaitFor([&] {
        // The service thread changes the slot while mixing, so it is read under the mixer's lock.
        std::lock_guard guard(*engine.driverState().mixer.lock);
        return !slots[0].isActive();
    }));
    engine.focusPause(true);
    engine.focusPause(false);
    driver.freeSample(engine.driverState(), sample, slots, 2);
    // Stopping has to end the service thread promptly, so the time it takes is measured.
    const auto before = std::chrono::steady_clock::now();
    engine.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
    EXPECT_EQ(engine.driverIndex(), kDriverNone);
}

}  // namespace
}  // namespace bm::sound
