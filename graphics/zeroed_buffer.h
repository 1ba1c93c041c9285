#pragma once
#include <cstddef>
#include <cstdint>

namespace bm::graphics {

// A zero-filled byte buffer whose pages are only touched when first written or read, so the
// memory a frame needs is faulted in by the frame that uses it instead of all at once when the
// device opens. The pages come from the system, which hands them out zeroed: the C allocator
// would hand a block that an earlier device freed back from its heap, clearing it page by page.
class ZeroedBuffer {
public:
    ZeroedBuffer() = default;
    ~ZeroedBuffer() { clear(); }
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;

    // Replaces the contents with `size` zero bytes; empty when the memory cannot be had.
    void assign(std::size_t size);
    void clear();
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }

private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace bm::graphics
