#include "graphics/zeroed_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace bm::graphics {

// Under AddressSanitizer the buffer comes from its allocator, which watches the buffer's bounds
// and clears what it hands out itself.
#if defined(BM_ADDRESS_SANITIZER)

void ZeroedBuffer::assign(std::size_t size) {
    clear();
    bytes_ = size ? static_cast<std::uint8_t*>(std::calloc(size, 1)) : nullptr;
    size_ = bytes_ ? size : 0;
}

void ZeroedBuffer::clear() {
    std::free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

#else

void ZeroedBuffer::assign(std::size_t size) {
    clear();
    if (size == 0) return;
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    bytes_ = static_cast<std::uint8_t*>(pages);
    size_ = size;
}

void ZeroedBuffer::clear() {
    if (bytes_) munmap(bytes_, size_);
    bytes_ = nullptr;
    size_ = 0;
}

#endif

}  // namespace bm::graphics
