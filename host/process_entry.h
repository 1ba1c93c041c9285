#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "host/app_host.h"

namespace bm::host {

// What one pass of the run loop can do, apart from the loop's own logic.
class RunServices {
public:
    virtual ~RunServices() = default;
    // One complete run of the game; may change host.restartCode.
    virtual void performRun(AppHost& host) = 0;
    virtual void showConfigDialog(AppHost& host) = 0;
    // Asks a running copy to restore its window: the login name of its user; nothing when
    // there is none.
    virtual std::optional<std::string> restoreOtherInstance() = 0;
};

// "/c", "-c", "\c" and anything longer starting so, letter in either case.
bool IsConfigCommandLine(std::string_view commandLine);

// The process entry: mount, read settings, repeat runs by the restart code, save, unmount.
// Returns the process's exit status (host/exit_status.h): nothing to run when the archives or
// strings cannot be had, a script failure when an exception escaped "import Main" in any run.
int ProcessEntry(AppHost& host, std::string_view commandLine, RunServices& services);

}  // namespace bm::host
