#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace bm::graphics {

// A zero-filled byte buffer whose pages are only touched when first written or read. Large
// blocks come from the system already zeroed, so the memory a frame needs is faulted in by the
// frame that uses it instead of all at once when the device opens.
class ZeroedBuffer {
public:
    // Replaces the contents with `size` zero bytes; empty when the memory cannot be had.
    void assign(std::size_t size) {
        bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        size_ = bytes_ ? size : 0;
    }
    void clear() {
        bytes_.reset();
        size_ = 0;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

}  // namespace bm::graphics
