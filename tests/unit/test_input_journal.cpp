/*
 * Records a two-run game over one fake platform, then replays the file over a second fake whose
 * state differs. The fixture's SetUp() makes the recording, so each test starts with a finished
 * file and the log the game wrote meanwhile. Session plays the game in both directions; the
 * journal wrapped around the platform and the run services either notes the answers or gives them
 * back. A divergence is thrown out of the replay as an exception, and the tests look at its
 * message and at how far the log got.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/frame_loop.h"
#include "host/journal/journal_platform.h"
#include "host/journal_run_services.h"
#include "host/random_generator.h"
#include "host/window_setup.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/strings_fixture.h"
#include "tools/archive_writer.h"
#include "tests/unit/temp_folder.h"

namespace bm::host {
namespace {

using platform::MessageKind;
using platform::WindowMessage;

// The recorded platform holds Lang under this key and the replayed one does not, so a value of deu
// during a replay can only come from the recording.
constexpr const char* kKey = "SOFTWARE\\Kestrelworks\\Brightmine";

// A type of its own, so that Divergence() catches what the replay callback threw and lets other
// exceptions fail the test.
struct Diverged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only Main.py depends on the argument, so two archives differ exactly when their sources do.
std::basic_string<std::uint8_t> GameArchive(const std::string& mainSource) {
    return tools::BuildArchive({{"strings.bin", test::StringsBin({"eng"}, {{"K", {"v"}}})},
                                {"Main.py", std::basic_string<std::uint8_t>(mainSource.begin(), mainSource.end())}});
}

WindowMessage Message(MessageKind kind, std::uint8_t key = 0) {
    WindowMessage message{kind};
    message.key = key;
    return message;
}

// A game over the host: two runs, the first ending with a restart through the settings dialog.
// Each frame logs what the game was given (elapsed time, keys, the cursor, a key's character,
// a registry value, random draws, the settings), and the recording process's live platform
// moves on between frames: its clock advances, a key is pressed, the focus goes and comes back.
class Session : public RunServices, public FrameScripts, public InputCallbacks {
public:
    // Takes the fake itself, not the JournalPlatform around it, so the changes cycle() makes to it
    // bypass the journal, as changes in the outside world would.
    explicit Session(platform::FakePlatform& live) : live_(live) {}

    // The callbacks point at this session only while frames run and are cleared before the window
    // is destroyed. A failed ASSERT_TRUE returns from this method at once, with no frame played.
    void performRun(AppHost& host) override {
        host_ = &host;
        ++run_;
        frame_ = 0;
        ASSERT_TRUE(CreateGameWindow(host));
        host.window.callbacks = this;
        RunFrames(host, *this);
        host.window.callbacks = nullptr;
        DestroyGameWindow(host);
        // Run 1 asks for a restart through the settings dialog; run 2 sets no code, so the game
        // ends after it.
        if (run_ == 1) host.restartCode = RstCfg;
    }
    // Changes the volume from 128 to 77, which run 2 then logs. During a replay this is not
    // called, and the counter shows it.
    void showConfigDialog(AppHost& host) override {
        ++dialogs;
        host.settings.sound[core::kSoundEffectsVolumeOffset] = 77;
    }
    std::optional<std::string> restoreOtherInstance() override { return std::nullopt; }

    void cycle(std::int32_t elapsed) override {
        ++frame_;
        // Normally one draw, and two in the chosen run and frame. The extra draw leaves the
        // generator in another state at the end of that frame.
        std::uint32_t draws = 1 + (run_ == drawMoreInRun && frame_ == drawMoreAtFrame ? 1 : 0);
        std::string drawn;
        while (draws--) drawn += " " + std::to_string(RandomDraw(host_->randomState));
        auto lang = host_->platform.registry(platform::RegistryRoot::CurrentUser).query(kKey, "Lang");
        auto character = host_->window.window->layoutCharacter(0x41, false, false);
        log.push_back("run " + std::to_string(run_) + " frame " + std::to_string(frame_) + " elapsed " +
                      std::to_string(elapsed) + " clock " + std::to_string(host_->window.frameClock) + " draws" +
                      drawn + " mouse " + std::to_string(host_->window.input.mouseX) + " lang " +
                      (lang ? std::string(lang->bytes.begin(), lang->bytes.end()) : "none") + " char " +
                      std::to_string(character.value_or(0)) + " volume " +
                      std::to_string(host_->settings.sound[core::kSoundEffectsVolumeOffset]));
        // These changes follow the log line, so they show from the next frame on: frame 1 logs
        // clock 5000, and the 17 added after frame 2 is the elapsed time of frame 3.
        live_.clock += 17;
        live_.windows.window.cursorX += 3;
        // Posted in frame 2 and handled before frame 3, so the key's line stands between the lines
        // of these two frames.
        if (frame_ == 2) live_.windows.post(Message(MessageKind::KeyDown, 37));
        if (frame_ == 3) live_.windows.post(Message(MessageKind::KillFocus));
        // Ends RunFrames() after six frames.
        if (frame_ == 6) host_->window.set(RunFlagRunning, false);
    }
    void render() override {}

    void mouseMove(std::int32_t, std::int32_t) override {}
    void mouseButton(std::int32_t, std::int32_t, int, bool) override {}
    // Writes to the same log as cycle(), so comparing logs also compares where a key fell between
    // the frames.
    void key(std::uint8_t virtualKey, bool down) override {
        log.push_back("key " + std::to_string(virtualKey) + (down ? " down" : " up"));
    }
    void joystickInput(int, bool) override {}

    std::vector<std::string> log;
    int dialogs = 0;
    // Zero matches nothing, because performRun() and cycle() count runs and frames from 1.
    int drawMoreInRun = 0;
    int drawMoreAtFrame = 0;

private:
    platform::FakePlatform& live_;
    AppHost* host_ = nullptr;
    int run_ = 0;
    int frame_ = 0;
};

class InputJournalSession : public ::testing::Test {
protected:
    void SetUp() override {
        recorded.addFile("/fake/bin/Brightmine.stg", GameArchive("game"));
        recorded.clock = 5000;
        recorded.windows.window.layout[{0x41, false, false}] = 'a';
        recorded.currentUser.set(kKey, "Lang", {platform::RegistryType::String, {'d', 'e', 'u'}});
        Record();
        replayed.addFile("/fake/bin/Brightmine.stg", GameArchive("game"));
        // Another clock, no Lang value and no layout entry: an answer taken from this platform
        // instead of the recording would change the log.
        replayed.clock = 123;
    }

    // The platform wrapper, the host and the run services share one journal, which keeps their
    // entries in the order they happened. finish() must succeed before the file is read; if it
    // fails, recordedLog stays empty.
    void Record() {
        RecordingJournal journal(std::fopen(path.c_str(), "wb"));
        JournalPlatform platform(recorded, journal);
        AppHost host(platform);
        host.journal = &journal;
        Session session(recorded);
        JournalRunServices services(session, journal);
        ProcessEntry(host, "", services);
        ASSERT_TRUE(journal.finish());
        recordedLog = session.log;
    }

    // Replays into `session` over the `replayed` platform; a divergence throws its message.
    void Replay(Session& session) {
        const std::string text = test::ReadFileText(path);
        std::vector<core::RecordEntry> entries;
        std::string error;
        ASSERT_TRUE(core::ParseRecord({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, entries, error))
            << error;
        // The callback throws, which unwinds out of ProcessEntry() and stops the game at the point
        // of divergence.
        ReplayJournal journal(std::move(entries), [](const std::string& message) { throw Diverged(message); });
        JournalPlatform platform(replayed, journal);
        AppHost host(platform);
        host.journal = &journal;
        JournalRunServices services(session, journal);
        ProcessEntry(host, "", services);
        // Entries left over are reported through the same callback, so a game that ended too early
        // throws here.
        journal.finish();
    }

    // The fallback text contains none of the messages the tests search for, so a replay that runs
    // through fails them readably.
    std::string Divergence(Session& session) {
        try {
            Replay(session);
        } catch (const Diverged& diverged) {
            return diverged.what();
        }
        return "no divergence";
    }

    // Declared before path, whose initializer uses it; members are initialized in declaration
    // order.
    test::TempFolder folder;
    std::string path = folder / "session.bmrec";
    platform::FakePlatform recorded;
    platform::FakePlatform replayed;
    std::vector<std::string> recordedLog;
};

TEST_F(InputJournalSession, TheRecordingHoldsWhatTheGameWasGivenInEveryRun) {
    ASSERT_EQ(recordedLog.size(), 14u);  // six frames and a key in each run
    std::uint32_t seed = 5000;  // the clock when the host was made
    // RandomDraw() advances the state it is given, so the expected first draw is computed from a
    // local copy of the seed.
    EXPECT_EQ(recordedLog[0], "run 1 frame 1 elapsed 0 clock 5000 draws " + std::to_string(RandomDraw(seed)) +
                                  " mouse 0 lang deu char 97 volume 128");
    EXPECT_EQ(recordedLog[2], "key 37 down");
    // The focus went after frame 3: the next frames saw no time pass.
    EXPECT_NE(recordedLog[3].find("frame 3 elapsed 17"), std::string::npos) << recordedLog[3];
    EXPECT_NE(recordedLog[4].find("frame 4 elapsed 0"), std::string::npos) << recordedLog[4];
    // Run 1 fills entries 0 to 6 and run 2 entries 7 to 13, so this is the last frame of the game.
    EXPECT_NE(recordedLog[13].find("run 2 frame 6"), std::string::npos) << recordedLog[13];
    EXPECT_NE(recordedLog[13].find("volume 77"), std::string::npos) << recordedLog[13];
}

TEST_F(InputJournalSession, AReplayGivesTheSameAnswersWithoutAskingOrChangingTheRealPlatform) {
    Session session(replayed);
    Replay(session);
    EXPECT_EQ(session.log, recordedLog);
    EXPECT_EQ(session.dialogs, 0);  // the settings it left came from the recording
    EXPECT_TRUE(replayed.currentUser.keys().empty()) << "a replay wrote the registry";
    EXPECT_TRUE(replayed.windows.window.queue.empty());
}

TEST_F(InputJournalSession, AScriptThatDrawsDifferentlyStopsTheReplayAtThatFrame) {
    Session session(replayed);
    session.drawMoreInRun = 2;
    session.drawMoreAtFrame = 4;
    const std::string message = Divergence(session);
    EXPECT_NE(message.find("diverged at frame 4 of run 2: the random generator's state differs"), std::string::npos)
        << message;
    // Seven lines from run 1, then four frames and a key from run 2. Frame 4 has logged its line
    // before its end state is compared.
    EXPECT_EQ(session.log.size(), 12u) << "frames after the divergence were played";
}

TEST_F(InputJournalSession, AChangedArchiveStopsTheReplayBeforeTheFirstRun) {
    replayed.addFile("/fake/bin/Brightmine.stg", GameArchive("changed"));
    Session session(replayed);
    const std::string message = Divergence(session);
    EXPECT_NE(message.find("before the first run: Brightmine.stg differs from the recorded one"), std::string::npos)
        << message;
    EXPECT_TRUE(session.log.empty());
}

TEST_F(InputJournalSession, AnArchiveMissingOnReplayIsNamed) {
    // The recording also notes that an archive was absent, so an added one is a difference too.
    replayed.addFile("/fake/bin/Distr.stg", GameArchive("extra"));
    Session session(replayed);
    EXPECT_NE(Divergence(session).find("Distr.stg is here but was missing when recorded"), std::string::npos);
}

TEST_F(InputJournalSession, AGameThatEndsEarlierThanTheRecordingIsADivergence) {
    const std::string text = test::ReadFileText(path);
    std::vector<core::RecordEntry> entries;
    std::string error;
    ASSERT_TRUE(core::ParseRecord({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, entries, error));
    ReplayJournal journal(std::move(entries), [](const std::string& message) { throw Diverged(message); });
    // Answers the first two questions in recorded order, leaving an archive entry next. A mismatch
    // here would throw outside the try block and fail the test.
    journal.answer({core::RecordKind::UserName, {}, {}}, [] { return core::RecordEntry{}; });
    journal.answer({core::RecordKind::Clock, {}, {}}, [] { return core::RecordEntry{}; });
    try {
        journal.finish();
        // Reached only when finish() does not throw.
        FAIL() << "finish accepted a recording with entries left";
    } catch (const Diverged& diverged) {
        EXPECT_NE(std::string(diverged.what()).find("the game ended where the recording goes on with an archive"),
                  std::string::npos)
            << diverged.what();
    }
}

}  // namespace
}  // namespace bm::host
