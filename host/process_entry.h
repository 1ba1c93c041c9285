#pragma once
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
    // Asks a running copy to restore its window; false when there is none.
    virtual bool restoreOtherInstance() = 0;
};

// "/c", "-c", "\c" and anything longer starting so, letter in either case.
bool IsConfigCommandLine(std::string_view commandLine);

// The process entry: mount, read settings, repeat runs by the restart code, save, unmount.
// Returns the process's exit status, which is always 0.
int ProcessEntry(AppHost& host, std::string_view commandLine, RunServices& services);

}  // namespace bm::host
