#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line_options.h"
#include "host/config_dialog/config_dialog_launcher.h"
#include "host/exit_status.h"
#include "host/interpreter_run.h"
#include "host/journal/journal_platform.h"
#include "host/journal_run_services.h"
#include "host/journal/journal_setup.h"
#include "platform/instance_gate.h"
#include "platform/openal_output_plugin.h"
#include "platform/posix/openal_output_loader.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/running_executable.h"
#include "platform/posix/sdl_platform_loader.h"
#include "platform/stop_signal_window_system.h"
#include "platform/stop_signals.h"
#include "resources/embedded_pictures.h"
#include "resources/icon_image.h"

namespace {

// The program's arguments as the one command line the entry judges.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

constexpr int kRecordingFailedStatus = bm::host::kExitUsage;
constexpr int kReplayDivergedStatus = bm::host::kExitReplayDiverged;

// --help and --version are answered before anything loads; another "--" option is refused.
std::optional<int> AnswerOption(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (bm::host::RequestedOption(arguments)) {
        case bm::host::OptionRequest::None: return std::nullopt;
        case bm::host::OptionRequest::Help:
            std::fputs(bm::host::UsageText().c_str(), stdout);
            return bm::host::kExitDone;
        case bm::host::OptionRequest::Version:
            std::fputs(bm::host::VersionText().c_str(), stdout);
            return bm::host::kExitDone;
        case bm::host::OptionRequest::Unknown:
            std::fprintf(stderr, "brightmine: unknown option %s\n%s", argv[1], bm::host::UsageText().c_str());
            return bm::host::kExitUsage;
    }
    return std::nullopt;
}

// A display library that was needed and did not load is an incomplete installation, not a
// game that ended.
int WithPlatformLibrary(const bm::platform::SdlPlatformLoader& sdl, int status) {
    return status == bm::host::kExitDone && sdl.failedWhenNeeded() ? bm::host::kExitNoPlatformLibrary : status;
}

// A divergence is found deep inside a script's call: the process stops there, before it draws
// a frame the recording never had. Nothing is left to save: a replay writes no settings.
[[noreturn]] void StopDivergedReplay(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "brightmine: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(kReplayDivergedStatus);
}

// A replay cannot end as its recording did not, so a stop ends it where it is, as a divergence
// does, with the shell's status for the signal.
[[noreturn]] void StopStoppedReplay() {
    const int signal = bm::platform::StopSignal();
    std::fflush(stdout);
    std::fprintf(stderr, "brightmine: the replay was stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stderr);
    std::_Exit(128 + signal);
}

// BRIGHTMINE_REPLAY_SOUND=FILE: the replay's sound goes to FILE, mixed frame by frame.
bool OpenReplaySound(bool replaying, std::unique_ptr<bm::host::FrameLockedSound>& sound) {
    const char* path = std::getenv("BRIGHTMINE_REPLAY_SOUND");
    if (!path || !*path) return true;
    if (!replaying) {
        std::fputs("brightmine: BRIGHTMINE_REPLAY_SOUND needs BRIGHTMINE_REPLAY\n", stderr);
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "brightmine: cannot write the replay's sound to %s\n", path);
        return false;
    }
    sound = std::make_unique<bm::host::FrameLockedSound>(file);
    return true;
}

// Static, so that a recording is closed with its end entry also when the scripts end the
// process through the interpreter's exit.
std::unique_ptr<bm::host::InputJournal> journal;

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerOption(argc, argv)) return *answered;
    // Before SDL starts, which then leaves them in place instead of turning them into its own quit events.
    bm::platform::InstallStopSignals();
    // First, so that SDL's libraries load while the host reads its archives and starts the interpreter.
    bm::platform::SdlPlatformLoader sdl(bm::platform::RunningExecutableDir() + bm::platform::kSdlPlatformFileName, [] {
        auto icon = bm::resources::DecodePngRgba(bm::resources::iconPng());
        return icon ? std::move(*icon) : bm::platform::IconImage{};
    });
    bm::host::JournalChoice choice = bm::host::JournalFromEnvironment(
        std::getenv("BRIGHTMINE_RECORD"), std::getenv("BRIGHTMINE_REPLAY"), std::getenv("BRIGHTMINE_REPLAY_SPEED"),
        StopDivergedReplay, StopStoppedReplay);
    if (!choice.error.empty()) {
        std::fprintf(stderr, "brightmine: %s\n", choice.error.c_str());
        return kRecordingFailedStatus;
    }
    journal = std::move(choice.journal);
    std::unique_ptr<bm::host::FrameLockedSound> replaySound;
    if (!OpenReplaySound(journal && journal->replaying(), replaySound)) return kRecordingFailedStatus;
    bm::platform::PosixPlatform platform(bm::platform::MakeStopSignalWindowSystem(sdl.windowSystem()));
    std::optional<bm::host::JournalPlatform> journaled;
    if (journal) journaled.emplace(platform, *journal);
    bm::host::AppHost host(journaled ? static_cast<bm::platform::Platform&>(*journaled) : platform);
    host.journal = journal.get();
    if (replaySound) {
        host.frameLockedSound = replaySound.get();
        host.soundEngine.setAudioDevices([&replaySound] { return replaySound->makeDevice(); });
    } else {
        // A replay's sound is mixed frame by frame, which only the mixer does: OpenAL is offered
        // to live runs only.
        host.soundEngine.setAudioDevices([&sdl] { return sdl.makeAudioDevice(); });
        host.soundEngine.setOpenAlOutputs(bm::platform::OpenAlOutputsFrom(bm::platform::RunningExecutableDir() +
                                                                          bm::platform::kOpenAlOutputFileName));
    }
    bm::config_dialog::ConfigDialogLauncher configDialog;
    // The single-copy gate is made once the game has said who it is.
    auto instanceGate = [&host] {
        return bm::platform::MakeSocketInstanceGate(bm::platform::InstanceSocketFolder(), host.identity.lockName());
    };
    bm::host::GameRunServices services(instanceGate,
                                       [&configDialog](bm::host::AppHost& shown) { configDialog.show(shown); });
    if (!journal) return WithPlatformLibrary(sdl, bm::host::ProcessEntry(host, JoinArguments(argc, argv), services));
    bm::host::JournalRunServices journaledServices(services, *journal);
    const int status = bm::host::ProcessEntry(host, JoinArguments(argc, argv), journaledServices);
    if (!journal->finish()) {
        std::fputs("brightmine: the recording could not be written completely\n", stderr);
        return kRecordingFailedStatus;
    }
    if (replaySound && !replaySound->healthy()) {
        std::fputs("brightmine: the replay's sound could not be written completely\n", stderr);
        return kRecordingFailedStatus;
    }
    return WithPlatformLibrary(sdl, status);
}
