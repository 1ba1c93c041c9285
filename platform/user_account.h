#pragma once
#include <optional>
#include <string>

namespace bm::platform {

struct UserAccount {
    std::string loginName;
    std::string homeFolder;
};

// The password-database entry of the process's effective user; nullopt when it has none.
std::optional<UserAccount> EffectiveUserAccount();

}  // namespace bm::platform
