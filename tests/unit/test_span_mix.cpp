/*
 * Has SpanMix() mix voices into a small loop buffer and reads the 16-bit samples back. A span is
 * two byte offsets, the second excluded, and the output is stereo at 4 bytes a frame. Voices are
 * linked into the mixer's list by address, and a pass also unlinks voices that have ended, so the
 * tests check both buffer and list. Streams add a ring that is refilled where it has been played.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "sound/aligned_bytes.h"
#include "sound/mix_gain.h"
#include "sound/play_list.h"
#include "sound/span_mix.h"
#include "tests/support/sound_test_support.h"

namespace bm::sound {
namespace {

using test::SampleAt;

constexpr std::uint32_t kLoopBytes = 256;

class SpanMixTest : public ::testing::Test {
protected:
    SpanMixTest() {
        mixer.loopBytes = kLoopBytes;
        mixer.loop.reset(AllocateSoundBytes(kLoopBytes));
        // A fill other than zero tells untouched bytes from written silence.
        std::memset(mixer.loop.get(), 0x55, kLoopBytes);
    }
    ~SpanMixTest() override {
        for (SampleRecord& sample : samples) FreeSoundBytes(sample.data);
    }

    // A sample of the given samples whose voice plays at full gain, appended to the list.
    VoiceSlot& addVoice(const std::vector<std::int16_t>& pcm, bool stereo) {
        // Voices and play list keep addresses of these elements. A deque leaves them in place when
        // it grows at the end, which a vector would not promise.
        SampleRecord& sample = samples.emplace_back();
        sample.data = AllocateSoundBytes(pcm.size() * 2);
        std::memcpy(sample.data, pcm.data(), pcm.size() * 2);
        sample.length = static_cast<std::uint32_t>(pcm.size() * 2);
        sample.flags = stereo ? kSampleFlagStereo : 0;
        VoiceSlot& voice = voices.emplace_back();
        voice.owner = &sample;
        voice.readPosition = sample.data;
        // This gain is slightly below 1: 1000 comes out as 999, while -100 stays -100 because
        // results round down.
        SetVoiceGains(voice, 65535, 65535);
        AppendVoice(mixer, voice);
        return voice;
    }

    std::int16_t out(std::size_t sampleIndex) const { return SampleAt(mixer.loop.get(), sampleIndex); }

    MixerState mixer;
    std::deque<SampleRecord> samples;
    std::deque<VoiceSlot> voices;
};

TEST_F(SpanMixTest, EmptyPlayListGivesSilenceOnlyInsideTheSpan) {
    SpanMix(mixer, 8, 40, ScalarMixKernels());
    for (std::uint32_t i = 0; i < kLoopBytes; ++i) {
        EXPECT_EQ(mixer.loop[i], i >= 8 && i < 40 ? 0 : 0x55) << i;
    }
}

TEST_F(SpanMixTest, FirstVoiceStoresAndTheNextAddsWithClipping) {
    // Each voice holds 32 frames, twice what the span needs, so neither ends. The sum of nearly
    // 40000 does not fit 16 bits and must stop at 32767.
    addVoice(std::vector<std::int16_t>(64, 20000), true);
    addVoice(std::vector<std::int16_t>(64, 20000), true);
    SpanMix(mixer, 0, 64, ScalarMixKernels());
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(out(i), 32767) << i;
}

TEST_F(SpanMixTest, SampleEndingMidSpanLeavesTheRestToLaterVoices) {
    VoiceSlot& shortVoice = addVoice({1000, 1000, 1000, 1000, 1000, 1000}, true);  // 3 frames
    VoiceSlot& longVoice = addVoice(std::vector<std::int16_t>(40, -100), true);
    SpanMix(mixer, 0, 40, ScalarMixKernels());  // 10 frames
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(out(i), 999 - 100) << i;
    for (std::size_t i = 6; i < 20; ++i) EXPECT_EQ(out(i), -100) << i;
    EXPECT_FALSE(shortVoice.isActive());
    // The ended voice was unlinked during the pass, so its neighbour must now be both ends of the
    // list.
    EXPECT_EQ(mixer.head, &longVoice);
    EXPECT_EQ(mixer.tail, &longVoice);
    EXPECT_EQ(longVoice.previous, nullptr);
}

TEST_F(SpanMixTest, EndedSampleAloneLeavesZerosAfterIt) {
    addVoice({-500, -500, -600}, false);  // 3 mono frames
    // Byte 16 is output sample 8. Each mono sample fills two places, so the three take 8 to 13,
    // and 14 to 23 must be silent.
    SpanMix(mixer, 16, 48, ScalarMixKernels());
    EXPECT_EQ(out(8), -500);
    EXPECT_EQ(out(9), -500);
    EXPECT_EQ(out(12), -600);
    EXPECT_EQ(out(13), -600);
    for (std::size_t i = 14; i < 24; ++i) EXPECT_EQ(out(i), 0) << i;
    EXPECT_EQ(mixer.head, nullptr);
}

TEST_F(SpanMixTest, SampleEndingInsideAFrameStopsBeforeIt) {
    std::vector<std::int16_t> pcm = {-10, -20, -30};  // one stereo frame and half of another
    VoiceSlot& voice = addVoice(pcm, true);
    // The 6 bytes hold one whole 4-byte frame. If the lone -30 were played, it would show in
    // out(2).
    SpanMix(mixer, 0, 32, ScalarMixKernels());
    EXPECT_EQ(out(0), -10);
    EXPECT_EQ(out(1), -20);
    EXPECT_EQ(out(2), 0);
    EXPECT_FALSE(voice.isActive());
}

class StreamSpanTest : public SpanMixTest {
protected:
    StreamSpanTest() {
        stream.header.data = AllocateSoundBytes(kStreamRingBytes);
        stream.header.flags = kSampleFlagStereo;
        stream.header.refill = &test::PcmSource::Refill;
        stream.header.user = &source;
        stream.voice.owner = &stream.header;
        SetVoiceGains(stream.voice, 65535, 65535);
        // The ring holds its own index (negative, even) in every sample.
        for (std::uint32_t i = 0; i < kStreamRingBytes / 2; ++i) {
            // Index 5 gives -10, and 4001 gives -2 again. Such values pass the full gain
            // unchanged, so output and ring can be compared directly.
            const auto value = static_cast<std::int16_t>(-2 * static_cast<int>(i % 4000));
            std::memcpy(stream.header.data + i * 2, &value, 2);
        }
    }
    ~StreamSpanTest() override { FreeSoundBytes(stream.header.data); }

    StreamRecord stream;
    test::PcmSource source;
};

TEST_F(StreamSpanTest, RingEndInsideASpanRefillsAndWrapsWithinTheSameSpan) {
    source.bytes = test::AsBytes(std::vector<std::int16_t>(64, -7000));
    stream.voice.readPosition = stream.header.data + kStreamRingBytes - 8;  // two frames before the end
    AppendVoice(mixer, stream.voice);
    // Two frames come from the ring's end and two from its start. Old contents are played before
    // the refill overwrites them, so the output shows index values while the ring then holds
    // -7000.
    SpanMix(mixer, 0, 16, ScalarMixKernels());  // four frames
    constexpr std::size_t kLast = kStreamRingBytes / 2 - 4;
    const auto ringValue = [](std::size_t i) { return static_cast<std::int16_t>(-2 * static_cast<int>(i % 4000)); };
    EXPECT_EQ(out(0), ringValue(kLast));
    EXPECT_EQ(out(3), ringValue(kLast + 3));
    EXPECT_EQ(out(4), ringValue(0));
    EXPECT_EQ(out(7), ringValue(3));
    // The stretch played at the end was refilled; the one at the start was refilled too.
    for (std::size_t i = kLast; i < kStreamRingBytes / 2; ++i) EXPECT_EQ(SampleAt(stream.header.data, i), -7000);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(SampleAt(stream.header.data, i), -7000);
    EXPECT_EQ(SampleAt(stream.header.data, 4), ringValue(4));
    EXPECT_EQ(stream.voice.readPosition, stream.header.data + 8);
    EXPECT_TRUE(stream.voice.isActive());
}

TEST_F(StreamSpanTest, EndedSourceLeavesWhenAFullRingOfSilenceIsWritten) {
    // The length keeps growing by the bytes played. The first pass adds 4, leaving it 4 short of a
    // full ring, and the voice stays. The second adds 28, which takes it 24 beyond, and the voice
    // leaves.
    stream.header.length = kStreamRingBytes - 8;  // the source ended earlier
    stream.voice.readPosition = stream.header.data;
    AppendVoice(mixer, stream.voice);
    SpanMix(mixer, 0, 4, ScalarMixKernels());
    EXPECT_TRUE(stream.voice.isActive());
    EXPECT_EQ(stream.header.length, kStreamRingBytes - 4);
    SpanMix(mixer, 4, 32, ScalarMixKernels());
    EXPECT_FALSE(stream.voice.isActive());
    EXPECT_EQ(mixer.head, nullptr);
    // The whole run of the pass was still played from the ring; the voice left at its end.
    EXPECT_EQ(stream.header.length, kStreamRingBytes + 24);
    // Output and ring were both entered at byte 0, so output sample i is ring sample i.
    for (std::size_t i = 2; i < 16; ++i) EXPECT_EQ(out(i), -2 * static_cast<int>(i)) << i;
}

}  // namespace
}  // namespace bm::sound
