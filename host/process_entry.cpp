#include "host/process_entry.h"

namespace bm::host {

namespace {

bool ContinuesRunLoop(std::int32_t code) { return code == RstCfg || code == RstNow || code == RstNone; }

void RunLoop(AppHost& host, bool configOnly, RunServices& services) {
    while (true) {
        host.restartCode = RstEnd;
        if (configOnly) {
            services.showConfigDialog(host);
        } else if (!services.restoreOtherInstance()) {
            services.performRun(host);
        }
        if (host.restartCode == RstCfg) services.showConfigDialog(host);
        if (!ContinuesRunLoop(host.restartCode)) return;
    }
}

}  // namespace

bool IsConfigCommandLine(std::string_view commandLine) {
    if (commandLine.size() < 2) return false;
    const char first = commandLine[0];
    return (first == '/' || first == '-' || first == '\\') && (commandLine[1] == 'c' || commandLine[1] == 'C');
}

int ProcessEntry(AppHost& host, std::string_view commandLine, RunServices& services) {
    const bool mounted = host.storage.mount(host.platform);
    const bool configOnly = IsConfigCommandLine(commandLine);
    platform::Registry& userRegistry = host.platform.registry(platform::RegistryRoot::CurrentUser);
    LoadSettings(userRegistry, host.settings);
    if (mounted) RunLoop(host, configOnly, services);
    SaveSettings(userRegistry, host.settings);
    host.storage.unmount();
    return 0;
}

}  // namespace bm::host
