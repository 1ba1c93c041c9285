// The tools' walk over every file of an archive, on archives whose buckets were damaged: what it
// lists are the records that are there, each once, however the counts and sizes lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "tests/support/archive_fixture.h"
#include "tools/archive_listing.h"

namespace bm::tools {
namespace {

std::vector<std::string> Paths(const test::Bytes& archive) {
    std::vector<std::string> paths;
    for (const ListedFile& file : ListArchive(archive)) paths.push_back(file.path);
    return paths;
}

// The root folder's header, and its first bucket's first record and count.
struct RootBuckets {
    std::size_t header;
    std::uint32_t first;
};

RootBuckets Root(const test::Bytes& archive) {
    const std::size_t header = platform::LoadLe32(archive.data() + 8);
    const std::size_t table = platform::LoadLe32(archive.data() + header + 2);
    const std::uint32_t buckets = 1u << archive[header];
    for (std::uint32_t b = 0; b < buckets; ++b) {
        const std::uint32_t first = platform::LoadLe32(archive.data() + table + b * 8);
        if (platform::LoadLe32(archive.data() + table + b * 8 + 4) != 0) return {header, first};
    }
    ADD_FAILURE() << "no bucket holds a record";
    return {header, 0};
}

TEST(ArchiveListing, EveryBucketPointingAtOneRecordListsItOnce) {
    test::Bytes archive = test::ArchiveOf({"a.txt"});
    ASSERT_EQ(Paths(archive), std::vector<std::string>{"a.txt"});
    const RootBuckets root = Root(archive);
    // A table of 256 buckets at the end, each claiming the one record.
    const std::size_t table = archive.size();
    archive.resize(table + 256 * 8);
    for (std::size_t b = 0; b < 256; ++b) {
        platform::StoreLe32(archive.data() + table + b * 8, root.first);
        platform::StoreLe32(archive.data() + table + b * 8 + 4, 1);
    }
    archive[root.header] = 8;
    platform::StoreLe32(archive.data() + root.header + 2, static_cast<std::uint32_t>(table));
    EXPECT_EQ(Paths(archive), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace bm::tools
