/*
 * Checks the mixing kernels against two reference formulas written here, one for scalar frames and
 * one for vector lanes, because the two forms round and clip differently. A test fills source and
 * output buffers, sets a voice's gains, runs one kernel and compares each output sample with the
 * formula that applies at its address. Output is 16-bit stereo, 4 bytes a frame, whether the
 * source is mono or stereo. Further tests pin single worked values, the choice of kernels for the
 * processor and the conversion from volume to gain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sound/cpu_features.h"
#include "sound/mix_gain.h"
#include "sound/mix_kernels.h"

namespace bm::sound {
namespace {

// Reference arithmetic, written out independently of the kernels.
std::int16_t ScalarReference(bool add, std::int16_t out, std::int16_t sample, std::uint16_t gain) {
    // The largest product, -32768 * 65535, still fits in 32 bits. The shift rounds towards minus
    // infinity, so at full gain 1000 becomes 999 while -1000 stays -1000.
    const std::int32_t scaled = (sample * static_cast<std::int32_t>(gain)) >> 16;
    if (!add) return static_cast<std::int16_t>(scaled);
    const std::int32_t sum = out + scaled;
    // The limits are deliberately uneven: a sum of 32757 is kept, but 32758 already jumps to
    // 32767. The bottom mirrors this and stops at -32767, so an add never yields -32768.
    if (sum > 32757) return 32767;
    if (sum < -32757) return -32767;
    return static_cast<std::int16_t>(sum);
}

// One lane of the classic vector step: high half of a signed 16 x 16 product with the halved
// gain, shifted left by one, stored or added with saturation.
std::int16_t VectorReference(bool add, std::int16_t out, std::int16_t sample, std::uint16_t gain) {
    // Halving brings a gain of up to 65535 down to 32767, which fits a signed lane. The doubling
    // below restores the scale but leaves the lowest bit 0: 1000 * 32767 >> 16 is 499, giving 998.
    const auto half = static_cast<std::int16_t>(gain >> 1);
    const std::int32_t high = (static_cast<std::int32_t>(sample) * half) >> 16;
    // The high half lies between -16384 and 16383, so doubling it cannot overflow 16 bits.
    const auto doubled = static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 1));
    if (!add) return doubled;
    const std::int32_t sum = out + doubled;
    // Unlike the scalar formula, this saturates at the true 16-bit ends, so -32768 can occur and
    // 32758 passes unchanged.
    return static_cast<std::int16_t>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
}

struct KernelKind {
    bool add;
    bool stereo;
};

// Maps the two flags to one of the four kernels in a set, so the same parameterised test can run
// on either the scalar or the vector set.
MixKernel Pick(const MixKernelSet& set, KernelKind kind) {
    if (kind.stereo) return kind.add ? set.addStereo : set.storeStereo;
    return kind.add ? set.addMono : set.storeMono;
}

VoiceSlot VoiceWithGains(std::uint16_t left, std::uint16_t right) {
    VoiceSlot voice;
    SetVoiceGains(voice, left, right);
    return voice;
}

// A buffer whose output starts `offset` bytes past a 16-byte boundary.
struct AlignedOutput {
    // The 32 spare bytes cover up to 15 bytes of alignment padding plus an offset of up to 12. The
    // start pointer refers into this storage, so a copied AlignedOutput would still point at the
    // original's buffer.
    std::vector<std::uint8_t> storage;
    std::uint8_t* start;
    AlignedOutput(std::size_t bytes, std::size_t offset) : storage(bytes + 32) {
        const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        // The outer remainder turns a padding of 16 into 0 when the storage is already aligned.
        start = storage.data() + (16 - address % 16) % 16 + offset;
    }
};

// Reads the sample at a 16-bit index, not a byte offset. Copying through memcpy avoids any
// alignment or aliasing assumption about the byte buffer.
std::int16_t At(const std::uint8_t* bytes, std::size_t index) {
    std::int16_t value;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

struct KernelCase {
    KernelKind kind;
    std::size_t outputOffset;  // bytes past a 16-byte boundary: 0, 4, 8 or 12
    std::size_t sourceOffset;  // bytes past an 8-byte boundary
};

class VectorKernelTest : public ::testing::TestWithParam<KernelCase> {};

// The vector form must give the vector arithmetic exactly on the aligned middle of each run and
// the scalar arithmetic on the frames before and after it.
TEST_P(VectorKernelTest, MatchesTheDescribedArithmeticFrameByFrame) {
    const MixKernelSet* vector = VectorMixKernels();
    if (!vector) GTEST_SKIP() << "no vector form in this build";
    const KernelCase param = GetParam();
    // A vector step writes 8 output bytes (two frames) for stereo and 16 bytes (four frames) for
    // mono. The source offset plays no part in where the vector steps begin.
    const std::uintptr_t step = param.kind.stereo ? 8 : 16;
    const std::size_t sourceSamplesPerFrame = param.kind.stereo ? 2 : 1;
    // The seed is fixed per pair of offsets, so a failing case repeats with the same data. Store
    // and add, mono and stereo share the seed for equal offsets.
    std::mt19937 random(1234 + static_cast<unsigned>(param.outputOffset * 7 + param.sourceOffset));
    std::uniform_int_distribution<int> anySample(-32768, 32767);
    std::uniform_int_distribution<int> anyGain(0, 65535);
    // Lengths from 0 to 64 cover an empty run, runs too short for one vector step and runs with
    // scalar frames at both ends.
    for (std::size_t frames = 0; frames <= 64; ++frames) {
        AlignedOutput out(frames * 4, param.outputOffset);
        std::vector<std::uint8_t> sourceStorage(frames * 4 + 16);
        std::uint8_t* source = sourceStorage.data() + param.sourceOffset;
        for (std::size_t i = 0; i < frames * sourceSamplesPerFrame; ++i) {
            const auto sample = static_cast<std::int16_t>(anySample(random));
            std::memcpy(source + i * 2, &sample, 2);
        }
        for (std::size_t i = 0; i < frames * 2; ++i) {
            const auto sample = static_cast<std::int16_t>(anySample(random));
            std::memcpy(out.start + i * 2, &sample, 2);
        }
        // The kernel overwrites its output, and the add formula needs the old samples, so they are
        // saved first.
        const std::vector<std::uint8_t> before(out.start, out.start + frames * 4);
        // Every fifth length, starting with 0, uses full left gain, so the upper limit is
        // exercised without relying on the random draw.
        const auto gainLeft = static_cast<std::uint16_t>(frames % 5 == 0 ? 65535 : anyGain(random));
        const auto gainRight = static_cast<std::uint16_t>(anyGain(random));
        const VoiceSlot voice = VoiceWithGains(gainLeft, gainRight);
        Pick(*vector, param.kind)(out.start, source, frames, voice);

        const auto base = reinterpret_cast<std::uintptr_t>(out.start);
        // The start is rounded up and the end down to a whole step. For mono at offset 12 with 8
        // frames, the bytes run from 12 to 44 and the middle from 16 to 32: frames 1 to 4 are
        // vector, frame 0 and frames 5 to 7 scalar.
        const std::uintptr_t middle = (base + step - 1) / step * step;
        const std::uintptr_t middleEnd = (base + frames * 4) / step * step;
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const std::uintptr_t address = base + frame * 4;
            const bool inVectorPart = middle < middleEnd && address >= middle && address < middleEnd;
            for (std::size_t channel = 0; channel < 2; ++channel) {
                // A mono source has one sample per frame, which feeds both channels, each with its
                // own gain.
                const std::size_t sampleIndex = param.kind.stereo ? frame * 2 + channel : frame;
                const std::int16_t sample = At(source, sampleIndex);
                const std::uint16_t gain = channel == 0 ? gainLeft : gainRight;
                const std::int16_t old = At(before.data(), frame * 2 + channel);
                const std::int16_t expected = inVectorPart ? VectorReference(param.kind.add, old, sample, gain)
                                                           : ScalarReference(param.kind.add, old, sample, gain);
                ASSERT_EQ(At(out.start, frame * 2 + channel), expected)
                    << "frames " << frames << " frame " << frame << " channel " << channel
                    << (inVectorPart ? " (vector part)" : " (scalar part)");
            }
        }
    }
}

// Builds the full cross product, 2 * 2 * 4 * 4 = 64 cases, so each kernel meets each pairing of
// output and source offset.
std::vector<KernelCase> AllKernelCases() {
    std::vector<KernelCase> cases;
    for (bool add : {false, true}) {
        for (bool stereo : {false, true}) {
            for (std::size_t outputOffset : {0u, 4u, 8u, 12u}) {
                for (std::size_t sourceOffset : {0u, 2u, 4u, 6u}) {
                    cases.push_back({{add, stereo}, outputOffset, sourceOffset});
                }
            }
        }
    }
    return cases;
}

// GoogleTest needs unique names made of letters, digits and underscores. Including both flags and
// both offsets gives that, as in AddStereoOut12Src6.
std::string KernelCaseName(const ::testing::TestParamInfo<KernelCase>& info) {
    const KernelCase& c = info.param;
    return std::string(c.kind.add ? "Add" : "Store") + (c.kind.stereo ? "Stereo" : "Mono") + "Out" +
           std::to_string(c.outputOffset) + "Src" + std::to_string(c.sourceOffset);
}

INSTANTIATE_TEST_SUITE_P(AllKernels, VectorKernelTest, ::testing::ValuesIn(AllKernelCases()), KernelCaseName);

class ScalarKernelTest : public ::testing::TestWithParam<KernelKind> {};

TEST_P(ScalarKernelTest, EveryFrameFollowsTheScalarArithmetic) {
    const KernelKind kind = GetParam();
    std::mt19937 random(99);
    std::uniform_int_distribution<int> anySample(-32768, 32767);
    constexpr std::size_t kFrames = 37;
    std::vector<std::uint8_t> source(kFrames * 4), out(kFrames * 4);
    // Both buffers are filled with two samples per frame even for mono, which then reads only the
    // first half of the source.
    for (std::size_t i = 0; i < kFrames * 2; ++i) {
        const auto sample = static_cast<std::int16_t>(anySample(random));
        std::memcpy(source.data() + i * 2, &sample, 2);
        const auto old = static_cast<std::int16_t>(anySample(random));
        std::memcpy(out.data() + i * 2, &old, 2);
    }
    const std::vector<std::uint8_t> before = out;
    // The gains differ, so swapped channels would show, and both exceed 32767, so a gain read as
    // signed would show too.
    const VoiceSlot voice = VoiceWithGains(40000, 65535);
    Pick(ScalarMixKernels(), kind)(out.data(), source.data(), kFrames, voice);
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const std::int16_t sample = At(source.data(), kind.stereo ? frame * 2 + channel : frame);
            const std::uint16_t gain = channel == 0 ? 40000 : 65535;
            EXPECT_EQ(At(out.data(), frame * 2 + channel),
                      ScalarReference(kind.add, At(before.data(), frame * 2 + channel), sample, gain));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, ScalarKernelTest,
                         ::testing::Values(KernelKind{false, true}, KernelKind{true, true}, KernelKind{false, false},
                                           KernelKind{true, false}));

// One stereo frame through a kernel: (left, right) out of (left, right) in.
std::pair<std::int16_t, std::int16_t> MixFrame(MixKernel kernel, std::int16_t outLeft, std::int16_t outRight,
                                               std::int16_t sourceLeft, std::int16_t sourceRight,
                                               std::uint16_t gain) {
    // One frame is 4 bytes, shorter than the 8-byte stereo vector step, so this helper suits the
    // scalar arithmetic only.
    alignas(16) std::int16_t out[2] = {outLeft, outRight};
    alignas(16) std::int16_t source[2] = {sourceLeft, sourceRight};
    const VoiceSlot voice = VoiceWithGains(gain, gain);
    kernel(reinterpret_cast<std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(source), 1, voice);
    return {out[0], out[1]};
}

TEST(MixArithmetic, FullGainIsJustBelowUnity) {
    EXPECT_EQ(MixFrame(ScalarMixKernels().storeStereo, 0, 0, 1000, -1000, 65535),
              std::make_pair(std::int16_t{999}, std::int16_t{-1000}));
}

TEST(MixArithmetic, VectorFullGainLosesTheLowestBit) {
    const MixKernelSet* vector = VectorMixKernels();
    if (!vector) GTEST_SKIP() << "no vector form in this build";
    // Two aligned stereo frames so that both go through the vector step.
    alignas(16) std::int16_t out[4] = {};
    alignas(16) const std::int16_t source[4] = {1000, -1000, 1000, -1000};
    const VoiceSlot voice = VoiceWithGains(65535, 65535);
    vector->storeStereo(reinterpret_cast<std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(source), 2,
                        voice);
    // The halved gain gives 499 and -500 before doubling, hence 998 and -1000, where the scalar
    // kernel gives 999 and -1000.
    EXPECT_EQ(out[0], 998);
    EXPECT_EQ(out[1], -1000);
    EXPECT_EQ(out[2], 998);
    EXPECT_EQ(out[3], -1000);
}

TEST(MixArithmetic, TwoLoudVoicesClipAtTheTop) {
    const MixKernelSet& scalar = ScalarMixKernels();
    const auto first = MixFrame(scalar.storeStereo, 0, 0, 20000, 20000, 65535);
    EXPECT_EQ(first.first, 19999);
    // 19999 + 19999 is 39998, well past the upper switching point, so the result is the limit
    // itself.
    const auto both = MixFrame(scalar.addStereo, first.first, first.second, 20000, 20000, 65535);
    EXPECT_EQ(both, std::make_pair(std::int16_t{32767}, std::int16_t{32767}));
}

struct ClipCase {
    std::int16_t before;
    std::int16_t after;
};

class ClipLimitTest : public ::testing::TestWithParam<ClipCase> {};

// With gain 0 an add leaves the sum equal to what was there, which shows the clip limits alone.
TEST_P(ClipLimitTest, AddClipsAtTheSwitchingPoints) {
    const ClipCase c = GetParam();
    const auto result = MixFrame(ScalarMixKernels().addStereo, c.before, c.before, 123, 123, 0);
    EXPECT_EQ(result.first, c.after);
    EXPECT_EQ(result.second, c.after);
}

INSTANTIATE_TEST_SUITE_P(Limits, ClipLimitTest,
                         ::testing::Values(ClipCase{32757, 32757}, ClipCase{32758, 32767}, ClipCase{-32757, -32757},
                                           ClipCase{-32758, -32767}, ClipCase{-32768, -32767},
                                           ClipCase{32767, 32767}));

TEST(MixArithmetic, MonoVoiceWithRightGainZeroSoundsLeftOnly) {
    for (const MixKernelSet* set : {&ScalarMixKernels(), VectorMixKernels()}) {
        if (!set) continue;
        alignas(16) std::int16_t out[16 * 2];
        std::fill(std::begin(out), std::end(out), std::int16_t{77});
        alignas(16) std::int16_t source[16];
        for (int i = 0; i < 16; ++i) source[i] = static_cast<std::int16_t>(1000 * (i + 1));
        const VoiceSlot voice = VoiceWithGains(65535, 0);
        // The run starts 4 bytes past a 16-byte boundary, so with the vector set frames 1 to 3 are
        // scalar and frames 4 to 15 go through vector steps. Both paths must honour the zero right
        // gain and store 0 over the old 77.
        set->storeMono(reinterpret_cast<std::uint8_t*>(out + 2), reinterpret_cast<const std::uint8_t*>(source), 15,
                       voice);
        for (int frame = 1; frame < 16; ++frame) {
            EXPECT_NE(out[frame * 2], 0) << frame;
            EXPECT_EQ(out[frame * 2 + 1], 0) << frame;
        }
        EXPECT_EQ(out[0], 77);  // nothing before the run is touched
    }
}

TEST(CpuFeatures, ChooseTheKernels) {
#if defined(__x86_64__)
    // Every x86-64 processor has both.
    EXPECT_TRUE(CpuFeatures().mmx);
    EXPECT_TRUE(CpuFeatures().sse);
    // Compares addresses: the choice must return the very same kernel table, not an equal copy.
    EXPECT_EQ(&ChosenMixKernels(), VectorMixKernels());
#else
    EXPECT_EQ(VectorMixKernels(), nullptr);
    EXPECT_EQ(&ChosenMixKernels(), &ScalarMixKernels());
#endif
}

struct GainCase {
    SoundVolume level;
    MixGain gain;
};

class MixGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixGainTest, LevelScalesToSixteenBits) { EXPECT_EQ(MixGainFromVolume(GetParam().level), GetParam().gain); }

// The gain is level * 65535 / 128 rounded down, so 64 gives 32767 and 1 gives 511. Levels outside
// 0 to 128 are clamped first, as 200 and -5 show.
INSTANTIATE_TEST_SUITE_P(Levels, MixGainTest,
                         ::testing::Values(GainCase{128, 65535}, GainCase{64, 32767}, GainCase{1, 511}, GainCase{0, 0},
                                           GainCase{200, 65535}, GainCase{-5, 0}));

TEST(MixGain, VectorGainsHoldHalves) {
    const VoiceSlot voice = VoiceWithGains(65535, 511);
    EXPECT_EQ(voice.leftGain, 65535);
    EXPECT_EQ(voice.rightGain, 511);
    // The four lanes repeat left, right, left, right, one pair for each of two stereo frames. Each
    // is the gain shifted right by one, so 511 becomes 255.
    EXPECT_EQ(voice.vectorGains[0], 32767);
    EXPECT_EQ(voice.vectorGains[1], 255);
    EXPECT_EQ(voice.vectorGains[2], 32767);
    EXPECT_EQ(voice.vectorGains[3], 255);
}

}  // namespace
}  // namespace bm::sound
