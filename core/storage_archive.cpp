#include "core/storage_archive.h"

#include <cstring>

#include "core/byte_reader.h"

namespace bm::host {

namespace {

constexpr std::uint64_t kFileHeaderSize = 12;
constexpr std::uint64_t kRecordFixedSize = 15;

// The archive names are ASCII; above 127 the English Windows code page's lower case is used.
std::uint8_t LowerAnsi(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<std::uint8_t>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

std::uint8_t LowerAscii(std::uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + 32) : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool NamesMatch(std::span<const std::uint8_t> stored, std::string_view wanted) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (LowerAscii(stored[i]) != LowerAscii(static_cast<std::uint8_t>(wanted[i]))) return false;
    }
    return true;
}

struct Record {
    bool isDirectory;
    std::uint32_t size;
    std::uint32_t offset;
};

// Walks the bucket of `name` in the directory whose header is at `directory`.
std::optional<Record> FindInDirectory(const ByteReader& file, std::uint32_t directory, std::string_view name) {
    auto hashBits = file.u8(directory);
    auto bucketTable = file.u32(std::uint64_t{directory} + 2);
    auto entrySize = file.u16(std::uint64_t{directory} + 14);
    if (!hashBits || !bucketTable || !entrySize) return std::nullopt;

    const auto* nameBytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const std::uint32_t hash = ArchiveNameHash({nameBytes, name.size()});
    const std::uint64_t mask = *hashBits >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << *hashBits) - 1;
    const std::uint64_t bucket = *bucketTable + (hash & mask) * 8;
    auto first = file.u32(bucket);
    auto count = file.u32(bucket + 4);
    if (!first || !count) return std::nullopt;

    // Records that would lie past the end are never visited, which also bounds the walk.
    const std::uint64_t stride = *entrySize;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const std::uint64_t at = *first + i * stride;
        if (!file.contains(at, kRecordFixedSize)) break;
        const std::uint16_t nameLength = *file.u16(at);
        if (nameLength == name.size() && *file.u32(at + 2) == hash) {
            auto stored = file.range(at + kRecordFixedSize, nameLength);
            if (!stored) break;
            if (NamesMatch(*stored, name)) {
                return Record{*file.u8(at + 6) != 0, *file.u32(at + 7), *file.u32(at + 11)};
            }
        }
        if (stride == 0) break;  // every further record would be this one again
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t ArchiveNameHash(std::span<const std::uint8_t> name) {
    std::uint32_t h = 0;
    for (std::uint8_t b : name) {
        const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(LowerAnsi(b))));
        h = h ^ (h << 8) ^ x;
    }
    return h;
}

bool StorageArchive::open(std::unique_ptr<platform::MappedRegion> region) {
    close();
    if (!region) return false;
    const ByteReader file(region->bytes());
    if (file.size() <= kFileHeaderSize) return false;
    if (std::memcmp(region->bytes().data(), "stg2", 4) != 0) return false;
    if (static_cast<std::int32_t>(*file.u32(4)) != 1) return false;
    region_ = std::move(region);
    return true;
}

std::span<const std::uint8_t> StorageArchive::bytes() const {
    return region_ ? region_->bytes() : std::span<const std::uint8_t>{};
}

bool StorageArchive::find(std::string_view path, StorageFile& out) const {
    if (!region_) return false;
    const ByteReader file(region_->bytes());
    std::uint32_t directory = *file.u32(8);
    std::size_t pos = 0;
    while (true) {
        std::size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view component = path.substr(pos, end - pos);
        if (component.empty()) return false;
        auto record = FindInDirectory(file, directory, component);
        if (!record) return false;
        if (end == path.size()) {
            if (!file.contains(record->offset, record->size)) return false;
            out.size = record->size;
            out.data = region_->bytes().data() + record->offset;
            return true;
        }
        if (!record->isDirectory) return false;
        while (end < path.size() && IsSeparator(path[end])) ++end;
        if (end == path.size()) return false;
        directory = record->offset;
        pos = end;
    }
}

}  // namespace bm::host
