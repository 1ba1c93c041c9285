#include "host/game_run.h"

#include "gamelib/strhost_module.h"
#include "host/script_host.h"

namespace bm::host {

void RunGameOnce(AppHost& host, platform::InstanceGate* instances) {
    ScriptHost script;
    script.start(host.storage);
    // The name of the running copy is held while its window would exist.
    std::unique_ptr<platform::InstanceClaim> claim = instances ? instances->claim() : nullptr;
    script.addModule("StrHost", gamelib::CreateStrHostModule(host.storage));
    script.runMain();
    script.finalize();
}

void GameRunServices::performRun(AppHost& host) { RunGameOnce(host, instances_.get()); }

// The settings dialog is not part of this build yet: the configuration mode ends after it.
void GameRunServices::showConfigDialog(AppHost&) {}

bool GameRunServices::restoreOtherInstance() { return instances_ && instances_->restoreRunningInstance(); }

}  // namespace bm::host
