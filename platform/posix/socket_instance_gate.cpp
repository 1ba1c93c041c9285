/*
 * Lets one running copy of the program own a named Unix socket, and lets a later copy ask it to
 * restore its window. A second copy connects, sends a fixed request and learns the owner's user
 * name. The owner holds a SocketClaim and polls it for such requests. Both sides build the address
 * from the same folder and name, and an empty path turns the gate off: nothing is restored and
 * nothing claimed.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/instance_gate.h"
#include "platform/posix/user_account.h"
#include "platform/posix/xdg_dirs.h"

namespace bm::platform {

namespace {

// The array has 9 bytes with its terminator; both sides use sizeof - 1, so 8 bytes travel.
constexpr char kRestoreRequest[] = "restore\n";

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    // The path needs room for its terminating zero, so a length equal to the size of sun_path is
    // already too long.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Returns a connected descriptor that the caller must close, or -1 when nobody accepts at the
// address.
int ConnectTo(const sockaddr_un& address) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string PeerUserName(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return "unknown";
    const std::optional<UserAccount> account = UserAccountOf(credentials.uid);
    // A user without a login name in the password database is shown by number, such as "1000".
    return account && !account->loginName.empty() ? account->loginName : std::to_string(credentials.uid);
}

// Owns the listening descriptor and the socket file's name; the inode number recorded at claim
// time tells this file from a later one at the same path.
class SocketClaim final : public InstanceClaim {
public:
    SocketClaim(int fd, std::string path, ino_t inode) : fd_(fd), path_(std::move(path)), inode_(inode) {}
    ~SocketClaim() override {
        close(fd_);
        // Only remove the name while it is still ours: a later copy may have taken it over.
        struct stat st {};
        if (lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) unlink(path_.c_str());
    }
    SocketClaim(const SocketClaim&) = delete;
    SocketClaim& operator=(const SocketClaim&) = delete;

    // Drains the waiting connections without blocking, since the listening socket is non-blocking
    // and accept4 fails once none is left. Several requests count as one.
    bool takeRestoreRequest() override {
        bool requested = false;
        while (true) {
            int peer = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) break;
            // readRequest() stands first so that it runs for each peer, even after a request was
            // found.
            requested = readRequest(peer) || requested;
            close(peer);
        }
        return requested;
    }

private:
    // Only a copy run by the same user may restore this window.
    static bool readRequest(int peer) {
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != geteuid()) {
            return false;
        }
        // The accepted socket blocks, so a peer that connects and sends nothing may hold the
        // caller for 100 ms at most per receive.
        timeval timeout{0, 100000};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        char buffer[sizeof(kRestoreRequest)] = {};
        // Waits for the full 8 bytes, as a stream may deliver them in pieces; a timeout or early
        // close gives fewer and is refused.
        const ssize_t got = recv(peer, buffer, sizeof(kRestoreRequest) - 1, MSG_WAITALL);
        return got == static_cast<ssize_t>(sizeof(kRestoreRequest) - 1) &&
               std::memcmp(buffer, kRestoreRequest, sizeof(kRestoreRequest) - 1) == 0;
    }

    int fd_;
    std::string path_;
    ino_t inode_;
};

class SocketInstanceGate final : public InstanceGate {
public:
    SocketInstanceGate(const std::string& folder, const std::string& name)
        : path_(folder.empty() || name.empty() ? "" : folder + "/" + name) {}

    // Returns the name of the user running the other copy, or nullopt when no copy answers or the
    // request was not sent whole.
    std::optional<std::string> restoreRunningInstance() override {
        sockaddr_un address{};
        if (path_.empty() || !MakeAddress(path_, address)) return std::nullopt;
        int fd = ConnectTo(address);
        if (fd < 0) return std::nullopt;
        // Without MSG_NOSIGNAL, a peer that has already closed would raise SIGPIPE, which ends the
        // process by default.
        const bool sent = send(fd, kRestoreRequest, sizeof(kRestoreRequest) - 1, MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(sizeof(kRestoreRequest) - 1);
        std::optional<std::string> user;
        if (sent) user = PeerUserName(fd);
        close(fd);
        return user;
    }

    std::unique_ptr<InstanceClaim> claim() override {
        sockaddr_un address{};
        if (path_.empty() || !MakeAddress(path_, address)) return nullptr;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return nullptr;
        // Connections are refused until listen() succeeds, and a claim is handed out only after
        // it.
        if (!bindOrReplaceStale(fd, address) || listen(fd, 4) != 0) {
            close(fd);
            return nullptr;
        }
        struct stat st {};
        lstat(path_.c_str(), &st);
        return std::make_unique<SocketClaim>(fd, path_, st.st_ino);
    }

private:
    // A socket file left by a copy that died answers no connection and is replaced.
    bool bindOrReplaceStale(int fd, const sockaddr_un& address) {
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
        // Only a name already in use can be a leftover; other errors, such as a missing folder,
        // end the claim.
        if (errno != EADDRINUSE) return false;
        int probe = ConnectTo(address);
        // Something accepted the connection, so the name has a living owner and stays untouched.
        if (probe >= 0) {
            close(probe);
            return false;
        }
        struct stat st {};
        // Only a socket is removed; an ordinary file or a link at this path stays and the claim
        // fails.
        if (lstat(path_.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
        unlink(path_.c_str());
        return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }

    std::string path_;
};

}  // namespace

std::unique_ptr<InstanceGate> MakeSocketInstanceGate(const std::string& folder, const std::string& name) {
    return std::make_unique<SocketInstanceGate>(folder, name);
}

std::string InstanceSocketFolder() {
    if (std::string runtime = XdgRuntimeDir(); !runtime.empty()) return runtime;
    const std::string folder = "/tmp/brightmine-" + std::to_string(geteuid());
    // The result is not looked at because the folder may exist from an earlier run; the checks
    // below decide whether it is used.
    mkdir(folder.c_str(), 0700);
    struct stat st {};
    // lstat does not follow a link, so a link at this name is refused. The folder must belong to
    // this user and be closed to others: 0700 & 077 is 0, while 0750 & 077 is 050 and is refused.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

}  // namespace bm::platform
