/*
 * Exercises the hash of archive names, the archive reader and the set that searches several
 * archives in order. The archives are built in memory, and each file contains its own path, behind
 * a tag if one is given, so the text of an answer tells which file was found. Some reader tests
 * damage such an archive and demand that lookups end and stay inside its bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/archive_set.h"
#include "core/storage_archive.h"
#include "platform/mapped_region.h"
#include "tests/support/archive_fixture.h"

namespace bm::host {
namespace {

using test::ArchiveOf;
using test::Bytes;
using test::ToBytes;

std::uint32_t Hash(std::string_view name) {
    return core::ArchiveNameHash({reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
}

// The result of open() is dropped, so the damage tests look files up whether or not the archive
// was accepted.
core::StorageArchive Open(Bytes bytes) {
    core::StorageArchive archive;
    archive.open(std::make_unique<platform::BufferRegion>(std::move(bytes)));
    return archive;
}

std::string Found(const core::StorageArchive& archive, std::string_view path) {
    core::StorageFile file;
    if (!archive.find(path, file)) return "<not found>";
    return std::string(file.data, file.data + file.size);
}

TEST(ArchiveNameHash, FollowsTheShiftAndXorRule) {
    EXPECT_EQ(Hash(""), 0u);
    EXPECT_EQ(Hash("a"), 0x61u);
    EXPECT_EQ(Hash("ab"), 0x6103u);  // 0x61 ^ 0x6100 ^ 0x62
    EXPECT_EQ(Hash("AB"), Hash("ab"));
}

TEST(ArchiveNameHash, SignExtendsBytesAbove127) {
    // As a signed byte 0x80 is -128, which widens to 0xFFFFFF80.
    EXPECT_EQ(Hash("\x80"), 0xFFFFFF80u);
    // The hash of "a" combined with itself shifted by 8 is 0x61 ^ 0x6100 = 0x6161; the widened
    // byte then flips the upper bits too.
    EXPECT_EQ(Hash("a\x80"), 0x6161u ^ 0xFFFFFF80u);
    // Upper-case Latin letters hash like their lower-case forms, the multiplication sign does not move.
    EXPECT_EQ(Hash("\xC9"), Hash("\xE9"));
    // These two differ by 0x20, as a capital and its small letter do, but they are no such pair.
    // Folding the whole range by that bit would make them equal.
    EXPECT_NE(Hash("\xD7"), Hash("\xF7"));
}

class ArchiveLookup : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ArchiveLookup, FindsByPathRules) {
    // Main.pyo lies both at the root and in Lib, so a lookup that lost the folder would return the
    // wrong contents.
    const auto archive = Open(ArchiveOf({"Lib/Main.pyo", "Lib/Sub/deep.txt", "Main.pyo", "readme"}));
    EXPECT_EQ(Found(archive, GetParam().first), GetParam().second) << GetParam().first;
}

// A run of mixed separators counts as one. A separator at the start or end makes the lookup fail,
// as does a path that goes on beyond a file.
INSTANTIATE_TEST_SUITE_P(
    Paths, ArchiveLookup,
    ::testing::Values(std::pair{"Lib/Main.pyo", "Lib/Main.pyo"}, std::pair{"Lib\\Main.pyo", "Lib/Main.pyo"},
                      std::pair{"lib\\main.PYO", "Lib/Main.pyo"}, std::pair{"Lib\\\\Main.pyo", "Lib/Main.pyo"},
                      std::pair{"Lib/\\/Sub//deep.txt", "Lib/Sub/deep.txt"}, std::pair{"Main.pyo", "Main.pyo"},
                      std::pair{"README", "readme"}, std::pair{"Lib\\Main.pyo\\", "<not found>"},
                      std::pair{"\\Lib\\Main.pyo", "<not found>"}, std::pair{"Main.pyo\\x", "<not found>"},
                      std::pair{"Lib\\Sub\\", "<not found>"}, std::pair{"", "<not found>"},
                      std::pair{"Lib\\Missing", "<not found>"}, std::pair{"Mainx.pyo", "<not found>"}));

TEST(StorageArchive, FindsEveryFileOfALargeFolder) {
    std::vector<std::string> paths;
    for (int i = 0; i < 500; ++i) paths.push_back("Gfx/Frame" + std::to_string(i) + ".png");
    const auto archive = Open(ArchiveOf(paths));
    for (const auto& path : paths) ASSERT_EQ(Found(archive, path), path);
    EXPECT_EQ(Found(archive, "Gfx/Frame500.png"), "<not found>");
}

TEST(StorageArchive, ChecksTheHeader) {
    const Bytes valid = ArchiveOf({"a"});
    struct Case {
        Bytes bytes;
        bool accepted;
    };
    Bytes wrongVersion = valid;
    wrongVersion[4] = 2;
    Bytes wrongMagic = valid;
    wrongMagic[3] = '1';
    // A header of 12 bytes is one too short and 13 are enough. The lengths are passed to
    // std::string because the literals contain zero bytes.
    const Case cases[] = {
        {ToBytes(std::string("stg2\1\0\0\0\0\0\0\0", 12)), false},
        {ToBytes(std::string("stg2\1\0\0\0\0\0\0\0\0", 13)), true},
        {wrongVersion, false},
        {wrongMagic, false},
        {valid, true},
        {Bytes{}, false},
    };
    for (const auto& c : cases) {
        core::StorageArchive archive;
        EXPECT_EQ(archive.open(std::make_unique<platform::BufferRegion>(c.bytes)), c.accepted) << c.bytes.size();
        EXPECT_EQ(archive.isOpen(), c.accepted);
    }
}

TEST(StorageArchive, TruncatedArchivesNeverReadPastTheirEnd) {
    const Bytes full = ArchiveOf({"Lib/Main.pyo", "Gfx/Title.png", "strings.bin"});
    // 13 is the shortest length the header test accepts, so each cut falls behind the header.
    for (std::size_t length = 13; length < full.size(); ++length) {
        const auto archive = Open(full.substr(0, length));
        core::StorageFile file;
        if (archive.find("Lib/Main.pyo", file)) {
            EXPECT_LE(file.data + file.size, archive.bytes().data() + length);
        }
        // The answers do not matter here; the calls are made for the reads they cause.
        archive.find("Gfx\\Title.png", file);
        archive.find("strings.bin", file);
    }
}

TEST(StorageArchive, CorruptedFieldsAnswerNotFoundOrStayInside) {
    const Bytes full = ArchiveOf({"Lib/Main.pyo", "Gfx/Title.png", "a/b/c/d.txt"});
    // Starts behind the magic and the version, which have a test of their own, and overwrites one
    // byte at a time in a fresh copy.
    for (std::size_t at = 8; at < full.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
            Bytes damaged = full;
            damaged[at] = value;
            const auto archive = Open(damaged);
            for (const char* path : {"Lib/Main.pyo", "Gfx/Title.png", "a/b/c/d.txt", "a/b"}) {
                core::StorageFile file;
                if (archive.find(path, file)) {
                    const auto* end = archive.bytes().data() + archive.bytes().size();
                    ASSERT_LE(file.data + file.size, end) << "byte " << at << " path " << path;
                }
            }
        }
    }
}

// A directory whose records claim a zero stride and a huge count must not loop for ages.
TEST(StorageArchive, ZeroEntrySizeWithHugeCountEndsAtOnce) {
    Bytes bytes = ArchiveOf({"x"});
    // The offset is stored low byte first, and in an archive this small its two lower bytes are
    // enough.
    const std::uint32_t root = bytes[8] | bytes[9] << 8;
    bytes[root + 14] = 0;
    bytes[root + 15] = 0;
    const std::uint32_t buckets = bytes[root + 2] | bytes[root + 3] << 8;
    // The count becomes 4294967295. With a stride of 0 each step lands on the same entry, so x is
    // still found at once, while the search for y must give up early.
    std::memset(&bytes[buckets + 4], 0xFF, 4);
    const auto archive = Open(bytes);
    EXPECT_EQ(Found(archive, "x"), "x");
    EXPECT_EQ(Found(archive, "y"), "<not found>");
}

class ArchiveSetTest : public ::testing::Test {
protected:
    // Serves archives from a map. The six characters of "/game/" are cut off, so "/game/Lang.stg"
    // asks for "Lang.stg"; null stands for a missing file.
    bool mount(const std::map<std::string, Bytes>& files) {
        return set.mount("/game/", [&](const std::string& path) -> std::unique_ptr<platform::MappedRegion> {
            auto it = files.find(path.substr(6));
            if (it == files.end()) return nullptr;
            return std::make_unique<platform::BufferRegion>(it->second);
        });
    }
    std::string locate(std::string_view path, std::string_view language) {
        core::StorageFile file;
        if (!set.locate(path, language, file)) return "<not found>";
        return std::string(file.data, file.data + file.size);
    }
    core::ArchiveSet set;
};

TEST_F(ArchiveSetTest, SearchesDistrThenLangThenProduct) {
    // Of the three names asked for below, the first is in three archives, the second in two and
    // the third in one, so each lookup has to go one slot further.
    ASSERT_TRUE(mount({{"Distr.stg", ArchiveOf({"both.txt"}, "distr:")},
                       {"Lang.stg", ArchiveOf({"lang.txt", "both.txt"}, "lang:")},
                       {"Brightmine.stg", ArchiveOf({"both.txt", "lang.txt", "only.txt"}, "product:")}}));
    EXPECT_EQ(locate("both.txt", ""), "distr:both.txt");
    EXPECT_EQ(locate("lang.txt", ""), "lang:lang.txt");
    EXPECT_EQ(locate("only.txt", ""), "product:only.txt");
}

TEST_F(ArchiveSetTest, LanguageVariantAtAnyRootComesFirst) {
    ASSERT_TRUE(mount({{"Distr.stg", ArchiveOf({"Gfx/Title.jpg"}, "distr:")},
                       {"Brightmine.stg", ArchiveOf({"Gfx/Title.jpg", "Title.eng.jpg", "README.eng",
                                                     "Gfx/Title.fra.jpg"},
                                                    "product:")}}));
    // The variant name drops the folder and puts the language before the extension. It is sought
    // in all archives before the plain path, so the last archive wins over the first here.
    EXPECT_EQ(locate("Gfx\\Title.jpg", "eng"), "product:Title.eng.jpg");
    EXPECT_EQ(locate("Gfx\\Title.jpg", ""), "distr:Gfx/Title.jpg");
    // Variants lie at the root only.
    EXPECT_EQ(locate("Gfx\\Title.jpg", "fra"), "distr:Gfx/Title.jpg");
    EXPECT_EQ(locate("Docs/README", "eng"), "product:README.eng");
}

TEST_F(ArchiveSetTest, OverlongVariantIsSkippedNotTruncated) {
    // The variant of this name would have 268 characters. The second file's name has 260, so a
    // lookup that shortened the base to make it fit would wrongly find that file.
    const std::string base(260, 'n');
    ASSERT_TRUE(mount({{"Brightmine.stg", ArchiveOf({base + ".txt", base.substr(0, 252) + ".eng.txt"})}}));
    EXPECT_EQ(locate(base + ".txt", "eng"), base + ".txt");
}

TEST_F(ArchiveSetTest, OptionalArchivesMayBeMissingOrInvalid) {
    EXPECT_TRUE(mount({{"Lang.stg", ToBytes("not an archive")}, {"Brightmine.stg", ArchiveOf({"Main.pyo"})}}));
    EXPECT_FALSE(set.isOpen(0));
    EXPECT_FALSE(set.isOpen(1));
    EXPECT_EQ(locate("Main.pyo", "eng"), "Main.pyo");
}

TEST_F(ArchiveSetTest, ProductArchiveIsRequired) {
    EXPECT_FALSE(mount({{"Distr.stg", ArchiveOf({"Main.pyo"})}}));
    // Distr.stg itself was valid, but a failed mount leaves no slot open.
    EXPECT_FALSE(set.isOpen(0));
    EXPECT_EQ(locate("Main.pyo", ""), "<not found>");
}

}  // namespace
}  // namespace bm::host
