/*
 * Looks users up in the password database with the reentrant getpwuid_r, enlarging its buffer
 * until the entry fits.
 */
#include "platform/posix/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace bm::platform {

namespace {

constexpr std::size_t kInitialBufferSize = 1024;
// Entries larger than this are not real accounts; the lookup gives up rather than grow forever.
constexpr std::size_t kMaxBufferSize = 1u << 20;

}  // namespace

std::optional<UserAccount> EffectiveUserAccount() { return UserAccountOf(::geteuid()); }

std::optional<UserAccount> UserAccountOf(uid_t uid) {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggestion, and the search then starts at 1024 bytes,
    // doubling up to and including 1 MiB.
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : kInitialBufferSize;
    for (; size <= kMaxBufferSize; size *= 2) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) continue;
        // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null.
        if (error != 0 || !found) return std::nullopt;
        // The entry's strings lie in buffer, which ends with this pass, so they are copied out.
        return UserAccount{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
    }
    return std::nullopt;
}

}  // namespace bm::platform
