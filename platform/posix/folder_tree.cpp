#include "platform/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/posix/file_io.h"

namespace bm::platform {

namespace {

constexpr std::size_t kMaxFileSize = 0xFFFFFFFFu;

// Relative paths the tree accepts: no leading or trailing '/', no empty, "." or ".." component.
bool IsPlainRelative(std::string_view path) {
    if (path.empty()) return true;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(pos, end - pos);
        if (component.empty() || component == "." || component == "..") return false;
        pos = end + 1;
    }
    return true;
}

std::optional<std::string> RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string result(real);
    std::free(real);
    return result;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The tree refuses every path whose real place is outside its top. Files are opened by the
// kernel beneath the top, links included, so a link swapped in while the game runs cannot lead
// a read outside. Listings and kernels before Linux 5.6 resolve the path and check it first.
class PosixFolderTree final : public FolderTree {
public:
    PosixFolderTree(std::string top, int topFd) : top_(std::move(top)), topFd_(topFd) {}
    ~PosixFolderTree() override { ::close(topFd_); }
    PosixFolderTree(const PosixFolderTree&) = delete;
    PosixFolderTree& operator=(const PosixFolderTree&) = delete;

    std::vector<FolderEntry> list(const std::string& folder) override {
        std::vector<FolderEntry> entries;
        const std::optional<std::string> real = inside(folder);
        if (!real) return entries;
        std::unique_ptr<DIR, DirCloser> dir(::opendir(real->c_str()));
        if (!dir) return entries;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (auto kind = kindOf(folder.empty() ? name : folder + "/" + name, entry->d_type)) {
                entries.push_back({name, *kind == Kind::Folder});
            }
        }
        return entries;
    }

    std::unique_ptr<MappedRegion> read(const std::string& file) override {
        if (file.empty() || !IsPlainRelative(file)) return nullptr;
        const int fd = openInside(file);
        if (fd < 0) return nullptr;
        FileReadResult result = ReadWholeOpenFile(fd, kMaxFileSize);
        ::close(fd);
        if (result.status != FileReadStatus::Read) return nullptr;
        return std::make_unique<BufferRegion>(std::basic_string<std::uint8_t>(result.contents.begin(), result.contents.end()));
    }

private:
    enum class Kind { File, Folder };

    // Non-blocking, so that a FIFO placed in the tree cannot hang the open. A kernel without
    // openat2, or a sandbox refusing it, gets the check and the open as two steps.
    int openInside(const std::string& relative) const {
        constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
        open_how how{};
        how.flags = kFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, topFd_, relative.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
        const std::optional<std::string> real = inside(relative);
        return real ? ::open(real->c_str(), kFlags) : -1;
    }

    // The real path of a tree path, when it lies inside the tree.
    std::optional<std::string> inside(const std::string& relative) const {
        if (!IsPlainRelative(relative)) return std::nullopt;
        std::optional<std::string> real = RealPath(relative.empty() ? top_ : top_ + "/" + relative);
        if (!real) return std::nullopt;
        const bool within = *real == top_ || top_ == "/" ||
                            (real->size() > top_.size() && real->starts_with(top_) && (*real)[top_.size()] == '/');
        if (!within) return std::nullopt;
        return real;
    }

    // Plain files and folders are inside because their folder is; links are followed only
    // when they stay inside. Anything else (devices, sockets, pipes) is left out.
    std::optional<Kind> kindOf(const std::string& relative, unsigned char type) const {
        if (type == DT_REG) return Kind::File;
        if (type == DT_DIR) return Kind::Folder;
        if (type != DT_LNK && type != DT_UNKNOWN) return std::nullopt;
        const std::optional<std::string> real = inside(relative);
        struct stat st {};
        if (!real || ::stat(real->c_str(), &st) != 0) return std::nullopt;
        if (S_ISREG(st.st_mode)) return Kind::File;
        if (S_ISDIR(st.st_mode)) return Kind::Folder;
        return std::nullopt;
    }

    std::string top_;  // real path, without a trailing '/' unless it is the root
    int topFd_;        // the top, held open for the opens beneath it
};

}  // namespace

std::unique_ptr<FolderTree> OpenFolderTree(const std::string& path) {
    std::optional<std::string> top = RealPath(path);
    struct stat st {};
    if (!top || ::stat(top->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    const int topFd = ::open(top->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (topFd < 0) return nullptr;
    return std::make_unique<PosixFolderTree>(std::move(*top), topFd);
}

}  // namespace bm::platform
