#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/formats/ogg_memory_decoder.h"
#include "tests/support/ogg_vorbis_fixture.h"

namespace bm::sound {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Everything the decoder gives for the bytes, read `room` bytes at a time. The loop is bounded
// so that a decoder that never ends fails the test instead of hanging it.
Bytes DecodeAll(const std::uint8_t* data, std::size_t size, std::uint32_t room, int* channels = nullptr) {
    OggMemoryDecoder decoder;
    const int opened = decoder.open(data, static_cast<std::uint32_t>(size));
    if (channels) *channels = opened;
    Bytes pcm;
    std::vector<std::uint8_t> chunk(room);
    for (int reads = 0; reads < 1'000'000; ++reads) {
        const std::uint32_t got = decoder.read(chunk.data(), room);
        EXPECT_LE(got, room);
        if (got == 0) return pcm;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + got);
    }
    ADD_FAILURE() << "the decoder did not end";
    return pcm;
}

Bytes DecodeAll(const Bytes& file, std::uint32_t room = 65536, int* channels = nullptr) {
    return DecodeAll(file.data(), file.size(), room, channels);
}

std::int16_t SampleAt(const Bytes& pcm, std::size_t index) {
    std::int16_t value;
    std::memcpy(&value, pcm.data() + 2 * index, 2);
    return value;
}

int PeakOf(const Bytes& pcm, int channels, int channel) {
    int peak = 0;
    for (std::size_t i = channel; i < pcm.size() / 2; i += channels) peak = std::max(peak, std::abs(SampleAt(pcm, i)));
    return peak;
}

struct ChannelCase {
    int channels;
    int frames;
};

class OggDecodeTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(OggDecodeTest, DecodesEveryFrameOfTheToneAtItsLevel) {
    const auto [channels, frames] = GetParam();
    const Bytes file = bm::test::EncodeOggVorbis(channels, frames);
    ASSERT_FALSE(file.empty());
    int opened = 0;
    const Bytes pcm = DecodeAll(file, 65536, &opened);
    EXPECT_EQ(opened, channels);
    EXPECT_EQ(pcm.size(), static_cast<std::size_t>(frames) * 2 * channels);
    // The tone's amplitude is 0.5, so its peak is near 16,383 after scaling.
    for (int channel = 0; channel < channels; ++channel) {
        EXPECT_NEAR(PeakOf(pcm, channels, channel), 16383, 2500) << "channel " << channel;
    }
}

TEST_P(OggDecodeTest, SmallAndOddReadsGiveTheSameBytesInWholeFrames) {
    const auto [channels, frames] = GetParam();
    const Bytes file = bm::test::EncodeOggVorbis(channels, frames);
    const Bytes whole = DecodeAll(file);
    for (std::uint32_t room : {7u, 64u, 1001u, 4096u}) {
        const Bytes pieces = DecodeAll(file, room);
        EXPECT_EQ(pieces, whole) << "room " << room;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, OggDecodeTest, ::testing::Values(ChannelCase{1, 5000}, ChannelCase{2, 3000}));

TEST(OggDecoder, StereoChannelsAreInterleavedLeftThenRight) {
    // The right channel's tone is twice the left's pitch: their early samples differ in a known way.
    const Bytes pcm = DecodeAll(bm::test::EncodeOggVorbis(2, 4000));
    ASSERT_GE(pcm.size(), 4u * 100);
    // Near the start sin(0.05 n) rises half as fast as sin(0.1 n).
    const int left = SampleAt(pcm, 2 * 20);
    const int right = SampleAt(pcm, 2 * 20 + 1);
    EXPECT_NEAR(left, 0.5 * std::sin(1.0) * 32767, 1500);
    EXPECT_NEAR(right, 0.5 * std::sin(2.0) * 32767, 1500);
}

TEST(OggDecoder, RoomSmallerThanAFrameGivesNothing) {
    const Bytes file = bm::test::EncodeOggVorbis(2, 1000);
    OggMemoryDecoder decoder;
    ASSERT_EQ(decoder.open(file.data(), static_cast<std::uint32_t>(file.size())), 2);
    std::uint8_t room[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_EQ(decoder.read(room, 3), 0u);
    EXPECT_EQ(room[0], 0xAA);
}

TEST(OggDecoder, ReopeningStartsOverAndClosingTwiceIsHarmless) {
    const Bytes file = bm::test::EncodeOggVorbis(1, 3000);
    const Bytes whole = DecodeAll(file);
    OggMemoryDecoder decoder;
    std::vector<std::uint8_t> first(whole.size());
    ASSERT_EQ(decoder.open(file.data(), static_cast<std::uint32_t>(file.size())), 1);
    EXPECT_EQ(decoder.read(first.data(), 1000), 1000u);
    decoder.close();
    decoder.close();
    EXPECT_FALSE(decoder.isOpen());
    EXPECT_EQ(decoder.read(first.data(), 1000), 0u);
    ASSERT_EQ(decoder.open(file.data(), static_cast<std::uint32_t>(file.size())), 1);
    EXPECT_EQ(decoder.read(first.data(), static_cast<std::uint32_t>(first.size())), whole.size());
    EXPECT_EQ(first, whole);
}

TEST(OggDecoder, BytesThatAreNoOggFileOpenWithNoChannelsAndReadNothing) {
    const Bytes text(9000, 'x');
    for (std::size_t size : {std::size_t{0}, std::size_t{27}, text.size()}) {
        int channels = -1;
        EXPECT_TRUE(DecodeAll(text.data(), size, 4096, &channels).empty());
        EXPECT_EQ(channels, 0);
    }
}

// Every prefix of a file: the header loop must give up when the bytes end, and the samples of a
// cut file are never more than the whole file's.
TEST(OggDecoder, TruncatedAtEveryLengthEndsWithoutReadingPastTheBytes) {
    const Bytes file = bm::test::EncodeOggVorbis(2, 2000);
    const Bytes whole = DecodeAll(file);
    std::size_t headerEnd = 0;
    for (std::size_t size = 0; size <= file.size(); ++size) {
        // An exact-size copy, so that AddressSanitizer sees any read beyond the cut.
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        int channels = 0;
        const Bytes pcm = DecodeAll(cut.data(), cut.size(), 8192, &channels);
        ASSERT_LE(pcm.size(), whole.size()) << "size " << size;
        if (channels == 0) {
            EXPECT_TRUE(pcm.empty());
            headerEnd = size + 1;
        } else {
            EXPECT_EQ(channels, 2);
        }
    }
    EXPECT_GT(headerEnd, 0u);
    EXPECT_LT(headerEnd, file.size());
}

TEST(OggDecoder, CorruptedBytesNeverHangOrReadOutside) {
    const Bytes file = bm::test::EncodeOggVorbis(1, 3000);
    std::uint32_t seed = 12345;
    for (std::size_t position = 0; position < file.size(); position += 3) {
        Bytes damaged = file;
        seed = seed * 1103515245u + 12345u;
        damaged[position] ^= static_cast<std::uint8_t>((seed >> 16) | 1u);
        // Whatever the damage, the reads end (DecodeAll fails otherwise) in whole samples.
        EXPECT_EQ(DecodeAll(damaged, 4096).size() % 2, 0u) << "position " << position;
    }
}

}  // namespace
}  // namespace bm::sound
