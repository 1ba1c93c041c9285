#pragma once
#include <string>

namespace bm::platform {

// An exclusive advisory lock (flock) on a folder, held from construction to destruction, so that
// processes writing the same files in it take turns. It is released by the system when its
// holder dies, killed or not. Waits while another process holds it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the folder cannot be opened or locked.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace bm::platform
