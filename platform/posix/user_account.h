#pragma once
#include <sys/types.h>

#include <optional>
#include <string>

namespace bm::platform {

struct UserAccount {
    std::string loginName;
    std::string homeFolder;
};

// The password-database entry of the process's effective user; nullopt when it has none.
std::optional<UserAccount> EffectiveUserAccount();
// The password-database entry of the user `uid`; nullopt when it has none.
std::optional<UserAccount> UserAccountOf(uid_t uid);

}  // namespace bm::platform
