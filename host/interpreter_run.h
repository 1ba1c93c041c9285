#pragma once
#include <functional>
#include <memory>

#include "host/process_entry.h"
#include "platform/instance_gate.h"

namespace bm::host {

// The run loop's services in the real executable.
class GameRunServices : public RunServices {
public:
    // `instances` makes the single-copy gate when it is first needed, once the game has said
    // who it is. `configDialog` shows the settings dialog; it lives outside the host's logic, so
    // that only the executable depends on the toolkit's loader.
    GameRunServices(std::function<std::unique_ptr<platform::InstanceGate>()> instances,
                    std::function<void(AppHost&)> configDialog)
        : makeInstances_(std::move(instances)), configDialog_(std::move(configDialog)) {}

    void performRun(AppHost& host) override;
    void showConfigDialog(AppHost& host) override;
    std::optional<std::string> restoreOtherInstance() override;

private:
    platform::InstanceGate* instances();

    std::function<std::unique_ptr<platform::InstanceGate>()> makeInstances_;
    std::unique_ptr<platform::InstanceGate> instances_;
    std::function<void(AppHost&)> configDialog_;
};

// One run with a fresh interpreter and fresh host modules: start, "import Main", finalize.
// `claim` stands for the window while it exists; null runs without answering other copies.
void RunGameOnce(AppHost& host, platform::InstanceGate* instances);

}  // namespace bm::host
