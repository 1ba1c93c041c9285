#pragma once
#include <memory>
#include <optional>
#include <string>

namespace bm::platform {

// Held by the running copy while its window exists; answers restore requests from later copies.
class InstanceClaim {
public:
    virtual ~InstanceClaim() = default;
    // True once for each restore request that arrived since the last call. Never blocks.
    virtual bool takeRestoreRequest() = 0;
};

// Finds a running copy of the game and claims the name for this one.
class InstanceGate {
public:
    virtual ~InstanceGate() = default;
    // Asks a running copy to restore its window. The login name of the user running that copy
    // (its user number when it has none); nothing when no copy answers.
    virtual std::optional<std::string> restoreRunningInstance() = 0;
    // Null when the name cannot be claimed; the game then runs without answering requests.
    virtual std::unique_ptr<InstanceClaim> claim() = 0;
};

// The gate over a Unix socket in `folder` named `name`: the sample game's window class, or the
// name a game gives itself.
std::unique_ptr<InstanceGate> MakeSocketInstanceGate(const std::string& folder, const std::string& name);

// $XDG_RUNTIME_DIR, or a private per-user folder under /tmp (created, and refused when another
// user owns it or it is open to others). Empty when neither can be had.
std::string InstanceSocketFolder();

}  // namespace bm::platform
