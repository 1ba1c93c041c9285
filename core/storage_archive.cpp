/*
 * Finds files in a mapped archive by walking its hash directories, without copying any contents.
 * Opening checks the header once; a lookup then splits the path, starts at the top directory and
 * hashes each component to a bucket of records. A directory record leads to the next header, and
 * the last record gives the file's bytes. Results point into the mapping, so they end with close()
 * or the next open().
 */
#include "core/storage_archive.h"

#include <cstring>

#include "core/byte_reader.h"
#include "core/storage_path.h"

namespace bm::core {

namespace {

// A four-byte tag, a 32-bit number that must be 1 and the 32-bit offset of the top directory.
constexpr std::uint64_t kFileHeaderSize = 12;
// Name length (2 bytes), hash (4), directory flag (1), size (4) and offset (4); the name follows
// at once.
constexpr std::uint64_t kRecordFixedSize = 15;

// The archive names are ASCII; above 127 the English Windows code page's lower case is used.
std::uint8_t LowerAnsi(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c + 32);
    // 0xC4 becomes 0xE4; 0xD7 is the multiplication sign and has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<std::uint8_t>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct Record {
    bool isDirectory;
    std::uint32_t size;
    std::uint32_t offset;
    std::string_view storedName;
};

// Walks the bucket of `name` in the directory whose header is at `directory`.
std::optional<Record> FindInDirectory(const ByteReader& file, std::uint32_t directory, std::string_view name) {
    auto hashBits = file.u8(directory);
    auto bucketTable = file.u32(std::uint64_t{directory} + 2);
    auto entrySize = file.u16(std::uint64_t{directory} + 14);
    if (!hashBits || !bucketTable || !entrySize) return std::nullopt;

    const auto* nameBytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const std::uint32_t hash = ArchiveNameHash({nameBytes, name.size()});
    // With 3 hash bits the mask is 7, so hash 0x1A picks bucket 2, 16 bytes into the table. From
    // 32 bits up the whole hash counts, which keeps the shift in range.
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
        // The cheap tests come first. Names differing only in the case of a byte above 127 can
        // pass the hash test but not SameStorageName, which folds ASCII letters alone.
        if (nameLength == name.size() && *file.u32(at + 2) == hash) {
            auto stored = file.range(at + kRecordFixedSize, nameLength);
            if (!stored) break;
            if (SameStorageName(AsText(*stored), name)) {
                return Record{*file.u8(at + 6) != 0, *file.u32(at + 7), *file.u32(at + 11), AsText(*stored)};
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
        // "ab" and "AB" both give 0x6103: first 0x61, then 0x61 ^ 0x6100 ^ 0x62.
        const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(LowerAnsi(b))));
        h = h ^ (h << 8) ^ x;
    }
    return h;
}

bool StorageArchive::open(std::unique_ptr<platform::MappedRegion> region) {
    close();
    if (!region) return false;
    const ByteReader file(region->bytes());
    // A bare header is refused too; the check also lets findFile read the field at 8 without
    // testing it.
    if (file.size() <= kFileHeaderSize) return false;
    if (std::memcmp(region->bytes().data(), "stg2", 4) != 0) return false;
    if (static_cast<std::int32_t>(*file.u32(4)) != 1) return false;
    region_ = std::move(region);
    return true;
}

std::span<const std::uint8_t> StorageArchive::bytes() const {
    return region_ ? region_->bytes() : std::span<const std::uint8_t>{};
}

bool StorageArchive::findFile(std::string_view path, StorageFile& out, std::string* storedPath) const {
    if (!region_) return false;
    const auto components = StoragePathComponents(path);
    if (!components) return false;
    const ByteReader file(region_->bytes());
    std::uint32_t directory = *file.u32(8);
    std::string stored;
    for (std::size_t i = 0; i < components->size(); ++i) {
        auto record = FindInDirectory(file, directory, (*components)[i]);
        if (!record) return false;
        if (storedPath) stored.append(i == 0 ? "" : "/").append(record->storedName);
        if (i + 1 < components->size()) {
            if (!record->isDirectory) return false;
            directory = record->offset;
            continue;
        }
        // Checked before `out` is touched, so a failed lookup leaves the caller's values as they
        // were.
        if (!file.contains(record->offset, record->size)) return false;
        out.size = record->size;
        out.data = region_->bytes().data() + record->offset;
        if (storedPath) *storedPath = std::move(stored);
        return true;
    }
    return false;
}

}  // namespace bm::core
