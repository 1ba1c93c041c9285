/*
 * Runs the mixer's driver calls against a fake audio device and a clock set by hand, checking both
 * the voice bookkeeping and the sound that comes out. State lives in a DriverState passed to the
 * driver calls; output.play() moves the device on, and MixerPass() then refills the part of the
 * loop that was played. What a pass mixes is therefore heard one loop length later, so expected
 * sound is offset by kLoopFrames. MixerDriverTest opens the device and makes a sample,
 * MixerStreamTest adds a stream, and each takes down its own part before the device closes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/fake/fake_audio_output.h"
#include "sound/drivers/mixer_driver.h"
#include "tests/support/sound_test_support.h"

namespace bm::sound {
namespace {

using test::AsBytes;
using test::SampleAt;
using test::UnityRamp;

constexpr std::uint32_t kLoopFrames = 4410;  // 200 ms at 22,050 Hz

// The lambda keeps a reference to the caller's clock, not its value, so a test moves time by
// assigning the variable. The clock must outlive the state built from this.
DriverEnvironment Environment(platform::FakeAudioOutput& output, const std::uint32_t& clock) {
    return DriverEnvironment{output.factory(), [&clock] { return clock; }};
}

struct RateCase {
    std::uint32_t rate;
    bool opens;
    // A fifth of a second of 16-bit stereo: 11,025 / 5 = 2,205 frames of 4 bytes, or 8,820. Not
    // looked at when opens is false.
    std::uint32_t loopBytes;
};

class MixerOpenTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(MixerOpenTest, OnlyTheThreeRatesOpenWithTheirLoopLength) {
    platform::FakeAudioOutput output;
    std::uint32_t clock = 0;
    DriverState state{Environment(output, clock), {}, {}};
    const OutputDriver& driver = MixerDriver();
    EXPECT_EQ(driver.open(state, nullptr, GetParam().rate), GetParam().opens);
    EXPECT_NE(state.mixer.lock, nullptr);  // made whatever the outcome
    if (GetParam().opens) {
        EXPECT_TRUE(output.isOpen());
        EXPECT_EQ(output.rate(), GetParam().rate);
        EXPECT_EQ(output.loopBytes(), GetParam().loopBytes);
        EXPECT_EQ(state.mixer.writePosition, 0u);
    } else {
        // A refused rate is turned down before the factory is asked for a device.
        EXPECT_EQ(output.devicesMade(), 0);
    }
    // Runs after refused opens too: the lock exists in both cases, and close has to release it.
    driver.close(state);
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(state.mixer.lock, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerOpenTest,
                         ::testing::Values(RateCase{11025, true, 8820}, RateCase{22050, true, 17640},
                                           RateCase{44100, true, 35280}, RateCase{48000, false, 0},
                                           RateCase{8000, false, 0}));

// Here the rate is good and the device itself fails; close must still accept the half-opened
// state.
TEST(MixerOpen, FailsWhenTheDeviceDoesNotOpen) {
    platform::FakeAudioOutput output;
    output.setFailOpen(true);
    std::uint32_t clock = 0;
    DriverState state{Environment(output, clock), {}, {}};
    EXPECT_FALSE(MixerDriver().open(state, nullptr, 22050));
    MixerDriver().close(state);
}

// An open mixer at 22,050 Hz on a fake device, with one sample of three voice slots.
class MixerDriverTest : public ::testing::Test {
protected:
    MixerDriverTest() : state{Environment(output, clock), {}, {}} {
        EXPECT_TRUE(driver.open(state, nullptr, 22050));
        // 24,000 samples make 12,000 stereo frames, longer than two trips round the loop.
        makeSample(sample, slots, UnityRamp(2 * 12000), true);
    }
    // Voices point into slots and sample, so they leave the mixer before close. A test that frees
    // the sample itself has to make it again first.
    ~MixerDriverTest() override {
        driver.freeSample(state, sample, slots.data(), slots.size());
        driver.close(state);
    }

    // The byte vector dies on return, so the driver must pull all its data through the callback
    // during createSample. The function returns void because ASSERT_TRUE needs that.
    void makeSample(SampleRecord& record, std::array<VoiceSlot, 3>& voices, const std::vector<std::int16_t>& pcm,
                    bool stereo) {
        std::vector<std::uint8_t> bytes = AsBytes(pcm);
        ASSERT_TRUE(driver.createSample(state, record, voices.data(), voices.size(), stereo,
                                        static_cast<std::uint32_t>(bytes.size()), &test::FillFromVector, &bytes));
    }

    // Sets the clock first, since the driver reads it for the slot's start time. Levels show up in
    // the tests as gains of level * 512 - 1: 128 gives 65,535, 64 gives 32,767 and 32 gives
    // 16,383.
    bool playAt(std::uint32_t time, std::uint32_t policy, SoundVolume level = 128) {
        clock = time;
        return driver.play(state, sample, slots.data(), slots.size(), level, level, policy);
    }

    // Plays `frames` frames on the device, then runs one mixer pass.
    void playAndMix(std::uint32_t frames) {
        output.play(frames);
        MixerPass(state.mixer);
    }

    // Walks from head to tail, so comparisons with the result check the order of voices as well as
    // their presence.
    std::vector<VoiceSlot*> playList() const {
        std::vector<VoiceSlot*> list;
        for (VoiceSlot* voice = state.mixer.head; voice; voice = voice->next) list.push_back(voice);
        return list;
    }

    // Declaration order matters: state is built from output and clock, so both must come before
    // it.
    platform::FakeAudioOutput output;
    std::uint32_t clock = 1;
    DriverState state;
    const OutputDriver& driver = MixerDriver();
    SampleRecord sample;
    std::array<VoiceSlot, 3> slots{};
};

TEST_F(MixerDriverTest, CreateSampleCopiesTheDataAndIdlesEverySlot) {
    // 12,000 frames of two channels at 2 bytes each, 48,000 bytes: length counts bytes, not
    // frames.
    EXPECT_EQ(sample.length, 2u * 2 * 12000);
    EXPECT_TRUE(sample.isStereo());
    EXPECT_FALSE(sample.isStream());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sample.data) % 8, 0u);
    EXPECT_EQ(SampleAt(sample.data, 5), -12);
    for (const VoiceSlot& slot : slots) {
        EXPECT_EQ(slot.owner, &sample);
        EXPECT_FALSE(slot.isActive());
        EXPECT_EQ(slot.startTime, 1u);
    }
}

// What the device plays is the sample without a gap or a repeat, one loop length late, through
// passes of any size, the wrap of the loop and a pause.
TEST_F(MixerDriverTest, HeardSoundIsContinuousAcrossPassesWrapsAndPauses) {
    ASSERT_TRUE(playAt(1, ReUseTime));
    // The running total reaches 4,100 after three passes and 5,100 after the fourth, so that one
    // crosses the loop's end at 4,410.
    for (std::uint32_t frames : {100u, 1u, 3999u, 1000u, 7u, 2500u}) playAndMix(frames);
    driver.pause(state, true);
    EXPECT_TRUE(output.isPaused());
    const std::uint32_t before = state.mixer.writePosition;
    playAndMix(500);  // a paused device plays nothing, so nothing is mixed
    EXPECT_EQ(state.mixer.writePosition, before);
    driver.pause(state, false);
    // Passes come well within one loop length, as the 5 ms service loop does.
    for (std::uint32_t frames : {4000u, 410u, 333u, 2000u}) playAndMix(frames);

    const std::vector<std::int16_t> heard = output.heard();
    const std::vector<std::int16_t> expected = UnityRamp(2 * 12000);
    // The passes play 14,350 frames; less the 4,410 of opening silence, 9,940 are compared. That
    // stays inside the sample's 12,000, so its end is never part of the comparison.
    ASSERT_GT(heard.size(), 2u * kLoopFrames + 2 * 8000);
    for (std::size_t i = 0; i < 2 * kLoopFrames; ++i) ASSERT_EQ(heard[i], 0) << i;
    for (std::size_t i = 2 * kLoopFrames; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], expected[i - 2 * kLoopFrames]) << i;
    }
}

TEST_F(MixerDriverTest, PassWithNothingPlayedWritesNothing) {
    // A marker at the write position, which is still 0: a pass that wrote even silence here would
    // wipe it.
    std::memset(state.mixer.loop.get(), 0x11, 8);
    MixerPass(state.mixer);
    EXPECT_EQ(state.mixer.loop[0], 0x11);
}

TEST_F(MixerDriverTest, PlayTakesIdleSlotsInOrderAtTheListTail) {
    playAt(1, ReUseTime);
    playAt(1, ReUseTime);
    EXPECT_EQ(playList(), (std::vector<VoiceSlot*>{&slots[0], &slots[1]}));
    EXPECT_EQ(slots[1].readPosition, sample.data);
    EXPECT_EQ(slots[1].leftGain, 65535);
    EXPECT_FALSE(slots[2].isActive());
}

TEST_F(MixerDriverTest, ReUseNoneWithEverySlotBusyChangesNothing) {
    for (int i = 0; i < 3; ++i) playAt(1, ReUseTime);
    // Moves the read positions off the sample's start, so that an unwanted restart would be seen.
    playAndMix(10);
    const std::uint8_t* position = slots[0].readPosition;
    // Dropping the new sound is not a failure: play still returns true.
    EXPECT_TRUE(playAt(50, ReUseNone));
    EXPECT_EQ(slots[0].readPosition, position);
    for (const VoiceSlot& slot : slots) EXPECT_EQ(slot.startTime, 1u);
}

// A slot started at the current clock value has age 0 and is not a candidate. The new sound's
// level of 64 would leave a gain of 32,767 if it had taken one.
TEST_F(MixerDriverTest, ReUseTimeNeverReplacesSlotsStartedNow) {
    for (int i = 0; i < 3; ++i) playAt(7, ReUseTime);
    playAndMix(10);
    EXPECT_TRUE(playAt(7, ReUseTime, 64));
    for (const VoiceSlot& slot : slots) EXPECT_EQ(slot.leftGain, 65535);
}

// Age is the clock less startTime, and a tie goes to the lower index. Each play uses its own
// level, so the gain shows which call last took the slot.
TEST_F(MixerDriverTest, ReUseTimeReplacesTheOldestTheEarlierOfEquals) {
    for (int i = 0; i < 3; ++i) playAt(1, ReUseTime);
    playAt(2, ReUseTime, 64);  // all equally old: the first slot restarts
    EXPECT_EQ(slots[0].startTime, 2u);
    EXPECT_EQ(slots[0].leftGain, 32767);
    playAt(5, ReUseTime, 32);  // ages 3, 4, 4: the second slot
    EXPECT_EQ(slots[1].startTime, 5u);
    EXPECT_EQ(slots[1].leftGain, 16383);
    EXPECT_EQ(slots[2].startTime, 1u);
}

// Only a slot strictly below the new level can be taken. By the last play the slots hold 96, 64
// and 64, so another 64 is dropped, and the start times 1, 2 and 3 prove that nothing restarted.
TEST_F(MixerDriverTest, ReUseVolReplacesTheQuietestQuieterThanTheNewSound) {
    playAt(1, ReUseVol, 96);
    playAt(1, ReUseVol, 32);
    playAt(1, ReUseVol, 32);
    playAt(2, ReUseVol, 64);  // 96, 32, 32: the earlier quiet one
    EXPECT_EQ(slots[1].leftGain, 32767);
    EXPECT_EQ(slots[2].leftGain, 16383);
    playAt(3, ReUseVol, 64);  // 96, 64, 32
    EXPECT_EQ(slots[2].leftGain, 32767);
    EXPECT_TRUE(playAt(4, ReUseVol, 64));  // nothing below 64 is left
    EXPECT_EQ(slots[0].startTime, 1u);
    EXPECT_EQ(slots[1].startTime, 2u);
    EXPECT_EQ(slots[2].startTime, 3u);
}

// With 0 on the left and 96 on the right, the 96 is what beats the slots at 64; judged by its left
// side or by the average of 48, the sound would be dropped.
TEST_F(MixerDriverTest, ReUseVolUsesTheLouderSideOfTheNewSound) {
    for (int i = 0; i < 3; ++i) playAt(1, ReUseVol, 64);
    clock = 2;
    driver.play(state, sample, slots.data(), slots.size(), 0, 96, ReUseVol);
    EXPECT_EQ(slots[0].rightGain, MixGain{49151});
}

TEST_F(MixerDriverTest, PlayingASoundingSlotRestartsItInPlace) {
    SampleRecord other;
    std::array<VoiceSlot, 3> otherSlots{};
    makeSample(other, otherSlots, UnityRamp(400), false);
    playAt(1, ReUseTime);
    // A slot count of 1 offers the driver just the first slot, although the array holds three.
    driver.play(state, other, otherSlots.data(), 1, 128, 128, ReUseTime);
    playAndMix(100);
    EXPECT_NE(slots[0].readPosition, sample.data);
    clock = 2;
    driver.play(state, sample, slots.data(), 1, 64, 64, ReUseTime);  // the one slot is busy
    EXPECT_EQ(slots[0].readPosition, sample.data);
    EXPECT_EQ(slots[0].leftGain, 32767);
    // The restarted voice keeps its place at the head instead of moving behind the other one.
    EXPECT_EQ(playList(), (std::vector<VoiceSlot*>{&slots[0], &otherSlots[0]}));
    // otherSlots is local and the mixer's list points into it, so its voice must go before the
    // test returns.
    driver.freeSample(state, other, otherSlots.data(), otherSlots.size());
}

TEST_F(MixerDriverTest, FreeSampleTakesItsVoicesOutOfTheList) {
    playAt(1, ReUseTime);
    playAt(1, ReUseTime);
    driver.freeSample(state, sample, slots.data(), slots.size());
    EXPECT_TRUE(playList().empty());
    EXPECT_FALSE(slots[0].isActive());
    EXPECT_EQ(sample.data, nullptr);
    // A pass straight after the free must find no voice still reading the released data.
    playAndMix(50);
    makeSample(sample, slots, UnityRamp(10), true);  // for the fixture's own free
}

// The base constructor has already opened the driver when the stream is made, and the stream is
// released before the base destructor closes it.
class MixerStreamTest : public MixerDriverTest {
protected:
    MixerStreamTest() { EXPECT_TRUE(driver.createStream(state, stream, true)); }
    ~MixerStreamTest() override { driver.releaseStream(state, stream); }

    StreamRecord stream;
    test::PcmSource source;
};

TEST_F(MixerStreamTest, CreateStreamLeavesItIdleWithAnAlignedRing) {
    EXPECT_EQ(stream.voice.owner, &stream.header);
    EXPECT_FALSE(stream.voice.isActive());
    EXPECT_TRUE(stream.header.isStereo());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stream.header.data) % 8, 0u);
}

TEST_F(MixerStreamTest, SourceEndingInTheFirstFillPlaysItsDataThenEnds) {
    source.bytes = AsBytes(UnityRamp(500));  // 250 stereo frames
    ASSERT_TRUE(driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128));
    // For a stream, length counts the ring bytes that the source did not supply: 250 frames are
    // 1,000 bytes, and the rest of the ring is silence.
    EXPECT_EQ(stream.header.length, kStreamRingBytes - 1000);
    EXPECT_EQ(SampleAt(stream.header.data, 499), UnityRamp(500)[499]);
    EXPECT_EQ(SampleAt(stream.header.data, 500), 0);
    // One frame short of the data's end, so the voice must still be active; the next frame
    // finishes it.
    playAndMix(249);
    EXPECT_TRUE(stream.voice.isActive());
    playAndMix(1);
    EXPECT_FALSE(stream.voice.isActive());
    EXPECT_TRUE(playList().empty());
    // Split in two because 4,410 frames or more in one go would overrun the loop. In total 4,670
    // frames are played, ten past the stream's last heard frame at 4,410 + 250.
    playAndMix(kLoopFrames - 10);
    playAndMix(20);
    const std::vector<std::int16_t> heard = output.heard();
    EXPECT_EQ(heard[2 * kLoopFrames + 499], UnityRamp(500)[499]);
    EXPECT_EQ(heard[2 * kLoopFrames + 500], 0);
}

TEST_F(MixerStreamTest, StartingAPlayingStreamRestartsItsRingWithFreshData) {
    // The count is in 2-byte samples, so this is three rings of data: enough for both starts and
    // the refill between them.
    source.bytes = AsBytes(UnityRamp(3 * kStreamRingBytes / 2, 0));
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128);
    playAndMix(300);
    // The restart carries on from where the source stands, so the ring's first sample must be this
    // one and not the ramp's beginning.
    const std::size_t nextSample = source.position / 2;
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 64, 64);
    EXPECT_EQ(stream.voice.readPosition, stream.header.data);
    EXPECT_EQ(SampleAt(stream.header.data, 0), UnityRamp(1, nextSample)[0]);
    EXPECT_EQ(stream.voice.leftGain, 32767);
    EXPECT_EQ(playList(), std::vector<VoiceSlot*>{&stream.voice});
}

TEST_F(MixerStreamTest, StoppedStreamIsNeverRefilledAgain) {
    // Two rings of data, so the source still has some to give when the stream stops; an unchanged
    // call count then means it was not asked.
    source.bytes = AsBytes(UnityRamp(kStreamRingBytes));
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128);
    playAndMix(100);
    driver.stopStream(state, stream);
    const int calls = source.calls;
    playAndMix(1000);
    EXPECT_EQ(source.calls, calls);
    EXPECT_FALSE(stream.voice.isActive());
    driver.stopStream(state, stream);  // already idle: nothing happens
}

TEST_F(MixerStreamTest, SourceThatGivesNothingEndsInsteadOfHanging) {
    source.writeNothing = true;
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128);
    // The driver asks a second time before it takes an empty answer as the end; the whole ring
    // then counts as unsupplied.
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(stream.header.length, kStreamRingBytes);
    playAndMix(1);
    EXPECT_FALSE(stream.voice.isActive());
}

TEST_F(MixerStreamTest, LoopingSourceStartsOverWithoutAGap) {
    const std::vector<std::int16_t> loop = UnityRamp(3000);  // 1,500 frames, not a ring divisor
    source.bytes = AsBytes(loop);
    source.loops = true;
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128);
    // Zero means that the source filled the entire ring, going back to its start as often as
    // needed.
    EXPECT_EQ(stream.header.length, 0u);
    // Past the end of the first ring, so that the mixer's refills start the loop over too.
    for (int pass = 0; pass < 20; ++pass) playAndMix(1000);
    const std::vector<std::int16_t> heard = output.heard();
    const std::size_t first = kLoopFrames * 2;  // what the first pass mixed is heard a loop later
    // 20,000 frames played less the 4,410 of delay leave 15,590 to compare, a little over ten
    // rounds of the 1,500-frame loop.
    for (std::size_t i = 0; i < 2 * (20000 - kLoopFrames); ++i) {
        ASSERT_EQ(heard[first + i], loop[i % loop.size()]) << "sample " << i;
    }
    EXPECT_TRUE(stream.voice.isActive());
}

TEST_F(MixerStreamTest, StreamVolumeChangesStreamsOnly) {
    source.bytes = AsBytes(UnityRamp(kStreamRingBytes));
    driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128);
    // Puts a sample voice in the mixer beside the stream's, so the volume change has to tell the
    // two kinds apart.
    playAt(1, ReUseTime);
    driver.setStreamVolume(state, 64, 1);
    EXPECT_EQ(stream.voice.leftGain, 32767);
    EXPECT_EQ(stream.voice.rightGain, 511);
    EXPECT_EQ(slots[0].leftGain, 65535);
    EXPECT_EQ(slots[0].rightGain, 65535);
}

}  // namespace
}  // namespace bm::sound
