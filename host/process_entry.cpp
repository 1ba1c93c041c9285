/*
 * Takes the process from mounting the archives to its exit status. ProcessEntry adopts the game's
 * identity, loads the settings, hands control to RunLoop, then saves and unmounts. RunLoop repeats
 * passes through RunServices, and host.restartCode is the shared word by which a run or dialog
 * asks for the next one. When nothing can run, one line on stderr gives the reason.
 */
#include "host/process_entry.h"

#include <cstdio>

#include "core/storage_folder.h"
#include "host/exit_status.h"
#include "host/game_identity_setup.h"

namespace bm::host {

namespace {

// One line tells a person why nothing ran.
void ReportMountFailure(AppHost& host) {
    const std::string& gameFolder = host.storage.gameFolder();
    if (!gameFolder.empty() && !host.storage.archives().isOpen(core::ArchiveSet::kRequiredSlot)) {
        std::fprintf(stderr, "brightmine: %s=%s is no readable folder: nothing to run\n", core::Storage::kGameFolderVariable,
                     gameFolder.c_str());
    } else if (!host.storage.archives().isOpen(core::ArchiveSet::kRequiredSlot)) {
        std::fprintf(stderr, "brightmine: no readable %s (nor a folder %s) in %s: nothing to run\n",
                     core::ArchiveSet::kFileNames[core::ArchiveSet::kRequiredSlot], core::ArchiveSet::kFolderNames[core::ArchiveSet::kRequiredSlot],
                     host.platform.executableDir().c_str());
    } else {
        // Reached with the required slot open, so the failed mount is not blamed on a folder.
        std::fputs("brightmine: no strings.bin with English texts in the archives: nothing to run\n", stderr);
    }
}

// A folder in an archive's place changes what runs, so the person running the host is told.
void ReportFolders(const core::ArchiveSet& archives) {
    for (std::size_t i = 0; i < core::ArchiveSet::kFileNames.size(); ++i) {
        // The cast gives null for an empty slot as well as for any other kind of storage, so
        // neither is reported.
        if (const auto* folder = dynamic_cast<const core::StorageFolder*>(archives.slot(i))) {
            std::fprintf(stderr, "brightmine: the folder %s stands in for %s\n", folder->location().c_str(),
                         core::ArchiveSet::kFileNames[i]);
        }
    }
}

void ReportOtherInstance(const std::string& user) {
    std::fprintf(stderr,
                 "brightmine: another copy is already running (user %s): its window was asked to come to the front\n",
                 user.c_str());
}

bool RestoredOtherInstance(RunServices& services) {
    const std::optional<std::string> user = services.restoreOtherInstance();
    if (user) ReportOtherInstance(*user);
    // Presence decides, not the text: an empty user name still counts as a running copy.
    return user.has_value();
}

bool ContinuesRunLoop(std::int32_t code) { return code == RstCfg || code == RstNow || code == RstNone; }

void RunLoop(AppHost& host, bool configOnly, RunServices& services) {
    while (true) {
        // Reset on every pass, so a pass that asks for nothing ends the loop, as does one that
        // only woke another copy.
        host.restartCode = RstEnd;
        if (configOnly) {
            services.showConfigDialog(host);
        } else if (!RestoredOtherInstance(services)) {
            services.performRun(host);
        }
        // Asked to stop: the process ends as after the last run, whatever the scripts asked for.
        if (host.window.stopped) return;
        // The code is read again after the dialog, which may change it. Left at RstCfg, it leads
        // to another pass: run, dialog, run.
        if (host.restartCode == RstCfg) services.showConfigDialog(host);
        if (!ContinuesRunLoop(host.restartCode)) return;
    }
}

}  // namespace

bool IsConfigCommandLine(std::string_view commandLine) {
    if (commandLine.size() < 2) return false;
    const char first = commandLine[0];
    // Only the first two characters count: "/config" matches, " /c" does not.
    return (first == '/' || first == '-' || first == '\\') && (commandLine[1] == 'c' || commandLine[1] == 'C');
}

int ProcessEntry(AppHost& host, std::string_view commandLine, RunServices& services) {
    const bool mounted = host.storage.mount(host.platform);
    ReportFolders(host.storage.archives());
    // Whose settings these are is not known, so none are read or written.
    if (const std::string unusable = mounted ? AdoptGameIdentity(host) : std::string(); !unusable.empty()) {
        std::fprintf(stderr, "brightmine: %s: nothing to run\n", unusable.c_str());
        // This early return skips the unmount at the end, so it needs its own.
        host.storage.unmount();
        return kExitNothingToRun;
    }
    const bool configOnly = IsConfigCommandLine(commandLine);
    platform::Registry& userRegistry = host.platform.registry(platform::RegistryRoot::CurrentUser);
    LoadSettings(userRegistry, host.settings);
    if (mounted) {
        RunLoop(host, configOnly, services);
    } else {
        ReportMountFailure(host);
    }
    // Also reached after a failed mount, whose settings were loaded above.
    SaveSettings(userRegistry, host.settings);
    host.storage.unmount();
    if (!mounted) return kExitNothingToRun;
    return host.mainRaised ? kExitScriptFailed : kExitDone;
}

}  // namespace bm::host
