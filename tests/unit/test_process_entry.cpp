/*
 * Drives ProcessEntry from start to exit status with a fake platform and scripted services. The
 * RunCycle fixture mounts a small archive, lets ProcessEntry call back into ScriptedServices for
 * the instance probe, the run and the configuration dialog, and compares the order of those calls.
 * Scripted codes, exceptions and stops are fed in through AppHost fields, which the loop reads
 * after a run to decide whether to go round again. The platform and services outlive a single run,
 * so a test that loops over cases has to reset the state it depends on. The command line check at
 * the end is tested on its own.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <deque>

#include "host/exit_status.h"
#include "host/process_entry.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"

namespace bm::host {
namespace {

// Records what the loop asked for; each run sets the next scripted restart code.
class ScriptedServices : public RunServices {
public:
    void performRun(AppHost& host) override {
        events.push_back("run");
        // Overwritten in each run, so it holds the settings as the latest run found them.
        graphicsSeenByRun = host.settings.graphics;
        if (!raises.empty()) {
            // The flag is only ever raised here: a clean run after a failed one leaves it true,
            // which is what the {true, false} case relies on.
            host.mainRaised = host.mainRaised || raises.front();
            raises.pop_front();
        }
        // Counts down to the stop. With stopInRun = 2 the first run lowers it to 1, and the second
        // sees 1, stops the window and lowers it to 0, after which neither line acts. Testing
        // after the decrement would stop one run too early.
        if (stopInRun == 1) host.window.stopped = true;
        if (stopInRun > 0) --stopInRun;
        // Once the script is used up, restartCode stays as the loop left it, which stands for a
        // run that asked for nothing.
        if (!codes.empty()) {
            host.restartCode = codes.front();
            codes.pop_front();
        }
    }
    void showConfigDialog(AppHost& host) override {
        // Logs the code as the dialog sees it, so the tests can tell the loop's dialog (0) from
        // the /config one (3).
        events.push_back("dialog code=" + std::to_string(host.restartCode));
    }
    std::optional<std::string> restoreOtherInstance() override {
        events.push_back("probe");
        return otherInstance;
    }

    std::deque<std::int32_t> codes;
    // Whether "import Main" raises in each run.
    std::deque<bool> raises;
    std::vector<std::string> events;
    std::optional<std::string> otherInstance;
    int stopInRun = 0;  // the run, counted from 1, in which a stop comes
    std::array<std::uint8_t, 2> graphicsSeenByRun{};
};

class RunCycle : public ::testing::Test {
protected:
    RunCycle() {
        // An archive with English texts is what gets ProcessEntry as far as the loop; tests about
        // startup failures remove or replace it.
        fake.addFile("/fake/bin/Brightmine.stg",
                     tools::BuildArchive({{"strings.bin", test::StringsBin({"eng"}, {{"Key", {"text"}}})}}));
    }
    std::vector<std::string> run(std::string_view commandLine) {
        // A fresh host for each call, so mainRaised and the restart code do not leak from one case
        // to the next, while fake and services carry on.
        AppHost host(fake);
        status = ProcessEntry(host, commandLine, services);
        // Checked on every path, early ends included: archive 2 must be closed by the time
        // ProcessEntry returns.
        EXPECT_FALSE(host.storage.archives().isOpen(2));
        return services.events;
    }
    // Looks for the presence of one value, whatever it holds. It stays in the fake registry once
    // written, so it proves a save only for the first run of a test.
    bool savedSettings() { return fake.currentUser.query(kSettingsKey, "Score").has_value(); }

    platform::FakePlatform fake;
    ScriptedServices services;
    int status = -1;
};

TEST_F(RunCycle, RestartCodesDecideWhetherToRunAgain) {
    // The first three codes each lead to another run, RstCfg with the dialog in between; 7 is no
    // restart code and ends the process. The dialog logs code=0, so the loop clears the code
    // before showing it.
    services.codes = {RstNone, RstNow, RstCfg, 7};
    using V = std::vector<std::string>;
    EXPECT_EQ(run(""), (V{"probe", "run", "probe", "run", "probe", "run", "dialog code=0", "probe", "run"}));
    EXPECT_TRUE(savedSettings());
}

TEST_F(RunCycle, AStopEndsTheProcessAfterItsRunWhateverTheScriptsAsked) {
    // The stop comes in the run that also asks for the dialog. Neither the dialog nor a third run
    // may follow, so the last code is never used.
    services.codes = {RstNone, RstCfg, RstNone};
    services.stopInRun = 2;
    EXPECT_EQ(run(""), (std::vector<std::string>{"probe", "run", "probe", "run"}));
    EXPECT_TRUE(savedSettings());
}

TEST_F(RunCycle, ARunThatSetsNoCodeEndsTheProcess) {
    EXPECT_EQ(run(""), (std::vector<std::string>{"probe", "run"}));
    EXPECT_EQ(status, kExitDone);
}

TEST_F(RunCycle, AnExceptionFromMainFailsTheProcessWhateverRunFollows) {
    const struct {
        std::deque<std::int32_t> codes;
        std::deque<bool> raises;
        int status;
    } cases[] = {
        {{}, {false}, kExitDone},
        {{}, {true}, kExitScriptFailed},
        {{RstNone}, {true, false}, kExitScriptFailed},
        {{RstNone}, {false, true}, kExitScriptFailed},
        {{RstNone, RstNone}, {false, false, false}, kExitDone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raises.size());
        services.codes = c.codes;
        services.raises = c.raises;
        run("");
        EXPECT_EQ(status, c.status);
        // An empty queue proves that at least as many runs took place as the case lists; otherwise
        // a loop that ended early could still give the expected status.
        EXPECT_TRUE(services.raises.empty());
    }
}

TEST_F(RunCycle, NegativeCodeEndsTheProcess) {
    services.codes = {-1};
    EXPECT_EQ(run(""), (std::vector<std::string>{"probe", "run"}));
}

TEST_F(RunCycle, ConfigurationOnlyShowsTheDialogOnce) {
    // Neither "probe" nor "run" appears: this path goes to the dialog without looking for another
    // copy.
    EXPECT_EQ(run("/config"), (std::vector<std::string>{"dialog code=3"}));
    EXPECT_EQ(status, kExitDone);
    EXPECT_TRUE(savedSettings());
}

TEST_F(RunCycle, AnotherCopyIsRestoredInsteadOfRunning) {
    services.otherInstance = "dana";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(""), (std::vector<std::string>{"probe"}));
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brightmine: another copy is already running (user dana): its window was asked to come to the front\n");
    EXPECT_TRUE(savedSettings());
}

TEST_F(RunCycle, MountFailureSkipsTheLoopButSaves) {
    // Takes away the archive added by the constructor. Startup then fails before the instance
    // probe, hence no events at all, but the settings are still written.
    fake.files.clear();
    EXPECT_TRUE(run("").empty());
    EXPECT_EQ(status, kExitNothingToRun);
    EXPECT_TRUE(savedSettings());
}

TEST_F(RunCycle, QuietEndsAndFoldersSayWhyOnStandardError) {
    const auto strings = test::StringsBin({"eng"}, {{"Key", {"text"}}});
    const struct {
        const char* what;
        std::vector<tools::ArchiveEntry> productFiles;
        bool productArchive;
        const char* line;
        // The defaults let rows without a folder leave out the last two fields.
        const char* folderStrings = nullptr;  // where a folder's strings.bin lies
        const char* gameFolder = nullptr;     // BRIGHTMINE_GAME_DIR
    } cases[] = {
        {"a playable product archive", {{"strings.bin", strings}}, true, ""},
        {"no product archive", {}, false,
         "brightmine: no readable Brightmine.stg (nor a folder Brightmine) in /fake/bin/: nothing to run\n"},
        {"no strings.bin", {{"Main.pyo", {1, 2, 3}}}, true,
         "brightmine: no strings.bin with English texts in the archives: nothing to run\n"},
        {"strings without English", {{"strings.bin", test::StringsBin({"deu"}, {{"Key", {"Text"}}})}}, true,
         "brightmine: no strings.bin with English texts in the archives: nothing to run\n"},
        {"a folder beside the executable", {}, false,
         "brightmine: the folder /fake/bin/Brightmine stands in for Brightmine.stg\n",
         "/fake/bin/Brightmine/strings.bin"},
        {"a named folder", {{"strings.bin", strings}}, true,
         "brightmine: the folder /work/game stands in for Brightmine.stg\n", "/work/game/strings.bin", "/work/game"},
        {"a named folder that is none", {{"strings.bin", strings}}, true,
         "brightmine: BRIGHTMINE_GAME_DIR=/work/none is no readable folder: nothing to run\n", nullptr, "/work/none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fake, so files and variables of the previous row must go first or
        // they would decide this one.
        fake.files.clear();
        fake.environment.clear();
        if (c.productArchive) fake.addFile("/fake/bin/Brightmine.stg", tools::BuildArchive(c.productFiles));
        if (c.folderStrings) fake.addFile(c.folderStrings, strings);
        // A named folder takes precedence over the archive, and a bad name is an error: the last
        // row has a playable archive and still ends with nothing to run.
        if (c.gameFolder) fake.environment["BRIGHTMINE_GAME_DIR"] = c.gameFolder;
        services.events.clear();
        ::testing::internal::CaptureStderr();
        run("");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        // The status is derived from the message: rows ending in "nothing to run" expect
        // kExitNothingToRun, while an empty line or a "stands in" notice expects a normal end.
        EXPECT_EQ(status, std::string_view(c.line).ends_with("nothing to run\n") ? kExitNothingToRun : kExitDone);
    }
}

TEST_F(RunCycle, SettingsAreLoadedBeforeTheFirstRun) {
    // Written before the host exists, so the run can see {16, 1} only if ProcessEntry loaded the
    // settings first.
    fake.currentUser.set(kSettingsKey, "Gfx", {platform::RegistryType::Binary, {16, 1}});
    run("");
    EXPECT_EQ(services.graphicsSeenByRun, (std::array<std::uint8_t, 2>{16, 1}));
}

struct CommandLineCase {
    const char* line;
    bool configOnly;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << "\"" << c.line << "\""; }

class ConfigCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ConfigCommandLine, FirstTwoCharactersDecide) {
    EXPECT_EQ(IsConfigCommandLine(GetParam().line), GetParam().configOnly) << GetParam().line;
}

// A switch character (slash, dash or backslash) followed by c in either case is enough, so
// "-Config now" counts. Nothing is trimmed: in " /c" the first character is the blank. Lines
// shorter than two characters are refused.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigCommandLine,
                         ::testing::Values(CommandLineCase{"/c", true}, CommandLineCase{"-c", true},
                                           CommandLineCase{"\\c", true}, CommandLineCase{"/C", true},
                                           CommandLineCase{"-Config now", true}, CommandLineCase{"c", false},
                                           CommandLineCase{" /c", false}, CommandLineCase{"/", false},
                                           CommandLineCase{"", false}, CommandLineCase{"/x", false},
                                           CommandLineCase{"cc", false}));

}  // namespace
}  // namespace bm::host
