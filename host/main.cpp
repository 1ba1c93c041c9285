#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/config_dialog/config_dialog_launcher.h"
#include "host/interpreter_run.h"
#include "host/journal_platform.h"
#include "host/journal_run_services.h"
#include "host/journal_setup.h"
#include "platform/instance_gate.h"
#include "platform/posix_platform.h"
#include "platform/sdl_audio_device.h"
#include "platform/sdl_window_system.h"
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

constexpr int kRecordingFailedStatus = 2;
constexpr int kReplayDivergedStatus = 3;

// A divergence is found deep inside a script's call: the process stops there, before it draws
// a frame the recording never had. Nothing is left to save: a replay writes no settings.
[[noreturn]] void StopDivergedReplay(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "brightmine: %s\n", message.c_str());
    std::fflush(stderr);
    std::_Exit(kReplayDivergedStatus);
}

// Static, so that a recording is closed with its end entry also when the scripts end the
// process through the interpreter's exit.
std::unique_ptr<bm::host::InputJournal> journal;

}  // namespace

int main(int argc, char** argv) {
    bm::host::JournalChoice choice = bm::host::JournalFromEnvironment(
        std::getenv("BRIGHTMINE_RECORD"), std::getenv("BRIGHTMINE_REPLAY"), StopDivergedReplay);
    if (!choice.error.empty()) {
        std::fprintf(stderr, "brightmine: %s\n", choice.error.c_str());
        return kRecordingFailedStatus;
    }
    journal = std::move(choice.journal);
    auto icon = bm::resources::DecodePngRgba(bm::resources::iconPng());
    bm::platform::PosixPlatform platform(bm::platform::MakeSdlWindowSystem(icon ? std::move(*icon) : bm::platform::IconImage{}));
    std::optional<bm::host::JournalPlatform> journaled;
    if (journal) journaled.emplace(platform, *journal);
    bm::host::AppHost host(journaled ? static_cast<bm::platform::Platform&>(*journaled) : platform);
    host.journal = journal.get();
    host.soundEngine.setAudioDevices(bm::platform::MakeSdlAudioDevice);
    bm::config_dialog::ConfigDialogLauncher configDialog;
    bm::host::GameRunServices services(bm::platform::MakeSocketInstanceGate(bm::platform::InstanceSocketFolder()),
                                       [&configDialog](bm::host::AppHost& shown) { configDialog.show(shown); });
    if (!journal) return bm::host::ProcessEntry(host, JoinArguments(argc, argv), services);
    bm::host::JournalRunServices journaledServices(services, *journal);
    const int status = bm::host::ProcessEntry(host, JoinArguments(argc, argv), journaledServices);
    if (!journal->finish()) {
        std::fputs("brightmine: the recording could not be written completely\n", stderr);
        return kRecordingFailedStatus;
    }
    return status;
}
