#include "tools/archive_listing.h"

#include <set>

#include "core/byte_reader.h"

namespace bm::tools {

namespace {

// Name length (2 bytes), hash (4), folder mark (1), size (4) and offset (4); the name follows.
constexpr std::uint64_t kRecordFixedSize = 15;

class Walker {
public:
    explicit Walker(std::span<const std::uint8_t> archive) : file_(archive) {}

    void walk(std::uint32_t directory, const std::string& prefix) {
        if (!visited_.insert(directory).second) return;
        auto hashBits = file_.u8(directory);
        auto bucketTable = file_.u32(std::uint64_t{directory} + 2);
        auto entrySize = file_.u16(std::uint64_t{directory} + 14);
        // The limit of 24 bits caps the loop below at about 16.7 million buckets.
        if (!hashBits || !bucketTable || !entrySize || *hashBits > 24) return;
        for (std::uint64_t bucket = 0; bucket < (std::uint64_t{1} << *hashBits); ++bucket) {
            auto first = file_.u32(*bucketTable + bucket * 8);
            auto count = file_.u32(*bucketTable + bucket * 8 + 4);
            if (!first || !count) return;
            walkBucket(*first, *count, *entrySize, prefix);
        }
    }

    std::vector<ListedFile> files;

private:
    // A bucket ends at the first record that is not one: past the file, with a name longer than
    // the directory's entry size allows, or one already listed (buckets of a sound archive share
    // none). So a damaged count or entry size costs a walk over the file's bytes at most once.
    void walkBucket(std::uint64_t first, std::uint32_t count, std::uint16_t entrySize, const std::string& prefix) {
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + i * entrySize;
            if (!file_.contains(at, kRecordFixedSize)) return;
            const std::uint16_t nameLength = *file_.u16(at);
            if (kRecordFixedSize + nameLength > entrySize || !records_.insert(at).second) return;
            auto name = file_.range(at + kRecordFixedSize, nameLength);
            if (!name) return;
            const std::string path = prefix + std::string(name->begin(), name->end());
            const std::uint32_t size = *file_.u32(at + 7);
            const std::uint32_t offset = *file_.u32(at + 11);
            if (*file_.u8(at + 6) != 0) {
                walk(offset, path + "\\");
            } else if (file_.contains(offset, size)) {
                files.push_back({path, size});
            }
        }
    }

    core::ByteReader file_;
    std::set<std::uint32_t> visited_;
    std::set<std::uint64_t> records_;
};

}  // namespace

std::vector<ListedFile> ListArchive(std::span<const std::uint8_t> archive) {
    Walker walker(archive);
    if (auto root = core::ByteReader(archive).u32(8)) walker.walk(*root, "");
    // The move is needed because a member of a local object is not moved implicitly on return.
    return std::move(walker.files);
}

}  // namespace bm::tools
