/*
 * Maps a whole regular file into memory and hands it out as a read-only span of bytes. The
 * returned region owns the mapping, so a span from bytes() is valid only while that region lives.
 * Failure at any step gives null, while an empty file gives a region without bytes.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/mapped_region.h"

namespace bm::platform {

namespace {

class MappedFile final : public MappedRegion {
public:
    MappedFile(void* view, std::size_t size) : view_(view), size_(size) {}
    ~MappedFile() override {
        if (view_) munmap(view_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::span<const std::uint8_t> bytes() const override {
        return {static_cast<const std::uint8_t*>(view_), size_};
    }

private:
    void* view_;
    std::size_t size_;
};

// Zero-length files cannot be mapped; they are still files, with no bytes.
class EmptyFile final : public MappedRegion {
public:
    std::span<const std::uint8_t> bytes() const override { return {}; }
};

}  // namespace

std::unique_ptr<MappedRegion> MapFileReadOnly(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // open() also accepts folders and devices, for which st_size is no usable content length.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto size = static_cast<std::size_t>(st.st_size);
    if (size == 0) {
        ::close(fd);
        return std::make_unique<EmptyFile>();
    }
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file open
    // mmap reports failure as MAP_FAILED, which is not the null pointer.
    if (view == MAP_FAILED) return nullptr;
    // Turns read-ahead down for scattered access; it is only a hint, so its result is not needed.
    madvise(view, size, MADV_RANDOM);
    return std::make_unique<MappedFile>(view, size);
}

}  // namespace bm::platform
