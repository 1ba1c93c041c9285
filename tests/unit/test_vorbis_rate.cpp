/*
 * Encodes small Ogg Vorbis files and checks that VorbisFileRate reads their sample rate, or gives
 * nullopt for cut or altered bytes, and that RateEffect words the result of playing at another
 * rate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/formats/vorbis_rate.h"
#include "tests/support/ogg_vorbis_fixture.h"

namespace bm::sound {
namespace {

TEST(VorbisFileRate, ReadsTheRateTheIdentificationHeaderDeclares) {
    for (const long rate : {11025L, 22050L, 44100L, 48000L}) {
        const std::vector<std::uint8_t> file = test::EncodeOggVorbis(1, 2000, rate);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(VorbisFileRate(file.data(), static_cast<std::uint32_t>(file.size())), static_cast<std::uint32_t>(rate));
    }
}

// Each cut copy lies in a buffer of its own size, so the sanitizer sees any read past its end.
TEST(VorbisFileRate, FindsNothingInBytesThatEndOrDifferBeforeTheRate) {
    const std::vector<std::uint8_t> file = test::EncodeOggVorbis(2, 2000, 44100);
    // An Ogg page header has 27 bytes, and byte 26 counts the segment table entries that follow.
    // With one entry the 30-byte identification packet ends at 27 + 1 + 30 = 58, so sizes 0 to 57
    // must fail.
    const std::uint32_t identificationEnd = 27 + file[26] + 30;
    for (std::uint32_t size = 0; size < identificationEnd; ++size) {
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
        EXPECT_EQ(VorbisFileRate(cut.data(), size), std::nullopt) << size << " bytes";
    }
    for (const std::size_t damaged : {std::size_t{0}, std::size_t{28}, std::size_t{29}}) {
        std::vector<std::uint8_t> copy = file;
        copy[damaged] ^= 0x20;
        EXPECT_EQ(VorbisFileRate(copy.data(), static_cast<std::uint32_t>(copy.size())), std::nullopt) << damaged;
    }
}

TEST(VorbisFileRate, SaysHowAnotherRateSounds) {
    // The file's rate comes first: 44100 played at 22050 runs at half speed.
    EXPECT_EQ(RateEffect(44100, 22050), "slower and lower");
    EXPECT_EQ(RateEffect(11025, 22050), "faster and higher");
    EXPECT_EQ(RateEffect(22050, 22050), std::nullopt);
}

}  // namespace
}  // namespace bm::sound
