#include "sound/module_header_guard.h"

#include <algorithm>
#include <optional>

namespace bm::sound {

namespace {

// Little-endian fields read only inside the file; anything past its end reads as absent.
class FileFields {
public:
    FileFields(const std::uint8_t* bytes, std::uint32_t size) : bytes_(bytes), size_(size) {}

    bool has(std::uint64_t at, std::uint64_t length) const { return at + length <= size_; }
    std::uint32_t u8(std::uint64_t at) const { return has(at, 1) ? bytes_[at] : 0; }
    std::uint32_t u16(std::uint64_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::uint64_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::uint64_t size() const { return size_; }

private:
    const std::uint8_t* bytes_;
    std::uint64_t size_;
};

constexpr std::uint64_t kItHeaderBytes = 0xC0;
constexpr std::uint64_t kItSampleHeaderBytes = 0x50;
constexpr std::uint32_t kItSampleHasData = 0x01;
constexpr std::uint32_t kItSample16Bit = 0x02;
constexpr std::uint32_t kItSampleStereo = 0x04;
constexpr std::uint32_t kItSampleCompressed = 0x08;
constexpr std::uint64_t kBestCompression = 16;  // IT's compressed samples: at least one bit a sample

// The declared sample bytes, or nothing when a sample is one that DUMB cannot read at all.
std::optional<std::uint64_t> ItDeclaredSampleBytes(const FileFields& file) {
    const std::uint64_t orders = file.u16(0x20);
    const std::uint64_t instruments = file.u16(0x22);
    const std::uint32_t samples = file.u16(0x24);
    const std::uint64_t sampleOffsets = kItHeaderBytes + orders + instruments * 4;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < samples && file.has(sampleOffsets + i * 4, 4); ++i) {
        const std::uint64_t header = file.u32(sampleOffsets + i * 4);
        if (!file.has(header, kItSampleHeaderBytes)) continue;
        const std::uint32_t flags = file.u8(header + 0x12);
        if ((flags & kItSampleHasData) == 0) continue;
        if ((flags & kItSampleCompressed) && (flags & kItSampleStereo)) return std::nullopt;
        std::uint64_t bytes = file.u32(header + 0x30);
        if (flags & kItSample16Bit) bytes *= 2;
        if (flags & kItSampleStereo) bytes *= 2;
        total += (flags & kItSampleCompressed) ? bytes / kBestCompression : bytes;
    }
    return total;
}

constexpr std::uint64_t kXmHeaderSizeAt = 60;
constexpr std::uint64_t kXmPatternHeaderBytes = 9;
constexpr std::uint64_t kXmInstrumentHeadBytes = 29;  // up to the sample count
constexpr std::uint64_t kXmSampleHeaderBytes = 40;
// The reader refuses files with more instruments, or instruments with more samples.
constexpr std::uint32_t kXmMostInstruments = 128;
constexpr std::uint32_t kXmMostSamplesPerInstrument = 16;

// Walks the patterns and instruments as the reader does. Its patterns' headers must be 9 bytes
// and its sample headers 40; after an instrument's header it skips to the header's start plus
// its declared size, backwards too when the size is smaller than what it read. The walk's
// bounds are the reader's, so it ends soon after the file does.
std::uint64_t XmDeclaredSampleBytes(const FileFields& file) {
    const std::uint32_t patterns = file.u16(70);
    const std::uint32_t instruments = std::min(file.u16(72), kXmMostInstruments);
    std::uint64_t at = kXmHeaderSizeAt + file.u32(kXmHeaderSizeAt);
    for (std::uint32_t i = 0; i < patterns && file.has(at, kXmPatternHeaderBytes); ++i) {
        at += std::max<std::uint64_t>(file.u32(at), kXmPatternHeaderBytes) + file.u16(at + 7);
    }
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < instruments && file.has(at, kXmInstrumentHeadBytes); ++i) {
        const std::uint32_t samples = file.u16(at + 27);
        if (samples > kXmMostSamplesPerInstrument) break;
        at += file.u32(at);
        std::uint64_t data = 0;
        for (std::uint32_t s = 0; s < samples && file.has(at, 4); ++s, at += kXmSampleHeaderBytes) {
            data += file.u32(at);
        }
        total += data;
        at += data;
    }
    return total;
}

}  // namespace

bool HeadersAreSafeForDumb(const std::uint8_t* bytes, std::uint32_t size, bool isXm) {
    const FileFields file(bytes, size);
    const std::optional<std::uint64_t> declared =
        isXm ? XmDeclaredSampleBytes(file) : ItDeclaredSampleBytes(file);
    return declared && *declared <= file.size();
}

}  // namespace bm::sound
