/*
 * Checks what the sound engine really outputs by playing tones through the OpenAL driver into a
 * wave file and comparing it with the tones at their expected gains. The driver plays in real
 * time, so the tests sleep between calls, and silent gaps let onset find where a sound begins. The
 * file is complete only once the engine has stopped, so finish stops it before reading. Capture
 * settings hold for a whole process, so each capturing test needs its own. The last test covers
 * the fallback to the mixer driver.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fake/fake_audio_output.h"
#include "platform/openal/openal_soft_output.h"
#include "sound/drivers/output_driver_table.h"
#include "sound/sound_engine.h"
#include "tests/openal/wave_capture.h"
#include "tests/support/sound_test_support.h"
#include "tests/unit/temp_folder.h"

namespace bm::sound {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kRate = 22050;

// Turns hundredths of a decibel into a linear factor: -2000 gives 0.1, and -693, the attenuation
// expected for level 64, gives about 0.45.
float GainOfHundredths(int attenuation) { return static_cast<float>(std::pow(10.0, attenuation / 2000.0)); }

// A tone that starts loud, so that its first frame shows where it begins.
std::vector<std::int16_t> Tone(std::size_t frames, double hertz, double amplitude, std::size_t channels = 1,
                               double otherHertz = 0) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            const double f = channel == 0 ? hertz : otherHertz;
            // A cosine is 1 at i = 0, so the first frame has the full amplitude; a sine would
            // start at 0 and onset would report the sound one frame late.
            samples.push_back(static_cast<std::int16_t>(amplitude * std::cos(2 * M_PI * f * i / kRate)));
        }
    }
    return samples;
}

// The real driver on OpenAL Soft, captured by its wave-file backend.
class OpenAlCaptureTest : public ::testing::Test {
protected:
    OpenAlCaptureTest() {
        wavePath = folder.path() + "/out.wav";
        // The environment must be set before the first OpenAL call, so the tests start the engine
        // later, in their own bodies.
        bm::test::CaptureOpenAlTo(folder.path(), wavePath);
    }

    bool startEngine() {
        if (!engine.start(nullptr, kRate, true)) return false;
        // A successful start is not enough: the engine may have settled on another driver, and
        // nothing would reach the capture file.
        return engine.driverIndex() == kDriverDirectSound;
    }

    // Stops the engine, which closes the device and completes the file, and reads it.
    bm::test::StereoCapture finish() {
        engine.stop();
        return bm::test::ReadStereoCapture(wavePath);
    }

    // Checks `frames` frames of the capture from `at` against the sound at the two gains.
    void expectSound(const bm::test::StereoCapture& capture, std::size_t at, const std::vector<std::int16_t>& pcm,
                     std::size_t channels, float leftGain, float rightGain) {
        const std::size_t frames = pcm.size() / channels;
        // A failed assertion leaves just this helper, before the loop could index past the
        // capture; the calling test goes on.
        ASSERT_LE(at + frames, capture.left.size());
        float worst = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const float left = pcm[i * channels] / 32768.0f * leftGain;
            // For mono, channels - 1 is 0 and both sides use the same sample; for stereo it picks
            // the second of the frame.
            const float right = pcm[i * channels + channels - 1] / 32768.0f * rightGain;
            worst = std::max({worst, std::fabs(capture.left[at + i] - left), std::fabs(capture.right[at + i] - right)});
        }
        // Within a hundredth of the 16-bit step: the gains are applied as asked.
        EXPECT_LT(worst, 1.0f / 32768 / 100) << "at frame " << at;
    }

    bm::test::TempFolder folder;
    std::string wavePath;
    std::uint32_t clock = 1;  // the frame clock: read on the test's thread only
    // Declared last and so destroyed first: its clock callback reads clock through this, and its
    // capture file lies in folder, so both must outlive it.
    SoundEngine engine{DriverEnvironment{nullptr, [this] { return clock; }, platform::MakeOpenAlSoftOutput},
                       OutputDriverTable()};
};

TEST_F(OpenAlCaptureTest, EffectsAreHeardWithEachSideAtItsLevel) {
    ASSERT_TRUE(startEngine());
    const OutputDriver& driver = *engine.driver();
    // 4,000 frames last 181 ms and the stereo tone 136 ms, so each ends within the 400 ms sleep
    // after its play and silence follows.
    const std::vector<std::int16_t> mono = Tone(4000, 441, 20000);
    const std::vector<std::int16_t> stereo = Tone(3000, 300, 16000, 2, 700);
    std::vector<std::uint8_t> monoBytes = test::AsBytes(mono);
    std::vector<std::uint8_t> stereoBytes = test::AsBytes(stereo);
    SampleRecord monoSample;
    VoiceSlot monoSlots[2] = {};
    SampleRecord stereoSample;
    VoiceSlot stereoSlot = {};
    ASSERT_TRUE(driver.createSample(engine.driverState(), monoSample, monoSlots, 2, false,
                                    static_cast<std::uint32_t>(monoBytes.size()), &test::FillFromVector, &monoBytes));
    ASSERT_TRUE(driver.createSample(engine.driverState(), stereoSample, &stereoSlot, 1, true,
                                    static_cast<std::uint32_t>(stereoBytes.size()), &test::FillFromVector,
                                    &stereoBytes));
    EXPECT_TRUE(driver.play(engine.driverState(), monoSample, monoSlots, 2, 128, 64, ReUseTime));
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(driver.play(engine.driverState(), stereoSample, &stereoSlot, 1, 100, 32, ReUseTime));
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(driver.play(engine.driverState(), monoSample, monoSlots, 2, 0, 128, ReUseTime));
    std::this_thread::sleep_for(400ms);
    driver.freeSample(engine.driverState(), monoSample, monoSlots, 2);
    driver.freeSample(engine.driverState(), stereoSample, &stereoSlot, 1);
    const bm::test::StereoCapture capture = finish();
    ASSERT_EQ(capture.rate, kRate);

    const std::size_t first = capture.onset();
    expectSound(capture, first, mono, 1, 1.0f, GainOfHundredths(-693));
    const std::size_t second = capture.onset(first + mono.size());
    EXPECT_GT(second, first + mono.size() + kRate / 10);
    // 100 and 32: the volume -247 on both sides, the pan -1,139 more on the right.
    expectSound(capture, second, stereo, 2, GainOfHundredths(-247), GainOfHundredths(-247 - 1139));
    // The size counts both channels' samples, so half of it is the tone's length in frames.
    const std::size_t third = capture.onset(second + stereo.size() / 2);
    ASSERT_LT(third, capture.left.size());
    expectSound(capture, third, mono, 1, 0.0f, 1.0f);
    EXPECT_EQ(capture.onset(third + mono.size()), capture.left.size());  // each played once
}

TEST_F(OpenAlCaptureTest, PlayingASlotAgainRestartsItFromTheBeginning) {
    ASSERT_TRUE(startEngine());
    const OutputDriver& driver = *engine.driver();
    const std::vector<std::int16_t> mono = Tone(11025, 200, 12000);
    std::vector<std::uint8_t> bytes = test::AsBytes(mono);
    SampleRecord sample;
    VoiceSlot slot = {};
    ASSERT_TRUE(driver.createSample(engine.driverState(), sample, &slot, 1, false,
                                    static_cast<std::uint32_t>(bytes.size()), &test::FillFromVector, &bytes));
    EXPECT_TRUE(driver.play(engine.driverState(), sample, &slot, 1, 128, 128, ReUseNone));
    // The tone lasts 500 ms, so its slot is still busy after 200.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(driver.play(engine.driverState(), sample, &slot, 1, 128, 128, ReUseNone));  // still playing
    // The driver's time comes from this variable, so the time slept has to be added by hand.
    clock += 200;
    // Taken over with new levels: the gains change as it starts again.
    EXPECT_TRUE(driver.play(engine.driverState(), sample, &slot, 1, 64, 128, ReUseVol + 10));
    std::this_thread::sleep_for(700ms);
    driver.freeSample(engine.driverState(), sample, &slot, 1);
    const bm::test::StereoCapture capture = finish();
    const std::size_t first = capture.onset();
    ASSERT_LT(first, capture.left.size());
    // The restart: where the capture first leaves the first play, the sound begins again.
    std::size_t restart = first;
    // The first play had full gain on the left, so its frames match the source to within 1e-6, far
    // below a 16-bit step of about 3e-5; the restart, at a gain of 0.45, breaks the match.
    while (restart < first + mono.size() &&
           std::fabs(capture.left[restart] - mono[restart - first] / 32768.0f) < 1e-6f) {
        ++restart;
    }
    // Reaching the tone's full length would mean that it played through without a restart.
    ASSERT_LT(restart, first + mono.size());
    EXPECT_GT(restart - first, kRate / 10);
    expectSound(capture, restart, mono, 1, GainOfHundredths(-693), 1.0f);
}

// A stereo stream source over fixed frames that ends when they run out.
struct EndingSource {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;

    // Reports the end together with the last bytes, not in a further call: asked for 32,768 bytes
    // each time, 80,000 bytes are given as 32,768, 32,768 and 14,464, the last with false.
    static bool Refill(std::uint8_t* destination, std::uint32_t& count, void* user) {
        auto& source = *static_cast<EndingSource*>(user);
        const std::size_t given = std::min<std::size_t>(count, source.bytes.size() - source.position);
        std::memcpy(destination, source.bytes.data() + source.position, given);
        source.position += given;
        count = static_cast<std::uint32_t>(given);
        return source.position < source.bytes.size();
    }
};

TEST_F(OpenAlCaptureTest, AStreamPlaysItsSourceToTheEndThenStopsAndARestartBeginsAtTheStart) {
    ASSERT_TRUE(startEngine());
    const OutputDriver& driver = *engine.driver();
    // Longer than the ring (8,192 stereo frames), so that most of it comes through refills.
    const std::vector<std::int16_t> frames = Tone(20000, 300, 15000, 2, 500);
    EndingSource source{test::AsBytes(frames)};
    StreamRecord stream;
    ASSERT_TRUE(driver.createStream(engine.driverState(), stream, true));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.startStream(engine.driverState(), stream, &EndingSource::Refill, &source, 64, 64));
    // The service thread moves the write position, so it is read under the driver's lock; -1 means
    // that the stream is no longer playing.
    auto listed = [&] {
        std::lock_guard guard(*engine.driverState().directSound.lock);
        return stream.buffered.writePosition != -1;
    };
    while (listed() && std::chrono::steady_clock::now() - started < 5s) std::this_thread::sleep_for(5ms);
    // The clock was read before the start, so this covers the whole playback, at least 907 ms for
    // 20,000 frames.
    const auto played = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(listed());
    // It stops only once all of its data has been played.
    EXPECT_GE(played, std::chrono::milliseconds(20000 * 1000 / kRate));
    // The length has grown by the silence written after the source's end, past a whole ring of it.
    EXPECT_GT(stream.header.length, kStreamRingBytes);
    std::this_thread::sleep_for(200ms);
    // Refill only moves forward, so the source must be rewound before it is played again.
    source.position = 0;
    ASSERT_TRUE(driver.startStream(engine.driverState(), stream, &EndingSource::Refill, &source, 128, 128));
    std::this_thread::sleep_for(300ms);
    driver.releaseStream(engine.driverState(), stream);
    const bm::test::StereoCapture capture = finish();

    const std::size_t first = capture.onset();
    expectSound(capture, first, frames, 2, GainOfHundredths(-693), GainOfHundredths(-693));
    const std::size_t second = capture.onset(first + frames.size() / 2);
    ASSERT_LT(second, capture.left.size());
    EXPECT_GT(second - first, frames.size() / 2 + kRate / 10);  // silence between
    // The stream is released after about 300 ms, so just the first 4,000 frames, 181 ms, are
    // compared.
    const std::vector<std::int16_t> opening(frames.begin(), frames.begin() + 2 * 4000);
    expectSound(capture, second, opening, 2, 1.0f, 1.0f);
}

TEST(OpenAlFallback, WithNoOpenAlDeviceTheMixerPlays) {
    bm::test::TempFolder folder;
    // The wave backend without a file to write does not open, and it is the only one allowed.
    bm::test::CaptureOpenAlTo(folder.path(), "");
    // Declared before the engine, which uses its factory, so that it outlives the engine.
    platform::FakeAudioOutput mixerOutput;
    SoundEngine engine{DriverEnvironment{mixerOutput.factory(), [] { return 0u; }, platform::MakeOpenAlSoftOutput},
                       OutputDriverTable()};
    ASSERT_TRUE(engine.start(nullptr, kRate, true));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
    const OutputDriver& driver = *engine.driver();
    std::vector<std::uint8_t> bytes = test::AsBytes(test::UnityRamp(2000));
    SampleRecord sample;
    VoiceSlot slot = {};
    ASSERT_TRUE(driver.createSample(engine.driverState(), sample, &slot, 1, false,
                                    static_cast<std::uint32_t>(bytes.size()), &test::FillFromVector, &bytes));
    EXPECT_TRUE(driver.play(engine.driverState(), sample, &slot, 1, 128, 128, ReUseTime));
    bool heard = false;
    // Each round plays 20 ms of sound and then leaves the service thread 5 ms to mix; the loop
    // gives up after 300 rounds.
    for (int i = 0; i < 300 && !heard; ++i) {
        mixerOutput.play(441);
        std::this_thread::sleep_for(5ms);
        for (std::int16_t value : mixerOutput.heard()) heard = heard || value != 0;
    }
    EXPECT_TRUE(heard);
    driver.freeSample(engine.driverState(), sample, &slot, 1);
    engine.stop();
}

}  // namespace
}  // namespace bm::sound
