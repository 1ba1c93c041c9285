// Decodes arbitrary bytes as an Ogg Vorbis file, in reads of several sizes, and once more after
// reopening, as a looping stream does. Every loop must end and every read stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/formats/ogg_memory_decoder.h"

namespace {

constexpr std::uint32_t kRooms[] = {4096, 6, 32768};

void DecodeToEnd(bm::sound::OggMemoryDecoder& decoder, const std::uint8_t* data, std::size_t size,
                 std::uint32_t room) {
    decoder.open(data, static_cast<std::uint32_t>(size));
    std::vector<std::uint8_t> out(room);
    while (decoder.read(out.data(), room) != 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    bm::sound::OggMemoryDecoder decoder;
    for (std::uint32_t room : kRooms) DecodeToEnd(decoder, bytes.data(), bytes.size(), room);
    decoder.close();
    return 0;
}
