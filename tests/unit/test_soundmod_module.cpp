/*
 * Runs Python statements against the SoundMod script module and checks what they leave in the
 * sound engine. The main fixture mounts a few tiny module files, starts the sound and imports the
 * module; a test then executes script text and compares the returned string, the play list or the
 * samples in the stream's ring. To let the music run on, endsWithin calls the stream's refill
 * function itself. A second fixture leaves the sound unstarted and shows how the same calls behave
 * then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sound/mix_gain.h"
#include "sound/script/soundmod_module.h"
#include "tests/support/sound_script_fixture.h"
#include "tests/support/xm_fixture.h"

namespace bm::sound {
namespace {

using test::AsArchiveBytes;

class SoundModTest : public test::SoundModuleFixture {
protected:
    void SetUp() override {
        // The .it files hold a signature and plain text, so they can be found but not played.
        // "both" has a playable .xm beside such an .it, which makes the choice between the two
        // audible.
        mountFiles({{"tune.xm", AsArchiveBytes(test::MinimalXm(4))},
                    {"both.xm", AsArchiveBytes(test::MinimalXm())},
                    {"both.it", test::ToBytes("IMPM this is no module")},
                    {"broken.it", test::ToBytes("IMPM this is no module")},
                    {"halt.xm", AsArchiveBytes(test::MinimalXm(1, true))}});
        startSound();
        importModule("SoundMod", CreateSoundModModule(host.soundEngine, host.storage));
    }

    // The cast holds only because isStream() was asked first. A voice count other than one is
    // reported but does not stop the test; callers get null when nothing plays.
    StreamRecord* stream() {
        const auto voices = playList();
        EXPECT_EQ(voices.size(), 1u);
        if (voices.empty() || !voices.front()->owner->isStream()) return nullptr;
        return reinterpret_cast<StreamRecord*>(voices.front()->owner);
    }
    // This is a copy, so a ring taken earlier can be compared with a later one. Without a stream
    // it is empty, and Peak then gives 0.
    std::vector<std::int16_t> ring() {
        StreamRecord* record = stream();
        if (!record) return {};
        std::vector<std::int16_t> samples(kStreamRingBytes / 2);
        std::memcpy(samples.data(), record->header.data, kStreamRingBytes);
        return samples;
    }
    // Refills as the service thread would, `frames` frames at a time, until the module ends or
    // `seconds` of output have been made; true when it ended.
    bool endsWithin(double seconds, std::uint32_t frames = 4096) {
        StreamRecord* record = stream();
        if (!record) return false;
        // A frame is two 16-bit channels, hence 4 bytes.
        std::vector<std::uint8_t> out(frames * 4);
        // The count is in frames at 22050 a second, in whole refills: 0.3 s is 6615 frames, which
        // takes two refills of 4096.
        for (double made = 0; made < seconds * 22050; made += frames) {
            std::uint32_t count = frames * 4;
            if (!record->header.refill(out.data(), count, record->header.user)) return true;
            EXPECT_EQ(count, frames * 4);
        }
        return false;
    }
};

double Peak(const std::vector<std::int16_t>& samples) {
    double peak = 0;
    // Widening first lets -32768 count as 32768, which 16 bits cannot hold.
    for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<double>(sample)));
    return peak;
}

struct ScriptError {
    const char* statements;
    const char* error;
};

class SoundModErrorTest : public SoundModTest, public ::testing::WithParamInterface<ScriptError> {};

// A run without an error gives "None", so a case that raises nothing fails too.
TEST_P(SoundModErrorTest, RaisesTheDocumentedError) { EXPECT_EQ(script.exec(GetParam().statements), GetParam().error); }

// A missing file already fails in the constructor, while an unplayable one is accepted there and
// fails at Start. Orders outside 0 to 3 are refused with the same error, including 2**32 - 1,
// whose low 32 bits equal those of -1. The argument errors of Start name Open() in their text.
INSTANTIATE_TEST_SUITE_P(
    Errors, SoundModErrorTest,
    ::testing::Values(
        ScriptError{"SoundMod.ModType('missing')", "ValueError: can't open file \"missing\""},
        ScriptError{"SoundMod.ModType().Start()", "ValueError: can't start playing"},
        ScriptError{"m = SoundMod.ModType('broken')\nm.Start()", "ValueError: can't start playing"},
        ScriptError{"m = SoundMod.ModType('tune')\nm.Close()\nm.Start()", "ValueError: can't start playing"},
        // The tune has orders 0 to 3.
        ScriptError{"SoundMod.ModType('tune').Start(1, 1.0, 4)", "ValueError: can't start playing"},
        ScriptError{"SoundMod.ModType('tune').Start(1, 1.0, 9)", "ValueError: can't start playing"},
        ScriptError{"SoundMod.ModType('tune').Start(1, 1.0, -1)", "ValueError: can't start playing"},
        ScriptError{"SoundMod.ModType('tune').Start(1, 1.0, 2**32 - 1)", "ValueError: can't start playing"},
        ScriptError{"SoundMod.ModType('tune').Start(1, 1.0, -2**31)", "ValueError: can't start playing"},
        ScriptError{"SoundMod.ModType(1)", "TypeError: __init__() argument 1 must be str or bytes, not int"},
        ScriptError{"SoundMod.ModType().Open(None)", "TypeError: Open() argument 1 must be str or bytes, not NoneType"},
        ScriptError{"SoundMod.ModType().Start('x')", "TypeError: Open() argument 1 must be int, not str"},
        ScriptError{"SoundMod.ModType().Start(1, 'x')", "TypeError: Open() argument 2 must be float, not str"},
        ScriptError{"SoundMod.ModType().Start(1, 1.0, 0.5)", "TypeError: Open() argument 3 must be int, not float"}));

TEST_F(SoundModTest, OpenTellsWhetherAFileWasFound) {
    // Open answers False where the constructor would raise, and a name of 257 characters counts as
    // not found.
    EXPECT_EQ(script.eval("(SoundMod.ModType().Open('tune'), SoundMod.ModType().Open('missing'), "
                          "SoundMod.ModType().Open('a' * 257))"),
              "(True, False, False)");
}

TEST_F(SoundModTest, AnXmFileIsPreferredToAnItFileOfTheSameName) {
    // Had the .it been taken, Start would raise as it does for "broken".
    EXPECT_EQ(script.exec("m = SoundMod.ModType('both')\nm.Start()"), "None");
    EXPECT_GT(Peak(ring()), 1000);
}

TEST_F(SoundModTest, StartPlaysTheModuleAtTheMusicLevel) {
    // The level is set before Start, so the new voice has to pick it up as it is made.
    host.soundEngine.setVolumeLevel(VolTypeMus, 40);
    ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start()"), "None");
    StreamRecord* record = stream();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->header.isStereo());
    EXPECT_EQ(record->voice.leftGain, MixGainFromVolume(40));
    EXPECT_GT(Peak(ring()), 1000);
}

TEST_F(SoundModTest, ARenderVolumeOfAHalfHalvesTheOutput) {
    ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start(1, 1.0)"), "None");
    const double full = Peak(ring());
    // Without the Stop, Start would go on with the running module instead of beginning again, and
    // the two rings would not hold the same passage. The tolerance of 2 leaves room for rounding.
    ASSERT_EQ(script.exec("m.Stop()\nm.Start(1, 0.5)"), "None");
    EXPECT_NEAR(Peak(ring()), full / 2, 2);
}

TEST_F(SoundModTest, StopThenStartRestartsWhileStartAgainGoesOn) {
    ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start()"), "None");
    const auto first = ring();
    // These refills move the module on but write to endsWithin's own buffer, so the ring has to
    // change through the second Start.
    endsWithin(0.3);
    ASSERT_EQ(script.exec("m.Start()"), "None");
    EXPECT_NE(ring(), first);
    ASSERT_EQ(script.exec("m.Stop()"), "None");
    EXPECT_TRUE(playList().empty());
    ASSERT_EQ(script.exec("m.Start()"), "None");
    EXPECT_EQ(ring(), first);
}

TEST_F(SoundModTest, StartingAtALaterOrderPlaysFromThere) {
    // Order 3 is the last one Start accepts for this tune.
    ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start(1, 1.0, 3)"), "None");
    // The tune is four orders long: from order 3 it reaches its end, and loops, within 0.5 s.
    EXPECT_FALSE(endsWithin(2.0));
}

TEST_F(SoundModTest, SpeedZeroEndsTheModuleOnlyWithoutLoop) {
    // The first argument of Start chooses looping: with 0 the module's halt makes refill return
    // false, with 1 refills keep coming for the whole 5 s.
    ASSERT_EQ(script.exec("m = SoundMod.ModType('halt')\nm.Start(0)"), "None");
    EXPECT_TRUE(endsWithin(5.0));
    ASSERT_EQ(script.exec("m.Stop()\nm.Start(1)"), "None");
    EXPECT_FALSE(endsWithin(5.0));
}

TEST_F(SoundModTest, AModuleRunningPastItsLastOrderLoopsEitherWay) {
    ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start(0)"), "None");
    // Unlike the halt above, running off the order list does not end playback even with looping
    // off. Each refill must also come back full, so the jump to the start may not leave a short
    // block.
    EXPECT_FALSE(endsWithin(5.0, 1000));
}

TEST_F(SoundModTest, StopCloseAndDisposalGiveUpTheStream) {
    // Deleting the last reference and opening another file must free the stream just as Stop does.
    // The count of one before each ending shows that the previous round left nothing behind.
    for (const char* ending : {"m.Stop()", "m.Close()", "del m", "m.Open('both')"}) {
        ASSERT_EQ(script.exec("m = SoundMod.ModType('tune')\nm.Start()"), "None");
        EXPECT_EQ(playList().size(), 1u);
        ASSERT_EQ(script.exec(ending), "None");
        EXPECT_TRUE(playList().empty()) << ending;
    }
}

TEST_F(SoundModTest, SubclassesInitialiseThroughTheBase) {
    ASSERT_EQ(script.exec("class Music(SoundMod.ModType):\n"
                          "    def __init__(self):\n"
                          "        super().__init__('tune')\n"
                          "        self.note = 'x'\n"
                          "m = Music()\nm.Start()\n"),
              "None");
    EXPECT_EQ(playList().size(), 1u);
    // The object now refers to itself, so del does not bring its reference count to zero; the
    // stream goes when the garbage collector breaks the cycle.
    ASSERT_EQ(script.exec("m.cycle = m\ndel m"), "None");
    PyGC_Collect();
    EXPECT_TRUE(playList().empty());
}

class SoundModWithoutDriverTest : public test::SoundModuleFixture {
protected:
    void SetUp() override {
        mountFiles({});
        importModule("SoundMod", CreateSoundModModule(host.soundEngine, host.storage));
    }
};

TEST_F(SoundModWithoutDriverTest, OpenSucceedsAndStartDoesNothing) {
    // No files are mounted, yet neither name is refused: without started sound, the constructor
    // does not raise and Open reports success.
    EXPECT_EQ(script.eval("SoundMod.ModType('missing').Open('other')"), "True");
    EXPECT_EQ(script.exec("m = SoundMod.ModType('x')\nm.Start()\nm.Stop()\nm.Close()"), "None");
}

}  // namespace
}  // namespace bm::sound
