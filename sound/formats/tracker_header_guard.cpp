#include "sound/formats/tracker_header_guard.h"

#include <algorithm>
#include <optional>

#include "core/byte_reader.h"

namespace bm::sound {

namespace {

using core::ByteReader;

// The guard reads a field that lies past the file's end as 0: the reader fails there anyway.
std::uint32_t Field8(const ByteReader& file, std::uint64_t at) { return file.u8(at).value_or(0); }
std::uint32_t Field16(const ByteReader& file, std::uint64_t at) { return file.u16(at).value_or(0); }
std::uint32_t Field32(const ByteReader& file, std::uint64_t at) { return file.u32(at).value_or(0); }

constexpr std::uint64_t kItHeaderBytes = 0xC0;
constexpr std::uint64_t kItSampleHeaderBytes = 0x50;
constexpr std::uint32_t kItSampleHasData = 0x01;
constexpr std::uint32_t kItSample16Bit = 0x02;
constexpr std::uint32_t kItSampleStereo = 0x04;
constexpr std::uint32_t kItSampleCompressed = 0x08;
constexpr std::uint64_t kBestCompression = 16;  // IT's compressed samples: at least one bit a sample

// The declared sample bytes, or nothing when a sample is one that DUMB cannot read at all.
std::optional<std::uint64_t> ItDeclaredSampleBytes(const ByteReader& file) {
    const std::uint64_t orders = Field16(file, 0x20);
    const std::uint64_t instruments = Field16(file, 0x22);
    const std::uint32_t samples = Field16(file, 0x24);
    const std::uint64_t sampleOffsets = kItHeaderBytes + orders + instruments * 4;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < samples && file.contains(sampleOffsets + i * 4, 4); ++i) {
        const std::uint64_t header = Field32(file, sampleOffsets + i * 4);
        if (!file.contains(header, kItSampleHeaderBytes)) continue;
        const std::uint32_t flags = Field8(file, header + 0x12);
        if ((flags & kItSampleHasData) == 0) continue;
        if ((flags & kItSampleCompressed) && (flags & kItSampleStereo)) return std::nullopt;
        std::uint64_t bytes = Field32(file, header + 0x30);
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
std::uint64_t XmDeclaredSampleBytes(const ByteReader& file) {
    const std::uint32_t patterns = Field16(file, 70);
    const std::uint32_t instruments = std::min(Field16(file, 72), kXmMostInstruments);
    std::uint64_t at = kXmHeaderSizeAt + Field32(file, kXmHeaderSizeAt);
    for (std::uint32_t i = 0; i < patterns && file.contains(at, kXmPatternHeaderBytes); ++i) {
        at += std::max<std::uint64_t>(Field32(file, at), kXmPatternHeaderBytes) + Field16(file, at + 7);
    }
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < instruments && file.contains(at, kXmInstrumentHeadBytes); ++i) {
        const std::uint32_t samples = Field16(file, at + 27);
        if (samples > kXmMostSamplesPerInstrument) break;
        at += Field32(file, at);
        std::uint64_t data = 0;
        for (std::uint32_t s = 0; s < samples && file.contains(at, 4); ++s, at += kXmSampleHeaderBytes) {
            data += Field32(file, at);
        }
        total += data;
        at += data;
    }
    return total;
}

}  // namespace

bool HeadersAreSafeForDumb(const std::uint8_t* bytes, std::uint32_t size, bool isXm) {
    const ByteReader file({bytes, size});
    const std::optional<std::uint64_t> declared =
        isXm ? XmDeclaredSampleBytes(file) : ItDeclaredSampleBytes(file);
    return declared && *declared <= file.size();
}

}  // namespace bm::sound
