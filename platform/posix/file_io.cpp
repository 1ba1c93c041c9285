#include "platform/posix/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace bm::platform {

namespace {

// mkostemp's six characters in place of "XXXXXX".
constexpr std::size_t kTemporarySuffixSize = 6;
// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinksFollowed = 40;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// "/a/b/" for "/a/b/c", "/" for "/c", "" for "c": what a name beside the path is prefixed with.
std::string FolderPrefix(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A hidden name of its own, so that a file of the user's beside it ("Brightmine.reg.backup")
// never looks like one left behind.
std::string TemporaryPrefix(const std::string& path) {
    return FolderPrefix(path) + "." + path.substr(path.rfind('/') + 1) + ".";
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushes a folder's entries so that a rename inside it survives a crash. The rename has
// happened either way, so a failure here changes nothing for the caller.
void SyncFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize) {
    // Non-blocking, so that a FIFO placed at the path cannot hang the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    return ReadWholeOpenFile(fd.get(), maxSize);
}

FileReadResult ReadWholeOpenFile(int fd, std::size_t maxSize) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {FileReadStatus::Failed, {}};
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize) return {FileReadStatus::TooLarge, {}};

    std::string contents;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return {FileReadStatus::Failed, {}};
        }
        if (count == 0) break;
        // The file may have grown since fstat.
        if (contents.size() + static_cast<std::size_t>(count) > maxSize) return {FileReadStatus::TooLarge, {}};
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    return {FileReadStatus::Read, std::move(contents)};
}

std::string ParentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool CreateFolders(const std::string& folder, mode_t mode) {
    if (folder.empty()) return false;
    if (IsFolder(folder)) return true;
    std::string parent = ParentFolder(folder);
    if (!parent.empty() && parent != folder && !CreateFolders(parent, mode)) return false;
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
    return IsFolder(folder);
}

std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return {};
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.empty()) return {};
        if (next.front() != '/') next = FolderPrefix(current) + next;
        current = std::move(next);
    }
    return {};
}

bool WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode) {
    std::string temporary = TemporaryPrefix(path) + std::string(kTemporarySuffixSize, 'X');
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool written = WriteAll(fd, contents) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0) written = false;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(ParentFolder(path));
    return true;
}

void RemoveLeftTemporaryFiles(const std::string& path) {
    const std::string folder = FolderPrefix(path);
    const std::string prefix = TemporaryPrefix(path).substr(folder.size());
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!entries) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(entries)) {
        std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kTemporarySuffixSize || !name.starts_with(prefix)) continue;
        std::string_view suffix = name.substr(prefix.size());
        bool madeByMkstemp = std::all_of(suffix.begin(), suffix.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (madeByMkstemp) left.push_back(folder + std::string(name));
    }
    ::closedir(entries);
    for (const std::string& leftPath : left) {
        struct stat st {};
        // A link or folder of that name is not one of ours.
        if (::lstat(leftPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftPath.c_str());
    }
}

}  // namespace bm::platform
