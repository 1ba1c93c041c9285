#include "sound/formats/ogg_whole_file.h"

#include <algorithm>
#include <utility>

#include "sound/formats/ogg_memory_decoder.h"

namespace bm::sound {

namespace {

constexpr std::size_t kFirstBlockBytes = 65536;
constexpr std::size_t kReadRoom = 16384;

}  // namespace

// The block grows by half so that each read has room to spare, and never past the bound plus
// one read: a read that passes the bound is the sign of a file too long.
std::optional<DecodedOgg> DecodeWholeOgg(const std::uint8_t* bytes, std::uint32_t size, std::size_t mostBytes) {
    OggMemoryDecoder decoder;
    const int channels = decoder.open(bytes, size);
    std::vector<std::uint8_t> block(std::min(kFirstBlockBytes, mostBytes + kReadRoom));
    std::size_t used = 0;
    for (;;) {
        if (used + kReadRoom > block.size()) {
            block.resize(std::min(std::max(block.size() + block.size() / 2, used + kReadRoom), mostBytes + kReadRoom));
        }
        const std::uint32_t read = decoder.read(block.data() + used, static_cast<std::uint32_t>(block.size() - used));
        if (read == 0) break;
        used += read;
        if (used > mostBytes) return std::nullopt;
    }
    block.resize(used);
    return DecodedOgg{std::move(block), channels};
}

}  // namespace bm::sound
