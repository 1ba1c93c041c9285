// The module loader's guards against headers that DUMB would take as given: a tempo of 0 in its
// 8-bit copy is a division fault, declared sample sizes are allocated before they are read, and
// a compressed stereo IT sample ends the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/formats/it_pattern_effects.h"
#include "sound/formats/tracker_renderer.h"
#include "sound/formats/tracker_header_guard.h"
#include "tests/support/it_fixture.h"
#include "tests/support/xm_fixture.h"

namespace bm::sound {
namespace {

constexpr std::size_t kXmTempoOffset = 78;  // the header's default BPM, 16 bits

struct TempoCase {
    int tempo;
    bool loads;
};

// Loads the module and, when it loads, renders a little of it.
void ExpectLoads(const std::vector<std::uint8_t>& file, bool isXm, bool loads) {
    ModulePlayer player{};
    player.module = LoadModule(file.data(), static_cast<std::uint32_t>(file.size()), isXm);
    EXPECT_EQ(player.module != nullptr, loads);
    if (player.module) {
        // What loads also renders: a block of the square wave.
        player.renderVolume = 1.0f;
        player.renderDelta = 65536.0f / 22050.0f;
        player.loops = 1;
        ASSERT_TRUE(StartRenderer(player, 0));
        ASSERT_TRUE(EnsureRenderBlock(player));
        std::vector<std::uint8_t> out(400);
        std::uint32_t count = static_cast<std::uint32_t>(out.size());
        EXPECT_TRUE(RefillFromModule(out.data(), count, &player));
        EXPECT_EQ(count, out.size());
        EndRenderer(player);
        DestroyRenderBlock(player);
        UnloadModule(player);
    }
}

void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class ModuleTempoTest : public testing::TestWithParam<TempoCase> {};

TEST_P(ModuleTempoTest, OnlyTemposTheRendererCanDivideByLoad) {
    std::vector<std::uint8_t> xm = test::MinimalXm();
    xm[kXmTempoOffset] = static_cast<std::uint8_t>(GetParam().tempo & 0xFF);
    xm[kXmTempoOffset + 1] = static_cast<std::uint8_t>(GetParam().tempo >> 8);
    ExpectLoads(xm, true, GetParam().loads);
    if (GetParam().tempo < 256) {
        std::vector<std::uint8_t> it = test::MinimalIt();
        it[test::kItTempoAt] = static_cast<std::uint8_t>(GetParam().tempo);
        ExpectLoads(it, false, GetParam().loads);
    }
}

INSTANTIATE_TEST_SUITE_P(Tempos, ModuleTempoTest,
                         testing::Values(TempoCase{0, false}, TempoCase{256, false}, TempoCase{512, false},
                                         TempoCase{1, true}, TempoCase{125, true}, TempoCase{255, true}),
                         [](const testing::TestParamInfo<TempoCase>& info) {
                             return "Tempo" + std::to_string(info.param.tempo);
                         });

// The XM's one sample header follows its instrument header (263 bytes) after its pattern.
constexpr std::size_t kXmSampleLengthAt = 60 + 276 + 9 + 10 + 263;

struct HeaderCase {
    const char* name;
    bool isXm;
    std::uint32_t flags;   // IT sample flags; ignored for XM
    std::uint32_t length;  // declared length: bytes (XM) or samples (IT)
    bool fits;
};

class HeaderGuardTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderGuardTest, HeadersThatWouldHurtDumbDoNotLoad) {
    const HeaderCase& c = GetParam();
    std::vector<std::uint8_t> file = c.isXm ? test::MinimalXm() : test::MinimalIt();
    if (c.isXm) {
        Put32(file, kXmSampleLengthAt, c.length);
    } else {
        file[test::kItSampleFlagsAt] = static_cast<std::uint8_t>(c.flags);
        Put32(file, test::kItSampleLengthAt, c.length);
    }
    EXPECT_EQ(HeadersAreSafeForDumb(file.data(), static_cast<std::uint32_t>(file.size()), c.isXm), c.fits);
    if (!c.fits) ExpectLoads(file, c.isXm, false);
}

// The IT seed's file is 358 bytes; the XM's 690.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderGuardTest,
    testing::Values(HeaderCase{"XmAsMade", true, 0, 32, true},
                    HeaderCase{"XmWholeFile", true, 0, 690, true},
                    HeaderCase{"XmPastTheFile", true, 0, 691, false},
                    HeaderCase{"XmGigabytes", true, 0, 0x7FFFFFFF, false},
                    HeaderCase{"ItAsMade", false, 0x11, 32, true},
                    HeaderCase{"ItGigabytes", false, 0x11, 0x40FFFFFF, false},
                    HeaderCase{"ItSixteenBitStereo", false, 0x17, 358 / 4 + 1, false},
                    HeaderCase{"ItWithoutData", false, 0x10, 0x40FFFFFF, true},
                    HeaderCase{"ItCompressedAtBest", false, 0x19, 16 * 358, true},
                    HeaderCase{"ItCompressedBeyond", false, 0x19, 16 * 358 + 16, false},
                    HeaderCase{"ItStereo", false, 0x15, 8, true},
                    HeaderCase{"ItCompressedStereo", false, 0x1D, 8, false},
                    HeaderCase{"ItCompressedStereoWithoutData", false, 0x1C, 8, true}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// A sample's C5 speed sets how far its voice steps each output frame. DUMB divides by that step
// in whole 65,536ths, so a speed of 0 or 1 is a division fault and one near 2^31 overflows it;
// such voices play held (or at the fastest step) instead, and the module renders.
class SampleSpeedTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SampleSpeedTest, ModulesRenderWhateverTheirSampleSpeed) {
    std::vector<std::uint8_t> it = test::MinimalIt();
    Put32(it, test::kItSampleSpeedAt, GetParam());
    ExpectLoads(it, false, true);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SampleSpeedTest,
                         testing::Values(0u, 1u, 8363u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "Speed" + std::to_string(info.param);
                         });

// The XM reader reads an instrument's head, then moves to the head's start plus its declared
// size, backwards when the size is smaller. With a size of 1 it takes the sample length from
// the size's last three bytes and the name's first: 0x73000000 for "square".
TEST(HeaderGuard, XmSampleHeadersAreFoundWhereTheReaderLooks) {
    std::vector<std::uint8_t> xm = test::MinimalXm();
    const std::size_t instrumentAt = kXmSampleLengthAt - 263;
    ASSERT_EQ(xm[instrumentAt + 4], 's');
    Put32(xm, instrumentAt, 1);
    EXPECT_FALSE(HeadersAreSafeForDumb(xm.data(), static_cast<std::uint32_t>(xm.size()), true));
    ExpectLoads(xm, true, false);
}

TEST(HeaderGuard, FilesTooShortForTheirHeadersAreLeftToTheReader) {
    const std::vector<std::uint8_t> xm = test::MinimalXm();
    const std::vector<std::uint8_t> it = test::MinimalIt();
    for (std::uint32_t size = 0; size <= xm.size(); ++size) EXPECT_TRUE(HeadersAreSafeForDumb(xm.data(), size, true));
    for (std::uint32_t size = 0; size <= it.size(); ++size) EXPECT_TRUE(HeadersAreSafeForDumb(it.data(), size, false));
}

struct EffectCase {
    const char* name;
    std::vector<std::uint8_t> firstRow;
    bool loads;
};

void PrintTo(const EffectCase& c, std::ostream* out) { *out << c.name; }

class ItEffectTest : public testing::TestWithParam<EffectCase> {};

// Effect numbers past Z are DUMB's own XM effects; its XM key-off (32) on a module in sample mode
// read an instrument list that does not exist and faulted as the first block rendered.
TEST_P(ItEffectTest, OnlyImpulseTrackerEffectsLoad) {
    const std::vector<std::uint8_t> it = test::MinimalIt(GetParam().firstRow);
    EXPECT_EQ(ItEffectsAreSafeForDumb(it.data(), static_cast<std::uint32_t>(it.size())), GetParam().loads);
    ExpectLoads(it, false, GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ItEffectTest,
    testing::Values(EffectCase{"SetSpeedA", {0x81, 0x0B, 60, 1, 1, 3}, true},
                    EffectCase{"MidiMacroZ", {0x81, 0x0B, 60, 1, 26, 0}, true},
                    EffectCase{"XmPortamento27", {0x81, 0x0B, 60, 1, 27, 4}, false},
                    EffectCase{"XmKeyOffNow", {0x81, 0x0B, 60, 1, 32, 0}, false},
                    EffectCase{"XmKeyOffLater", {0x81, 0x0B, 60, 1, 32, 2}, false},
                    EffectCase{"XmEnvelopePosition", {0x81, 0x0B, 60, 1, 33, 0}, false},
                    EffectCase{"NoSuchEffect", {0x81, 0x08, 255, 0}, false},
                    // The second cell on the channel reuses the first's mask, so its bytes are
                    // a note, a sample and an effect.
                    EffectCase{"KeptMaskStillReadsTheEffect", {0x81, 0x0B, 60, 1, 1, 3, 0, 0x01, 60, 1, 32, 0}, false},
                    // Another channel's mask is its own: the same bytes are a note on channel 2.
                    EffectCase{"MasksArePerChannel", {0x81, 0x0B, 60, 1, 1, 3, 0x82, 0x01, 32}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItEffects, ACellPastItsPatternsDataDoesNotLoad) {
    std::vector<std::uint8_t> it = test::MinimalIt({0x81, 0x0B, 60, 1, 1, 3});
    for (const std::uint8_t dataBytes : {5, 4, 1}) {
        it[test::kItPatternAt] = dataBytes;
        it[test::kItPatternAt + 1] = 0;
        EXPECT_FALSE(ItEffectsAreSafeForDumb(it.data(), static_cast<std::uint32_t>(it.size()))) << int{dataBytes};
    }
    it[test::kItPatternAt] = 6;
    EXPECT_TRUE(ItEffectsAreSafeForDumb(it.data(), static_cast<std::uint32_t>(it.size())));
    // A pattern whose data runs past the file's end fails the reader as well.
    const std::uint32_t truncated = static_cast<std::uint32_t>(test::kItPatternAt + 10);
    EXPECT_FALSE(ItEffectsAreSafeForDumb(test::MinimalIt().data(), truncated));
}

// DUMB's reader writes notes for its author to standard error when a header's embedded-MIDI flags
// disagree; a player never sees them.
TEST(TrackerLoader, DumbsNotesNeverReachStandardError) {
    std::vector<std::uint8_t> it = test::MinimalIt();
    it[test::kItFlagsAt] |= 0x80;
    testing::internal::CaptureStderr();
    ExpectLoads(it, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace bm::sound
