/*
 * Runs script snippets against the sound module and checks what they leave in the engine: the
 * voices in the play list, their gains and the bytes in the settings. A fixture mounts named
 * files, starts the sound where a driver is wanted, and imports the module last. A snippet that
 * raises nothing gives None, after which the test looks at playList. The Ogg files are encoded in
 * memory, and Decoded turns them back into the PCM to compare with. Tests set the window's frame
 * clock themselves, and voice reuse is judged by it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/settings_layout.h"
#include "sound/script/dsound_module.h"
#include "sound/mix_gain.h"
#include "sound/formats/ogg_memory_decoder.h"
#include "sound/formats/ogg_whole_file.h"
#include "tests/support/ogg_vorbis_fixture.h"
#include "tests/support/sound_script_fixture.h"

namespace bm::sound {
namespace {

using bm::test::AsArchiveBytes;

// Encoded on first use and kept, so later calls return the same bytes.
const std::vector<std::uint8_t>& MonoFile() {
    static const auto file = bm::test::EncodeOggVorbis(1, 3000);
    return file;
}
// 20000 stereo frames decode to 80000 bytes, more than one stream ring, so a started stream still
// has data left to refill from.
const std::vector<std::uint8_t>& StereoFile() {
    static const auto file = bm::test::EncodeOggVorbis(2, 20000);
    return file;
}

// The 1 MiB buffer has to hold the whole sound, which it does easily for the 80000 bytes of the
// longest file passed here.
std::vector<std::uint8_t> Decoded(const std::vector<std::uint8_t>& file) {
    OggMemoryDecoder decoder;
    decoder.open(file.data(), static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> pcm(1 << 20);
    std::size_t used = 0;
    while (std::uint32_t got = decoder.read(pcm.data() + used, static_cast<std::uint32_t>(pcm.size() - used))) used += got;
    pcm.resize(used);
    return pcm;
}

// A buffer's file is decoded whole, up to a bound: exactly the bound decodes, a byte past it is
// refused rather than cut short, and a file whose headers are damaged decodes to nothing.
TEST(OggWholeFile, DecodesUpToItsBoundAndRefusesPastIt) {
    const auto& file = StereoFile();
    const auto size = static_cast<std::uint32_t>(file.size());
    const std::vector<std::uint8_t> whole = Decoded(file);
    ASSERT_EQ(whole.size(), 20000u * 4);
    const auto atBound = DecodeWholeOgg(file.data(), size, whole.size());
    ASSERT_TRUE(atBound);
    EXPECT_EQ(atBound->channels, 2);
    EXPECT_EQ(atBound->pcm, whole);
    // The bound counts bytes of PCM, not of the file. One byte less gives an empty optional, not
    // 79999 bytes of sound.
    EXPECT_FALSE(DecodeWholeOgg(file.data(), size, whole.size() - 1));
    EXPECT_FALSE(DecodeWholeOgg(file.data(), size, 0));
    const auto damaged = bm::test::ToBytes("not a sound");
    const auto nothing = DecodeWholeOgg(damaged.data(), static_cast<std::uint32_t>(damaged.size()), 1000);
    // Damaged is not the same as too long: there is a result here, only with no PCM in it. A
    // buffer made from such a file is silent, while one past the bound raises an error.
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->pcm.empty());
}

class DSoundModuleTest : public bm::test::SoundModuleFixture {
protected:
    void SetUp() override {
        // voice.ogg is mono and its language variant stereo, so the channel count of the sample
        // tells which of the two was opened.
        mountFiles({{"hit.ogg", AsArchiveBytes(MonoFile())},
                    {"wide.ogg", AsArchiveBytes(StereoFile())},
                    {"voice.ogg", AsArchiveBytes(MonoFile())},
                    {"voice.eng.ogg", AsArchiveBytes(StereoFile())},
                    {"broken.ogg", bm::test::ToBytes("not a sound")}});
        startSound();
        importModule("DSound", CreateDSoundModule(host.soundEngine, host.storage, host.settings.sound));
    }

    // The one sample voice the script started, with its record.
    VoiceSlot* onlyVoice() {
        // A wrong count is recorded as a failure without ending the test; with no voice at all the
        // result is null.
        const auto voices = playList();
        EXPECT_EQ(voices.size(), 1u);
        return voices.empty() ? nullptr : voices.front();
    }
};

TEST_F(DSoundModuleTest, ConstantsAndTypes) {
    EXPECT_EQ(script.eval("(DSound.VolTypeSnd, DSound.VolTypeMus, DSound.ReUseTime, DSound.ReUseVol, "
                          "DSound.ReUseNone, DSound.ReUseDef, DSound.VolMaxGet())"),
              "(0, 1, 0, 1, 2, 3, 128)");
    // The types carry other names than the attributes they are reached by, and the error messages
    // use these names.
    EXPECT_EQ(script.eval("(DSound.DSoundBuff.__name__, DSound.DSoundStream.__name__)"),
              "('GLSoundBuff', 'GLSoundStream')");
    EXPECT_EQ(script.eval("type(DSound.BuffMake('hit.ogg')) is DSound.DSoundBuff"), "True");
    EXPECT_EQ(script.eval("type(DSound.StreamMake('wide.ogg')) is DSound.DSoundStream"), "True");
}

struct ScriptError {
    const char* expression;
    const char* error;
};

class DSoundErrorTest : public DSoundModuleTest, public ::testing::WithParamInterface<ScriptError> {};

TEST_P(DSoundErrorTest, RaisesTheDocumentedError) { EXPECT_EQ(script.eval(GetParam().expression), GetParam().error); }

// A name is quoted in UTF-8: the single byte E9 in a bytes name is read as U+00E9 and comes out as
// C3 A9. The argument of a stream's Play is one unsigned byte, so 256 overflows where 255 would
// fit. The last two rows show that the types can be neither created directly nor used as a base.
INSTANTIATE_TEST_SUITE_P(
    Errors, DSoundErrorTest,
    ::testing::Values(
        ScriptError{"DSound.BuffMake('missing.ogg')", "ValueError: can't init buff \"missing.ogg\""},
        ScriptError{"DSound.BuffMake(b'\\xe9t\\xe9.ogg')", "ValueError: can't init buff \"\xc3\xa9t\xc3\xa9.ogg\""},
        ScriptError{"DSound.StreamMake('missing.ogg')", "ValueError: can't init stream \"missing.ogg\""},
        ScriptError{"DSound.VolGet(-1)", "ValueError: vol type not valid"},
        ScriptError{"DSound.VolGet(2)", "ValueError: vol type not valid"},
        ScriptError{"DSound.VolSet(2, 10)", "ValueError: vol type not valid"},
        ScriptError{"DSound.BuffMake(3)", "TypeError: sound buff new() argument 1 must be str or bytes, not int"},
        ScriptError{"DSound.BuffMake('hit.ogg', 'x')", "TypeError: sound buff new() argument 2 must be int, not str"},
        ScriptError{"DSound.BuffMake('hit.ogg', 1, 2, 3)", "TypeError: sound buff new() takes at most 3 arguments (4 given)"},
        ScriptError{"DSound.StreamMake('hit.ogg', 1.5)", "TypeError: sound stream new() argument 2 must be int, not float"},
        ScriptError{"DSound.VolGet('a')", "TypeError: get vol() argument 1 must be int, not str"},
        ScriptError{"DSound.VolSet(0)", "TypeError: vol set() takes exactly 2 arguments (1 given)"},
        ScriptError{"DSound.BuffMake('hit.ogg').Play('a')", "TypeError: Play() argument 1 must be int, not str"},
        ScriptError{"DSound.BuffMake('hit.ogg').PlayPan(1)", "TypeError: buff play pane() takes at least 2 arguments (1 given)"},
        ScriptError{"DSound.StreamMake('hit.ogg').Play(256)",
                    "OverflowError: play stream() argument 1: unsigned byte integer is greater than maximum"},
        ScriptError{"DSound.DSoundBuff()", "TypeError: cannot create 'DSound.GLSoundBuff' instances"},
        ScriptError{"type('Sub', (DSound.DSoundStream,), {})",
                    "TypeError: type 'DSound.GLSoundStream' is not an acceptable base type"}));

// A file whose sound passes the 64 MiB a buffer holds, by one block of frames: refused with the
// buffer's error (before, it was decoded whole, and a size past 4 GB was cut to 32 bits). The same
// file plays as a stream, the way for music.
class DSoundLongFileTest : public bm::test::SoundModuleFixture {
protected:
    void SetUp() override {
        // A stereo frame of 16-bit samples is 4 bytes, so 64 MiB is 16777216 frames; the 4096 more
        // put the sound 16384 bytes over.
        constexpr int kFramesPastTheBound = (64 << 20) / 4 + 4096;
        static const auto longFile = bm::test::EncodeOggVorbis(2, kFramesPastTheBound);
        mountFiles({{"long.ogg", AsArchiveBytes(longFile)}});
        startSound();
        importModule("DSound", CreateDSoundModule(host.soundEngine, host.storage, host.settings.sound));
    }
};

TEST_F(DSoundLongFileTest, SoundLongerThanABufferHoldsIsRefused) {
    EXPECT_EQ(script.eval("DSound.BuffMake('long.ogg')"), "ValueError: can't init buff \"long.ogg\"");
    EXPECT_EQ(script.exec("music = DSound.StreamMake('long.ogg')\nmusic.Play(1)"), "None");
}

TEST_F(DSoundModuleTest, MonoAndStereoFilesMakeMonoAndStereoSamplesOfTheDecodedBytes) {
    ASSERT_EQ(script.exec("mono = DSound.BuffMake('hit.ogg')\nmono.Play()"), "None");
    VoiceSlot* voice = onlyVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->owner->isStereo());
    const auto pcm = Decoded(MonoFile());
    ASSERT_EQ(voice->owner->length, pcm.size());
    EXPECT_EQ(std::memcmp(voice->owner->data, pcm.data(), pcm.size()), 0);
    // Deleting the first buffer frees its voice too; otherwise the list would hold two and
    // onlyVoice would fail.
    ASSERT_EQ(script.exec("del mono\nwide = DSound.BuffMake('wide.ogg')\nwide.Play()"), "None");
    voice = onlyVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->owner->isStereo());
    EXPECT_EQ(voice->owner->length, Decoded(StereoFile()).size());
}

TEST_F(DSoundModuleTest, TheLanguageVariantOfTheNameIsFoundFirst) {
    ASSERT_EQ(script.exec("voice = DSound.BuffMake('voice.ogg')\nvoice.Play()"), "None");
    VoiceSlot* voice = onlyVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->owner->isStereo());
}

TEST_F(DSoundModuleTest, DisposalFreesTheSampleAndItsVoices) {
    // The second argument is the number of voices, so both plays sound side by side.
    ASSERT_EQ(script.exec("b = DSound.BuffMake('hit.ogg', 2)\nb.Play()\nb.Play()"), "None");
    EXPECT_EQ(playList().size(), 2u);
    ASSERT_EQ(script.exec("del b"), "None");
    EXPECT_TRUE(playList().empty());
}

TEST_F(DSoundModuleTest, ThreeVoicesSoundThreeTimesInOneFrame) {
    host.window.frameClock = 500;
    // All four plays happen at clock 500. The first three take free voices; the fourth finds only
    // voices started now and adds nothing.
    ASSERT_EQ(script.exec("b = DSound.BuffMake('hit.ogg', 3)\nfor i in range(4): b.Play()"), "None");
    EXPECT_EQ(playList().size(), 3u);
}

TEST_F(DSoundModuleTest, ReUseNoneLeavesBusyVoicesAndUnknownPoliciesMeanReUseTime) {
    host.window.frameClock = 10;
    ASSERT_EQ(script.exec("b = DSound.BuffMake('hit.ogg')\nb.Play()"), "None");
    host.window.frameClock = 20;
    // The only voice is busy, so the play is dropped without an error and the start time stays at
    // 10.
    ASSERT_EQ(script.exec("b.Play(DSound.ReUseNone)"), "None");
    EXPECT_EQ(onlyVoice()->startTime, 10u);
    // 7 is no known policy and is handled as ReUseTime: the voice started at 10 is older than the
    // clock's 20 and is taken over. The same holds for the -1 given to PlayPan.
    ASSERT_EQ(script.exec("b.Play(7)"), "None");
    EXPECT_EQ(onlyVoice()->startTime, 20u);
    host.window.frameClock = 30;
    ASSERT_EQ(script.exec("b.PlayPan(100, 100, -1)"), "None");
    EXPECT_EQ(onlyVoice()->startTime, 30u);
}

struct LevelCase {
    const char* statements;
    SoundVolume left;
    SoundVolume right;
};

class DSoundLevelTest : public DSoundModuleTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DSoundLevelTest, VoiceGainsFollowTheLevels) {
    // The buffer is made before the levels are set, so the rows also show that the volume is read
    // when Play is called, not when the buffer is made.
    ASSERT_EQ(script.exec(std::string("b = DSound.BuffMake('hit.ogg')\n") + GetParam().statements), "None");
    VoiceSlot* voice = onlyVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->leftGain, MixGainFromVolume(GetParam().left));
    EXPECT_EQ(voice->rightGain, MixGainFromVolume(GetParam().right));
}

// Both 200 and -5 play at full level, 128. Setting type 1 leaves effects alone. PlayPan goes by
// its own two levels, so with effects at 10 it still plays at 128 and 0. In the last row the third
// argument of BuffMake puts the buffer under the music volume.
INSTANTIATE_TEST_SUITE_P(
    Levels, DSoundLevelTest,
    ::testing::Values(LevelCase{"DSound.VolSet(0, 64)\nb.Play()", 64, 64},
                      LevelCase{"DSound.VolSet(0, 200)\nb.Play()", 128, 128},
                      LevelCase{"DSound.VolSet(0, -5)\nb.Play()", 128, 128},
                      LevelCase{"DSound.VolSet(1, 20)\nb.Play()", 128, 128},
                      LevelCase{"DSound.VolSet(0, 10)\nb.PlayPan(128, 0)", 128, 0},
                      LevelCase{"b.PlayPan(300, 40)", 128, 40},
                      LevelCase{"DSound.VolSet(1, 30)\nm = DSound.BuffMake('hit.ogg', 1, 1)\nm.Play()", 30, 30}));

TEST_F(DSoundModuleTest, VolSetStoresTheLevelAndItsLowByteInTheSettings) {
    ASSERT_EQ(script.exec("DSound.VolSet(DSound.VolTypeSnd, 300)\nDSound.VolSet(DSound.VolTypeMus, 77)"), "None");
    // VolGet returns the level as it was set; the limit of 128 applies only when a sound is
    // played.
    EXPECT_EQ(script.eval("(DSound.VolGet(0), DSound.VolGet(1))"), "(300, 77)");
    // The setting holds one byte: 300 - 256 = 44.
    EXPECT_EQ(host.settings.sound[core::kSoundEffectsVolumeOffset], 44);
    EXPECT_EQ(host.settings.sound[core::kSoundMusicVolumeOffset], 77);
}

TEST_F(DSoundModuleTest, EffectsAlreadySoundingKeepTheirLevel) {
    ASSERT_EQ(script.exec("b = DSound.BuffMake('hit.ogg')\nb.Play()\nDSound.VolSet(0, 64)"), "None");
    // Play puts the level into the voice's gains, so the later VolSet reaches only sounds started
    // after it.
    EXPECT_EQ(onlyVoice()->leftGain, MixGainFromVolume(128));
}

TEST_F(DSoundModuleTest, ABrokenFileStillMakesASilentBuffer) {
    // The driver takes an empty sample; its voice ends at the next pass without a sound.
    ASSERT_EQ(script.exec("b = DSound.BuffMake('broken.ogg')\nb.Play()"), "None");
    VoiceSlot* voice = onlyVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->owner->length, 0u);
}

class DSoundStreamTest : public DSoundModuleTest {
protected:
    // The result is null when there is no voice or when it belongs to an ordinary sample. The cast
    // is valid only for a stream, whose owner header is the start of its StreamRecord, so isStream
    // has to be checked first.
    StreamRecord* stream() {
        const auto voices = playList();
        EXPECT_EQ(voices.size(), 1u);
        if (voices.empty() || !voices.front()->owner->isStream()) return nullptr;
        return reinterpret_cast<StreamRecord*>(voices.front()->owner);
    }
    // What the service thread would get next from the stream's source.
    std::vector<std::uint8_t> refill(StreamRecord& record, std::uint32_t bytes, bool* more = nullptr) {
        std::vector<std::uint8_t> out(bytes);
        // The callback takes bytes as the request and writes back the number delivered, which the
        // resize then uses. Its result says whether the stream goes on.
        const bool going = record.header.refill(out.data(), bytes, record.header.user);
        if (more) *more = going;
        out.resize(bytes);
        return out;
    }
};

TEST_F(DSoundStreamTest, PlayFillsTheRingFromTheStartOfTheFile) {
    ASSERT_EQ(script.exec("s = DSound.StreamMake('wide.ogg')\ns.Play()"), "None");
    StreamRecord* record = stream();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->header.isStereo());
    const auto pcm = Decoded(StereoFile());
    ASSERT_GT(pcm.size(), kStreamRingBytes);
    // Play fills the ring before it returns, so the first 32768 bytes are in place before the test
    // asks for a refill.
    EXPECT_EQ(std::memcmp(record->header.data, pcm.data(), kStreamRingBytes), 0);
    // Playing again starts over, even though the stream has moved on.
    refill(*record, 4000);
    ASSERT_EQ(script.exec("s.Play()"), "None");
    EXPECT_EQ(std::memcmp(record->header.data, pcm.data(), kStreamRingBytes), 0);
    // The restart rewinds the decoder as well: the next bytes are those right after the ring that
    // Play has just filled.
    EXPECT_EQ(refill(*record, 100), std::vector<std::uint8_t>(pcm.begin() + kStreamRingBytes,
                                                                pcm.begin() + kStreamRingBytes + 100));
}

TEST_F(DSoundStreamTest, StopThenPlayStartsFromTheBeginning) {
    ASSERT_EQ(script.exec("s = DSound.StreamMake('wide.ogg')\ns.Play()\ns.Stop()"), "None");
    // Stop takes the stream off the mixer's list before it returns.
    EXPECT_FALSE(host.soundEngine.driverState().mixer.head);
    ASSERT_EQ(script.exec("s.Play()"), "None");
    StreamRecord* record = stream();
    ASSERT_NE(record, nullptr);
    const auto pcm = Decoded(StereoFile());
    EXPECT_EQ(std::memcmp(record->header.data, pcm.data(), kStreamRingBytes), 0);
}

TEST_F(DSoundStreamTest, ALoopingStreamStartsOverWhereANonLoopingOneEnds) {
    const auto pcm = Decoded(StereoFile());
    for (const bool loop : {true, false}) {
        ASSERT_EQ(script.exec(loop ? "s = DSound.StreamMake('wide.ogg')\ns.Play(1)"
                                   : "s = DSound.StreamMake('wide.ogg')\ns.Play(0)"),
                  "None");
        StreamRecord* record = stream();
        ASSERT_NE(record, nullptr);
        bool more = true;
        // Play already took a ring, so of the 80000 bytes asked for only 80000 - 32768 = 47232 are
        // left and the call delivers fewer.
        const auto rest = refill(*record, static_cast<std::uint32_t>(pcm.size()), &more);
        EXPECT_EQ(rest.size(), pcm.size() - kStreamRingBytes);
        const auto atEnd = refill(*record, 400, &more);
        EXPECT_TRUE(atEnd.empty());
        // The end is a call that delivers 0 bytes, and looping shows only in its result: true
        // means that the next call starts at the beginning of the file. The end and the restart do
        // not share one call.
        EXPECT_EQ(more, loop);
        if (loop) {
            EXPECT_EQ(refill(*record, 400), std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 400));
        }
        ASSERT_EQ(script.exec("del s"), "None");
    }
}

TEST_F(DSoundStreamTest, MusicVolumeChangesPlayingStreamsAtOnce) {
    ASSERT_EQ(script.exec("DSound.VolSet(1, 100)\ns = DSound.StreamMake('wide.ogg')\ns.Play()"), "None");
    StreamRecord* record = stream();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->voice.leftGain, MixGainFromVolume(100));
    // Unlike an effect, a playing stream takes the new level without another Play.
    ASSERT_EQ(script.exec("DSound.VolSet(1, 64)"), "None");
    EXPECT_EQ(record->voice.leftGain, MixGainFromVolume(64));
    EXPECT_EQ(record->voice.rightGain, MixGainFromVolume(64));
}

TEST_F(DSoundStreamTest, DisposalReleasesThePlayingStream) {
    ASSERT_EQ(script.exec("s = DSound.StreamMake('wide.ogg')\ns.Play(1)"), "None");
    EXPECT_EQ(playList().size(), 1u);
    // The stream loops and would not end by itself, so it is the disposal that empties the list.
    ASSERT_EQ(script.exec("del s"), "None");
    EXPECT_TRUE(playList().empty());
}

// With no driver nothing is looked up, so any name gives a silent object.
class DSoundWithoutDriverTest : public bm::test::SoundModuleFixture {
protected:
    void SetUp() override {
        // With nothing mounted, looking up a name would fail, so the absence of an error below
        // shows that no lookup decides the outcome.
        mountFiles({});
        importModule("DSound", CreateDSoundModule(host.soundEngine, host.storage, host.settings.sound));
    }
};

TEST_F(DSoundWithoutDriverTest, ObjectsAreMadeForAnyNameAndStaySilent) {
    EXPECT_EQ(script.exec("b = DSound.BuffMake('nothing.ogg', 4)\nb.Play()\nb.PlayPan(1, 2)\n"
                          "s = DSound.StreamMake('nothing.ogg')\ns.Play(1)\ns.Stop()\n"
                          "DSound.VolSet(1, 50)\ndel b, s"),
              "None");
    // Volumes do not depend on a driver: they are kept and written to the settings all the same.
    EXPECT_EQ(script.eval("DSound.VolGet(1)"), "50");
    EXPECT_EQ(host.settings.sound[core::kSoundMusicVolumeOffset], 50);
}

}  // namespace
}  // namespace bm::sound
