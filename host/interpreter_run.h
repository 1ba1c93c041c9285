#pragma once
#include <memory>

#include "host/process_entry.h"
#include "platform/instance_gate.h"

namespace bm::host {

// The run loop's services in the real executable.
class GameRunServices : public RunServices {
public:
    explicit GameRunServices(std::unique_ptr<platform::InstanceGate> instances) : instances_(std::move(instances)) {}

    void performRun(AppHost& host) override;
    void showConfigDialog(AppHost& host) override;
    bool restoreOtherInstance() override;

private:
    std::unique_ptr<platform::InstanceGate> instances_;
};

// One run with a fresh interpreter and fresh host modules: start, "import Main", finalize.
// `claim` stands for the window while it exists; null runs without answering other copies.
void RunGameOnce(AppHost& host, platform::InstanceGate* instances);

}  // namespace bm::host
