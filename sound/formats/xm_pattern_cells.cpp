#include "sound/formats/xm_pattern_cells.h"

#include <optional>

#include "core/byte_reader.h"
#include "platform/little_endian.h"

namespace bm::sound {

namespace {

constexpr std::uint64_t kHeaderSizeAt = 60;
constexpr std::uint32_t kHeaderSize = 276;  // the only one the reader takes
constexpr std::uint64_t kPatternsAt = kHeaderSizeAt + kHeaderSize;
constexpr std::uint32_t kPatternHeaderBytes = 9;
constexpr std::uint32_t kPatternBytesPerChannel = 1280;  // the reader refuses longer pattern data
constexpr std::uint8_t kPacked = 0x80;
constexpr std::uint8_t kFieldBits = 0x1F;
constexpr std::uint8_t kNoteBit = 0x01;
constexpr std::uint8_t kInstrumentBit = 0x02;
constexpr std::uint8_t kKeyOff = 97;
constexpr int kNoteField = 0;
constexpr int kInstrumentField = 1;
constexpr int kFields = 5;

struct Cell {
    std::uint8_t mask = 0;
    std::uint8_t fields[kFields] = {};
};

// The cell at `at`, read as the reader walks it. A field past the data's end is taken as absent
// (the reader would take stale bytes of its buffer there). Returns where the next cell begins.
std::size_t ReadCell(std::span<const std::uint8_t> data, std::size_t at, Cell& cell) {
    std::size_t next = at;
    cell.mask = kFieldBits;
    if (data[at] & kPacked) {
        cell.mask = data[at] & kFieldBits;
        ++next;
    }
    for (int field = 0; field < kFields; ++field) {
        if ((cell.mask & (1u << field)) == 0) continue;
        if (next < data.size()) {
            cell.fields[field] = data[next];
        } else {
            cell.mask &= static_cast<std::uint8_t>(~(1u << field));
        }
        ++next;
    }
    return next;
}

void MakeSafe(Cell& cell, std::uint32_t instruments) {
    if (cell.mask & kInstrumentBit) {
        const std::uint8_t instrument = cell.fields[kInstrumentField];
        const bool held = instrument >= 1 && instrument <= instruments;
        const bool playsNote = (cell.mask & kNoteBit) && cell.fields[kNoteField] != kKeyOff;
        if (instrument != 0 && !held && playsNote) cell.mask &= static_cast<std::uint8_t>(~kNoteBit);
        if (!held) cell.mask &= static_cast<std::uint8_t>(~kInstrumentBit);
    }
    if ((cell.mask & kNoteBit) && cell.fields[kNoteField] == 0) cell.mask &= static_cast<std::uint8_t>(~kNoteBit);
}

void WriteCell(const Cell& cell, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(kPacked | cell.mask));
    for (int field = 0; field < kFields; ++field) {
        if (cell.mask & (1u << field)) out.push_back(cell.fields[field]);
    }
}

// Appends the pattern at `at` with its cells made safe and returns where the next one begins;
// nothing (and nothing appended) when the reader would refuse the pattern.
std::optional<std::uint64_t> AppendSafePattern(const core::ByteReader& file, std::uint64_t at,
                                               std::uint32_t channels, std::uint32_t instruments,
                                               std::vector<std::uint8_t>& out) {
    if (file.u32(at) != kPatternHeaderBytes || file.u8(at + 4) != 0) return std::nullopt;
    const std::optional<std::uint16_t> dataBytes = file.u16(at + 7);
    if (!dataBytes || *dataBytes > kPatternBytesPerChannel * channels) return std::nullopt;
    const auto data = file.range(at + kPatternHeaderBytes, *dataBytes);
    if (!data) return std::nullopt;
    const auto header = *file.range(at, kPatternHeaderBytes);
    const std::size_t headerAt = out.size();
    out.insert(out.end(), header.begin(), header.end());
    for (std::size_t cellAt = 0; cellAt < data->size();) {
        Cell cell;
        cellAt = ReadCell(*data, cellAt, cell);
        MakeSafe(cell, instruments);
        WriteCell(cell, out);
    }
    // A packed cell is one byte longer than the unpacked cell it came from when it keeps all five
    // fields (and when the data ends inside an unpacked cell), shorter when it drops two or more.
    platform::StoreLe16(out.data() + headerAt + 7, static_cast<std::uint16_t>(out.size() - headerAt - kPatternHeaderBytes));
    return at + kPatternHeaderBytes + *dataBytes;
}

}  // namespace

std::vector<std::uint8_t> XmWithSafeCells(const std::uint8_t* bytes, std::uint32_t size) {
    const core::ByteReader file({bytes, size});
    if (file.u32(kHeaderSizeAt) != kHeaderSize || !file.contains(0, kPatternsAt)) return {bytes, bytes + size};
    const std::uint32_t channels = *file.u16(68);
    const std::uint32_t patterns = *file.u16(70);
    const std::uint32_t instruments = *file.u16(72);
    std::vector<std::uint8_t> out(bytes, bytes + kPatternsAt);
    out.reserve(size);
    std::uint64_t at = kPatternsAt;
    for (std::uint32_t i = 0; i < patterns; ++i) {
        const std::optional<std::uint64_t> next = AppendSafePattern(file, at, channels, instruments, out);
        if (!next) break;
        at = *next;
    }
    out.insert(out.end(), bytes + at, bytes + size);
    return out;
}

}  // namespace bm::sound
