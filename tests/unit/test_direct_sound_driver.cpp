/*
 * Checks an OpenAL output driver against a fake device whose output can be read back sample by
 * sample. The first tests cover the arithmetic that turns two side levels into a volume, a pan and
 * a gain per side. The driver tests create a sample, play it, advance the device with al.play and
 * compare what was heard; a clock moved by hand decides which slot is oldest. Stream tests also
 * call DirectSoundPass themselves to refill the ring after each stretch of playing. The last test
 * leaves the choice of driver to SoundEngine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/fake/fake_audio_output.h"
#include "platform/fake/fake_openal_output.h"
#include "sound/drivers/direct_sound_driver.h"
#include "sound/drivers/direct_sound_levels.h"
#include "sound/drivers/direct_sound_streams.h"
#include "sound/drivers/output_driver_table.h"
#include "sound/sound_engine.h"
#include "tests/support/sound_test_support.h"

namespace bm::sound {
namespace {

using platform::FakeAudioOutput;
using platform::FakeOpenAl;
using Side = platform::OpenAlOutput::Side;

// ---- The level mapping ----

struct AttenuationCase {
    SoundVolume level;
    std::int32_t attenuation;
};

class DsAttenuationTest : public ::testing::TestWithParam<AttenuationCase> {};

// The expected figures follow 1000 * ln(level / 128), rounded to the nearest whole number: 100
// gives -246.86, so -247, and 64 gives -693. Applied as hundredths of a decibel, level 64 ends at
// a gain of 0.451, not at one half.
TEST_P(DsAttenuationTest, LevelsBecomeHundredthsOfADecibel) {
    EXPECT_EQ(AttenuationOfLevel(GetParam().level), GetParam().attenuation);
}

// Level 0 has no logarithm and is pinned to -10000. Levels above 128 count as 128 and negative
// ones as 0.
INSTANTIATE_TEST_SUITE_P(Levels, DsAttenuationTest,
                         ::testing::Values(AttenuationCase{128, 0}, AttenuationCase{100, -247},
                                           AttenuationCase{64, -693}, AttenuationCase{32, -1386},
                                           AttenuationCase{1, -4852}, AttenuationCase{0, -10000},
                                           AttenuationCase{200, 0}, AttenuationCase{-5, -10000}));

struct LevelPairCase {
    SoundVolume left;
    SoundVolume right;
    // The sign of the pan names the side that is cut: negative lowers the right, positive the
    // left.
    VolumePan expected;
    float leftGain;  // as the volume and pan are applied to each side
    float rightGain;
};

class DsVolumePanTest : public ::testing::TestWithParam<LevelPairCase> {};

// The volume is the attenuation of the louder side, and the pan is the right attenuation minus the
// left. Levels 50 and 100 stand at -940 and -247, so the volume is -247 and the pan 693.
TEST_P(DsVolumePanTest, TheLouderSideSetsTheVolumeAndThePanCutsTheOther) {
    const LevelPairCase& c = GetParam();
    const VolumePan volumePan = VolumePanOfLevels(c.left, c.right);
    EXPECT_EQ(volumePan.volume, c.expected.volume);
    EXPECT_EQ(volumePan.pan, c.expected.pan);
    // The tolerance of 1e-6 demands real silence at -10000: the power formula alone would give
    // 1e-5 there and fail.
    const SideGains gains = SideGainsOf(volumePan);
    EXPECT_NEAR(gains.left, c.leftGain, 1e-6);
    EXPECT_NEAR(gains.right, c.rightGain, 1e-6);
}

// A hundred units make a decibel and 20 decibels make a factor of ten in amplitude, hence the
// division by 2000.
const float kMinus693 = static_cast<float>(std::pow(10.0, -693 / 2000.0));  // 0.45082
const float kMinus247 = static_cast<float>(std::pow(10.0, -247 / 2000.0));

// Two silent sides are a case of their own: the difference of their attenuations would be 0, yet
// the expected pan is -10000.
INSTANTIATE_TEST_SUITE_P(Pairs, DsVolumePanTest,
                         ::testing::Values(LevelPairCase{128, 0, {0, -10000}, 1.0f, 0.0f},
                                           LevelPairCase{0, 128, {0, 10000}, 0.0f, 1.0f},
                                           LevelPairCase{128, 64, {0, -693}, 1.0f, kMinus693},
                                           LevelPairCase{64, 64, {-693, 0}, kMinus693, kMinus693},
                                           LevelPairCase{0, 0, {-10000, -10000}, 0.0f, 0.0f},
                                           // The quieter side takes both cuts.
                                           LevelPairCase{50, 100, {-247, 693}, kMinus247 * kMinus693, kMinus247}));

// ---- The driver on a fake OpenAL ----

// Recognisable mono samples: never zero, so that silence shows.
std::vector<std::int16_t> DsTone(std::size_t count, int phase = 0) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(100 + (i + phase) % 900);
    return samples;
}

class DirectSoundDriverTest : public ::testing::Test {
protected:
    // al must be declared before state, because state's environment is built from its factory. The
    // clock function reads the member at each call, so a test moves time by changing clock.
    DirectSoundDriverTest() : state{DriverEnvironment{nullptr, [this] { return clock; }, al.factory()}, {}, {}} {
        EXPECT_TRUE(driver.open(state, nullptr, 22050));
    }
    ~DirectSoundDriverTest() override { driver.close(state); }

    // Replaces bytes, which the fill callback reads through the pointer passed here. An ASSERT
    // that fails in this helper leaves only the helper, not the test.
    void makeMono(SampleRecord& sample, VoiceSlot* slots, std::uint32_t count, const std::vector<std::int16_t>& pcm) {
        bytes = test::AsBytes(pcm);
        ASSERT_TRUE(driver.createSample(state, sample, slots, count, false, static_cast<std::uint32_t>(bytes.size()),
                                        &test::FillFromVector, &bytes));
    }

    platform::OpenAlOutput& output() { return *state.directSound.output; }

    FakeOpenAl al;
    std::uint32_t clock = 10;
    DriverState state;
    const OutputDriver& driver = DirectSoundDriver();
    std::vector<std::uint8_t> bytes;
};

// Both states are closed after the failed open, so close has to cope with a state that was only
// partly set up.
TEST(DirectSoundOpen, FailsWithoutOpenAlAndWhenTheDeviceDoesNotOpen) {
    const OutputDriver& driver = DirectSoundDriver();
    DriverState none;
    EXPECT_FALSE(driver.open(none, nullptr, 22050));
    EXPECT_NE(none.directSound.lock, nullptr);  // made whatever the outcome
    driver.close(none);
    FakeOpenAl al;
    al.setFailOpen(true);
    DriverState failing{DriverEnvironment{nullptr, nullptr, al.factory()}, {}, {}};
    EXPECT_FALSE(driver.open(failing, nullptr, 22050));
    driver.close(failing);
    EXPECT_EQ(driver.pause, nullptr);  // focus changes do not pause this driver
    EXPECT_EQ(driver.flags, kDriverFlagDirectSound);
}

TEST_F(DirectSoundDriverTest, OpensAtTheRateWithBothFormats) {
    EXPECT_TRUE(al.isOpen());
    EXPECT_EQ(al.rate(), 22050u);
    EXPECT_EQ(state.directSound.mono.blockAlign, 2);
    EXPECT_EQ(state.directSound.mono.bytesPerSecond, 44100u);
    EXPECT_EQ(state.directSound.stereo.channels, 2);
    EXPECT_EQ(state.directSound.stereo.blockAlign, 4);
    EXPECT_EQ(state.directSound.stereo.bytesPerSecond, 88200u);
}

// Each slot takes one source per side even for mono, since the sides have separate gains: 3 slots
// need 6 sources, all playing the same buffer.
TEST_F(DirectSoundDriverTest, OneCopyOfTheDataIsSharedByEverySlotAndEachSideHasItsLevel) {
    SampleRecord sample;
    VoiceSlot slots[3] = {};
    const std::vector<std::int16_t> pcm = DsTone(500);
    makeMono(sample, slots, 3, pcm);
    EXPECT_EQ(al.liveBuffers(), 1u);
    EXPECT_EQ(al.liveSources(), 6u);
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 128, 64, ReUseTime));
    al.play(600);
    const std::vector<float> left = al.heard(Side::Left);
    const std::vector<float> right = al.heard(Side::Right);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        ASSERT_FLOAT_EQ(left[i], pcm[i]) << i;
        ASSERT_NEAR(right[i], pcm[i] * kMinus693, 1e-3) << i;
    }
    EXPECT_EQ(left[pcm.size()], 0.0f);  // played once
    driver.freeSample(state, sample, slots, 3);
    EXPECT_EQ(al.liveSources(), 0u);
    EXPECT_EQ(al.liveBuffers(), 0u);
}

// The interleaved frames are split into one buffer per channel, hence two buffers for one slot.
// Opposite signs and different sizes would show a swapped or mixed channel.
TEST_F(DirectSoundDriverTest, AStereoSampleKeepsEachChannelOnItsSide) {
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 200; ++i) {
        frames.push_back(static_cast<std::int16_t>(1000 + i));
        frames.push_back(static_cast<std::int16_t>(-2000 - i));
    }
    bytes = test::AsBytes(frames);
    SampleRecord sample;
    VoiceSlot slot = {};
    ASSERT_TRUE(driver.createSample(state, sample, &slot, 1, true, static_cast<std::uint32_t>(bytes.size()),
                                    &test::FillFromVector, &bytes));
    EXPECT_EQ(al.liveBuffers(), 2u);
    EXPECT_TRUE(driver.play(state, sample, &slot, 1, 32, 128, ReUseTime));
    al.play(200);
    const float cut = static_cast<float>(std::pow(10.0, -1386 / 2000.0));
    EXPECT_NEAR(al.heard(Side::Left)[10], 1010 * cut, 1e-2);
    EXPECT_FLOAT_EQ(al.heard(Side::Right)[10], -2010);
    driver.freeSample(state, sample, &slot, 1);
}

TEST_F(DirectSoundDriverTest, ASampleThatCannotGetItsSourcesIsRefusedAndLeavesNothing) {
    // Two slots need four sources, one more than allowed. Whatever was made before the failure has
    // to be given back, the buffer included.
    al.setSourceLimit(3);
    SampleRecord sample;
    VoiceSlot slots[2] = {};
    bytes = test::AsBytes(DsTone(100));
    EXPECT_FALSE(driver.createSample(state, sample, slots, 2, false, static_cast<std::uint32_t>(bytes.size()),
                                     &test::FillFromVector, &bytes));
    EXPECT_EQ(al.liveSources(), 0u);
    EXPECT_EQ(al.liveBuffers(), 0u);
    SampleRecord empty;
    VoiceSlot slot = {};
    // One byte is less than a single 16-bit sample, so creation is refused.
    EXPECT_FALSE(driver.createSample(state, empty, &slot, 1, false, 1, &test::FillFromVector, &bytes));
}

TEST_F(DirectSoundDriverTest, PlayingAgainRestartsFromTheBeginningAndLevelsAreSetOnlyWhenTheyChange) {
    SampleRecord sample;
    VoiceSlot slot = {};
    const std::vector<std::int16_t> pcm = DsTone(400);
    makeMono(sample, &slot, 1, pcm);
    EXPECT_TRUE(driver.play(state, sample, &slot, 1, 128, 128, ReUseTime));
    EXPECT_EQ(al.gainsSet(), 0);  // full level is where a new source starts
    al.play(100);
    // The clock has to move on, since ReUseTime does not take a slot that was started at the
    // current time.
    ++clock;
    EXPECT_TRUE(driver.play(state, sample, &slot, 1, 128, 128, ReUseTime));
    EXPECT_EQ(al.gainsSet(), 0);
    al.play(50);
    const std::vector<float> left = al.heard(Side::Left);
    EXPECT_FLOAT_EQ(left[99], pcm[99]);
    EXPECT_FLOAT_EQ(left[100], pcm[0]);
    ++clock;
    EXPECT_TRUE(driver.play(state, sample, &slot, 1, 64, 128, ReUseTime));
    // Only the left side has become quieter, but the gains of both sources are set.
    EXPECT_EQ(al.gainsSet(), 2);
    EXPECT_EQ(slot.cachedVolume, 0);
    EXPECT_EQ(slot.cachedPan, 693);
    driver.freeSample(state, sample, &slot, 1);
}

TEST_F(DirectSoundDriverTest, ReUseNoneWithEverySlotPlayingPlaysNothing) {
    SampleRecord sample;
    VoiceSlot slots[2] = {};
    makeMono(sample, slots, 2, DsTone(1000));
    EXPECT_TRUE(driver.play(state, sample, slots, 2, 128, 128, ReUseNone));
    EXPECT_TRUE(driver.play(state, sample, slots, 2, 128, 128, ReUseNone));
    al.play(300);
    ++clock;
    EXPECT_FALSE(driver.play(state, sample, slots, 2, 100, 100, ReUseNone));
    // A refused play must leave the levels alone: level 100 would have turned them into -247.
    EXPECT_EQ(slots[0].cachedVolume, 0);
    EXPECT_EQ(slots[1].cachedVolume, 0);
    al.play(10);
    // Two copies in step add up: sample 300 is 100 + 300 = 400, heard twice.
    EXPECT_FLOAT_EQ(al.heard(Side::Left)[300], 2.0f * 400);  // both go on where they were
    driver.freeSample(state, sample, slots, 2);
}

TEST_F(DirectSoundDriverTest, ReUseTimeTakesTheOldestButNeverOneStartedNow) {
    SampleRecord sample;
    VoiceSlot slots[3] = {};
    makeMono(sample, slots, 3, DsTone(5000));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(driver.play(state, sample, slots, 3, 128, 128, ReUseTime));
        clock += (i == 0 ? 5 : 1);
    }
    // Started at 10, 15 and 16; now 17.
    EXPECT_EQ(slots[0].startTime, 10u);
    // Every slot is busy, so slot 0, started at 10, is the oldest and gives way. Its new start
    // time of 17 makes slot 1 the oldest for the next call, and then slot 2.
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 64, 64, ReUseTime));
    EXPECT_EQ(slots[0].startTime, 17u);
    EXPECT_EQ(slots[0].cachedVolume, -693);
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 64, 64, ReUseTime));
    EXPECT_EQ(slots[1].startTime, 17u);
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 64, 64, ReUseTime));
    EXPECT_EQ(slots[2].startTime, 17u);
    // All three slots now carry the current time, so none may be taken.
    EXPECT_FALSE(driver.play(state, sample, slots, 3, 64, 64, ReUseTime));
    driver.freeSample(state, sample, slots, 3);
}

// The clock stands still here: under this policy a slot started in the same tick may be taken.
// Slots are compared by cached volume, which comes from the louder side, and only a strictly lower
// one gives way.
TEST_F(DirectSoundDriverTest, ReUseVolTakesTheQuietestQuieterThanTheNewSound) {
    SampleRecord sample;
    VoiceSlot slots[3] = {};
    makeMono(sample, slots, 3, DsTone(5000));
    const SoundVolume levels[3] = {64, 32, 32};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(driver.play(state, sample, slots, 3, levels[i], levels[i], ReUseVol));
    }
    EXPECT_FALSE(driver.play(state, sample, slots, 3, 32, 0, ReUseVol));  // none quieter than -1,386
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 0, 100, ReUseVol));
    EXPECT_EQ(slots[1].cachedVolume, -247);  // the earlier of the two quietest
    EXPECT_EQ(slots[2].cachedVolume, -1386);
    EXPECT_TRUE(driver.play(state, sample, slots, 3, 100, 0, ReUseVol));
    EXPECT_EQ(slots[2].cachedVolume, -247);
    // Level 64 is -693, equal to slot 0 and below the -247 of the other two. Equal is not quieter,
    // so the sound is refused.
    EXPECT_FALSE(driver.play(state, sample, slots, 3, 64, 64, ReUseVol));
    driver.freeSample(state, sample, slots, 3);
}

TEST_F(DirectSoundDriverTest, ASlotWhoseStateCannotBeReadIsPassedOver) {
    SampleRecord sample;
    VoiceSlot slots[2] = {};
    makeMono(sample, slots, 2, DsTone(100));
    // Slot 0 is idle and would come first, but a slot whose state is unknown does not count as
    // free.
    al.setStateFails(slots[0].sources[0]);
    EXPECT_TRUE(driver.play(state, sample, slots, 2, 128, 128, ReUseNone));
    EXPECT_TRUE(al.isPlaying(slots[1].sources[0]));
    EXPECT_FALSE(al.isPlaying(slots[0].sources[0]));
    driver.freeSample(state, sample, slots, 2);
}

// ---- Streams ----

class DirectSoundStreamTest : public DirectSoundDriverTest {
protected:
    // startStream fills the ring at once, so the source must be set up before this is called.
    void start(bool stereo, test::PcmSource& source, SoundVolume left = 128, SoundVolume right = 128) {
        ASSERT_TRUE(driver.createStream(state, stream, stereo));
        ASSERT_TRUE(driver.startStream(state, stream, &test::PcmSource::Refill, &source, left, right));
    }
    bool listed() {
        // The list changes when a stream starts, stops or runs out, so it is walked under the
        // driver's lock.
        std::lock_guard guard(*state.directSound.lock);
        for (StreamRecord* s = state.directSound.head; s; s = s->buffered.next) {
            if (s == &stream) return true;
        }
        return false;
    }
    // Plays `frames` frames and runs one pass, as the service thread does every 20 ms.
    void playAndPass(std::uint32_t frames) {
        al.play(frames);
        DirectSoundPass(state.directSound);
    }

    StreamRecord stream;
};

// The first position minus the second, wrapped at the ring size of 32768: 100 - 32000 + 32768 =
// 868. Equal positions count as nothing played.
TEST(DirectSoundRing, PlayedSpanIsRingArithmetic) {
    EXPECT_EQ(PlayedSpan(1000, 200), 800u);
    EXPECT_EQ(PlayedSpan(100, 32000), 868u);
    EXPECT_EQ(PlayedSpan(4096, 4096), 0u);
}

TEST_F(DirectSoundStreamTest, StartFillsTheWholeRingAndEachPassRefillsWhatWasPlayed) {
    test::PcmSource source;
    source.bytes = test::AsBytes(DsTone(100000));
    start(true, source);
    EXPECT_EQ(source.position, kStreamRingBytes);
    // A full ring has been written, so the position has wrapped to 0.
    EXPECT_EQ(stream.buffered.writePosition, 0);
    playAndPass(441);  // 20 ms
    EXPECT_EQ(source.position, kStreamRingBytes + 441 * 4);
    EXPECT_EQ(stream.buffered.writePosition, 441 * 4);
    // With the first one, 41 passes of 1764 bytes make 72324. The ring wraps twice and the write
    // position ends at 72324 - 65536 = 6788.
    for (int pass = 0; pass < 40; ++pass) playAndPass(441);
    EXPECT_EQ(source.position, kStreamRingBytes + 41 * 441 * 4);
    EXPECT_EQ(static_cast<std::uint32_t>(stream.buffered.writePosition), 41 * 441 * 4 % kStreamRingBytes);
    // What was heard is the source in order, each channel on its side, with no gap.
    const std::vector<float> left = al.heard(Side::Left);
    const std::vector<float> right = al.heard(Side::Right);
    const std::vector<std::int16_t> tone = DsTone(100000);
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        ASSERT_FLOAT_EQ(left[frame], tone[2 * frame]) << frame;
        ASSERT_FLOAT_EQ(right[frame], tone[2 * frame + 1]) << frame;
    }
    driver.releaseStream(state, stream);
    EXPECT_EQ(al.liveSources(), 0u);
    EXPECT_EQ(al.liveBuffers(), 0u);
}

TEST_F(DirectSoundStreamTest, AStreamWhoseSourceEndsPlaysThroughARingOfSilenceAndStops) {
    test::PcmSource source;
    const std::vector<std::int16_t> tone = DsTone(3000);  // 6,000 bytes of mono
    source.bytes = test::AsBytes(tone);
    start(false, source);
    // The length counts silent bytes written since the data ran out: the first fill took 6000
    // bytes of sound and 26768 of silence.
    EXPECT_EQ(stream.header.length, kStreamRingBytes - 6000);
    std::uint32_t played = 0;
    // Each pass adds 882 bytes of silence. Six passes bring the count to 32060 and the seventh to
    // 32942, past the ring's 32768, so the stream ends with 3087 samples played. The limit on
    // played keeps a stream that does not end from hanging the test.
    while (listed() && played < 100000) {
        playAndPass(441);
        played += 441;
    }
    EXPECT_FALSE(listed());
    EXPECT_EQ(stream.buffered.writePosition, -1);
    EXPECT_GT(stream.header.length, kStreamRingBytes);
    // It ends at the first pass after which more than a ring of silence has been written since
    // the start: the ring then holds nothing else, and all of the data has been heard.
    EXPECT_GT(played, tone.size());
    EXPECT_LE(played, tone.size() + 441);
    const std::vector<float> left = al.heard(Side::Left);
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_FLOAT_EQ(left[i], i < tone.size() ? tone[i] : 0.0f) << i;
    }
    EXPECT_FALSE(al.isPlaying(stream.buffered.sources[0]));
    driver.releaseStream(state, stream);
}

TEST_F(DirectSoundStreamTest, StartingAgainWhilePlayingBeginsAtTheStartWithAFullRing) {
    test::PcmSource source;
    const std::vector<std::int16_t> tone = DsTone(60000);
    source.bytes = test::AsBytes(tone);
    start(false, source);
    for (int pass = 0; pass < 5; ++pass) playAndPass(441);
    // Starting does not rewind the source, it only asks for the next bytes, so the test sets the
    // position back itself.
    source.position = 0;
    ASSERT_TRUE(driver.startStream(state, stream, &test::PcmSource::Refill, &source, 128, 128));
    EXPECT_TRUE(listed());
    EXPECT_EQ(source.position, kStreamRingBytes);
    EXPECT_EQ(stream.buffered.writePosition, 0);
    EXPECT_EQ(stream.buffered.firstQueuedPiece, 0u);
    playAndPass(100);
    const std::vector<float> left = al.heard(Side::Left);
    EXPECT_FLOAT_EQ(left[5 * 441 - 1], tone[5 * 441 - 1]);
    // After 5 * 441 = 2205 samples the tone begins again at 100; going on would have given 505
    // here.
    EXPECT_FLOAT_EQ(left[5 * 441], tone[0]);
    {
        std::lock_guard guard(*state.directSound.lock);
        EXPECT_EQ(state.directSound.head, &stream);
        // Linking the stream in a second time would leave it pointing to itself, and a walk of the
        // list would not end.
        EXPECT_EQ(stream.buffered.next, nullptr);  // listed once
    }
    driver.stopStream(state, stream);
    EXPECT_FALSE(listed());
    driver.releaseStream(state, stream);
}

TEST_F(DirectSoundStreamTest, AStarvedQueueIsRefilledAndStartedAgainWithoutAGapInTheData) {
    test::PcmSource source;
    const std::vector<std::int16_t> tone = DsTone(100000);
    source.bytes = test::AsBytes(tone);
    start(false, source);
    playAndPass(441);
    // The pass comes far too late: the whole queue has been played and the source stopped.
    al.play(kStreamRingBytes / 2 + 1000);
    EXPECT_FALSE(al.isPlaying(stream.buffered.sources[0]));
    DirectSoundPass(state.directSound);
    EXPECT_TRUE(al.isPlaying(stream.buffered.sources[0]));
    // The first pass had already read 882 bytes, so this one reads the remaining 31886 and the
    // total is exactly two rings.
    EXPECT_EQ(source.position, 2 * kStreamRingBytes);  // all of it played, all of it refilled
    al.play(2000);
    const std::vector<float> left = al.heard(Side::Left);
    // The data goes on where the queue ran out, after the stretch the device played without it.
    const std::size_t resumed = 441 + kStreamRingBytes / 2 + 1000;
    // The 441 samples read by the first pass had not been heard when the sound ran out at 16384.
    // They come first after the gap, so nothing is lost or repeated.
    EXPECT_FLOAT_EQ(left[kStreamRingBytes / 2 - 1], tone[kStreamRingBytes / 2 - 1]);
    EXPECT_FLOAT_EQ(left[resumed - 1], 0.0f);
    for (std::size_t i = 0; i < 1500; ++i) ASSERT_FLOAT_EQ(left[resumed + i], tone[kStreamRingBytes / 2 + i]) << i;
    driver.releaseStream(state, stream);
}

TEST_F(DirectSoundStreamTest, StreamVolumeReachesPlayingStreamsOnly) {
    test::PcmSource source;
    source.bytes = test::AsBytes(DsTone(100000));
    start(true, source);
    // Created but not started, so it is not among the playing streams and its source keeps the
    // gain it began with.
    StreamRecord idle;
    ASSERT_TRUE(driver.createStream(state, idle, false));
    driver.setStreamVolume(state, 64, 64);
    EXPECT_NEAR(al.gainOf(stream.buffered.sources[0]), kMinus693, 1e-6);
    EXPECT_NEAR(al.gainOf(stream.buffered.sources[1]), kMinus693, 1e-6);
    EXPECT_FLOAT_EQ(al.gainOf(idle.buffered.sources[0]), 1.0f);
    const int set = al.gainsSet();
    driver.setStreamVolume(state, 64, 64);
    EXPECT_EQ(al.gainsSet(), set);
    driver.releaseStream(state, idle);
    driver.releaseStream(state, stream);
}

TEST_F(DirectSoundStreamTest, ASourceThatWritesNothingEndsAsSilence) {
    test::PcmSource source;
    source.writeNothing = true;
    start(true, source);
    // Exactly one ring of silence is not yet more than a ring, so the stream still plays; the 1764
    // bytes of the next pass take it over the limit.
    EXPECT_EQ(stream.header.length, kStreamRingBytes);
    playAndPass(441);
    EXPECT_FALSE(listed());
    driver.releaseStream(state, stream);
}

// ---- The engine's choice ----

TEST(DirectSoundEngine, IsChosenWhenAllowedAndTheMixerPlaysWhenOpenAlCannotOpen) {
    FakeAudioOutput mixerOutput;
    FakeOpenAl al;
    // The engine gets both outputs, so either driver could open; the third argument of start says
    // whether the OpenAL one may be tried.
    SoundEngine engine{DriverEnvironment{mixerOutput.factory(), [] { return 0u; }, al.factory()}, OutputDriverTable()};
    ASSERT_TRUE(engine.start(nullptr, 22050, true));
    EXPECT_EQ(engine.driverIndex(), kDriverDirectSound);
    // The driver's pause entry is null, so the engine must get through this call without one.
    engine.focusPause(true);  // nothing to pause
    engine.stop();
    EXPECT_FALSE(al.isOpen());
    ASSERT_TRUE(engine.start(nullptr, 22050, false));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
    engine.stop();
    al.setFailOpen(true);
    // Allowed but unable to open, the driver is passed over and start still succeeds with the
    // mixer.
    ASSERT_TRUE(engine.start(nullptr, 22050, true));
    EXPECT_EQ(engine.driverIndex(), kDriverMixer);
    EXPECT_TRUE(mixerOutput.isOpen());
    engine.stop();
}

}  // namespace
}  // namespace bm::sound
