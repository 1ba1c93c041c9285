// A folder standing in for an archive answers every lookup as an archive built from the same
// files would: one table, asked of an archive, a folder of the fake platform and a real folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/archive_set.h"
#include "core/storage.h"
#include "core/storage_archive.h"
#include "core/storage_folder.h"
#include "platform/fake/fake_platform.h"
#include "platform/folder_tree.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"
#include "temp_folder.h"

namespace bm::host {
namespace {

using test::ArchiveOf;
using test::Bytes;
using test::ToBytes;

// The files that the archive, the fake folder and the real folder all hold in the table test. Each
// contains its own path, so the contents show which one was opened.
const std::vector<std::string> kTree{"Main.pyo", "Lib/Helper.pyo", "Lib/Sub/deep.txt", "readme", "Title.eng.png",
                                     "Gfx/Title.png"};

struct Lookup {
    const char* path;
    const char* found;  // the file as stored, or null
};

// Case, separators, and names that try to leave the tree. A real folder also holds links that
// lead out of it ("Escape.txt", "Escapes"), and the file "secret.txt" lies beside it.
const Lookup kLookups[] = {
    {"Lib/Helper.pyo", "Lib/Helper.pyo"},
    {"Lib\\Helper.pyo", "Lib/Helper.pyo"},
    {"lib\\HELPER.PYO", "Lib/Helper.pyo"},
    {"Lib\\\\Helper.pyo", "Lib/Helper.pyo"},
    {"Lib/\\/Sub//deep.txt", "Lib/Sub/deep.txt"},
    {"README", "readme"},
    {"Lib\\Helper.pyo\\", nullptr},
    {"\\Lib\\Helper.pyo", nullptr},
    {"/Main.pyo", nullptr},
    {"Main.pyo\\x", nullptr},
    {"Lib\\Sub\\", nullptr},
    {"", nullptr},
    {"Lib\\Missing", nullptr},
    {"Mainx.pyo", nullptr},
    {"..\\secret.txt", nullptr},
    {"../secret.txt", nullptr},
    {"Lib/../Main.pyo", nullptr},
    {"Lib/Sub/../../Main.pyo", nullptr},
    {"./Main.pyo", nullptr},
    {".", nullptr},
    {"Escape.txt", nullptr},
    {"Escapes/secret.txt", nullptr},
};

// Joins the stored path and the contents, as in "Lib/Helper.pyo = Lib/Helper.pyo". A root that
// found the right file but reported the spelling it was asked for would therefore fail.
std::string Answer(const core::StorageRoot& root, std::string_view path) {
    core::StorageFile file;
    std::string stored;
    if (!root.find(path, file, &stored)) return "<not found>";
    return stored + " = " + std::string(file.data, file.data + file.size);
}

// The stored path appears on both sides because the table's files contain their own paths.
std::string Expected(const Lookup& lookup) {
    return lookup.found ? std::string(lookup.found) + " = " + lookup.found : "<not found>";
}

// Builds the tree on disk, one level below the temporary folder, so that secret.txt can lie
// outside the tree and still be within reach of "..". The object has to stay alive while a
// StorageFolder reads from it.
class RealTree {
public:
    RealTree() {
        namespace fs = std::filesystem;
        fs::create_directories(temp.path() + "/tree");
        for (const auto& path : kTree) {
            // Writing needs the parent folder to exist. For Main.pyo that is the tree itself, and
            // creating a folder that is already there is no error.
            fs::create_directories(fs::path(temp / ("tree/" + path)).parent_path());
            test::WriteFileText(temp / ("tree/" + path), path);
        }
        test::WriteFileText(temp / "secret.txt", "secret");
        // A relative link target counts from the folder that holds the link, so both links lead to
        // the temporary folder above the tree. Followed blindly, Escape.txt and Escapes/secret.txt
        // would each yield the secret.
        fs::create_symlink("../secret.txt", temp / "tree/Escape.txt");
        fs::create_directory_symlink("..", temp / "tree/Escapes");
    }
    std::string top() const { return temp / "tree"; }

private:
    test::TempFolder temp;
};

TEST(StorageFolder, AnswersTheLookupTableAsTheArchiveOfItsFiles) {
    core::StorageArchive archive;
    ASSERT_TRUE(archive.open(std::make_unique<platform::BufferRegion>(ArchiveOf(kTree))));

    platform::FakePlatform fake;
    for (const auto& path : kTree) fake.addFile("/dev/Brightmine/" + path, ToBytes(path));
    // Lies beside the opened folder, so the ".." rows have something to find if the fake folder
    // lets them out.
    fake.addFile("/dev/secret.txt", ToBytes("secret"));
    const core::StorageFolder fakeFolder(fake.openFolderTree("/dev/Brightmine"), "fake");

    RealTree real;
    auto realTree = platform::OpenFolderTree(real.top());
    // Checked before the move, since the StorageFolder takes the tree over and realTree must not
    // be used afterwards.
    ASSERT_TRUE(realTree);
    const core::StorageFolder realFolder(std::move(realTree), real.top());

    // The link rows mean different things per root: the archive and the fake folder simply have no
    // such entry, while the real folder has the links and must refuse them. The trace names the
    // path, as the three checks look alike in a failure.
    for (const auto& lookup : kLookups) {
        SCOPED_TRACE(lookup.path);
        EXPECT_EQ(Answer(archive, lookup.path), Expected(lookup));
        EXPECT_EQ(Answer(fakeFolder, lookup.path), Expected(lookup));
        EXPECT_EQ(Answer(realFolder, lookup.path), Expected(lookup));
    }
}

TEST(StorageFolder, FollowsLinksThatStayInsideTheTree) {
    test::TempFolder temp;
    std::filesystem::create_directories(temp / "tree/Lib");
    test::WriteFileText(temp / "tree/Lib/Helper.pyo", "helper");
    // This target also counts from the link's own folder, so it stays inside the tree, unlike the
    // links of RealTree.
    std::filesystem::create_symlink("Lib/Helper.pyo", temp / "tree/Alias.pyo");
    std::filesystem::create_directory_symlink("Lib", temp / "tree/Other");
    const core::StorageFolder folder(platform::OpenFolderTree(temp / "tree"), "tree");
    // The stored path keeps the link's own name and spelling, not that of the file it leads to.
    EXPECT_EQ(Answer(folder, "alias.pyo"), "Alias.pyo = helper");
    EXPECT_EQ(Answer(folder, "Other\\Helper.pyo"), "Other/Helper.pyo = helper");
}

TEST(StorageFolder, ExactSpellingWinsOverOtherCases) {
    platform::FakePlatform fake;
    // Three files whose names differ only in case, each containing its own spelling.
    for (const char* name : {"readme", "README", "ReadMe"}) fake.addFile(std::string("/dev/tree/") + name, ToBytes(name));
    const core::StorageFolder folder(fake.openFolderTree("/dev/tree"), "tree");
    EXPECT_EQ(Answer(folder, "ReadMe"), "ReadMe = ReadMe");
    // No file is spelled this way, so byte order decides. Capitals come before small letters,
    // which puts README before ReadMe and readme.
    EXPECT_EQ(Answer(folder, "rEADME"), "README = README");  // the first in byte order
}

// Edits show at the next lookup, and what an earlier lookup gave stays readable.
TEST(StorageFolder, RereadsEditedFilesAndKeepsEarlierCopies) {
    platform::FakePlatform fake;
    fake.addFile("/dev/tree/a.txt", ToBytes("one"));
    const core::StorageFolder folder(fake.openFolderTree("/dev/tree"), "tree");
    core::StorageFile first;
    ASSERT_TRUE(folder.find("a.txt", first));
    core::StorageFile again;
    ASSERT_TRUE(folder.find("A.TXT", again));
    // The same address shows that an unchanged file is not read again, even when asked for in
    // another case.
    EXPECT_EQ(again.data, first.data);
    fake.addFile("/dev/tree/a.txt", ToBytes("three"));
    core::StorageFile edited;
    ASSERT_TRUE(folder.find("a.txt", edited));
    EXPECT_EQ(std::string(edited.data, edited.data + edited.size), "three");
    // The StorageFile only points at its bytes, so the folder must keep the old copy after reading
    // the new one, or this would read freed memory.
    EXPECT_EQ(std::string(first.data, first.data + first.size), "one");
}

// The same search order between slots and the same language variants whichever slots are
// folders: bit i of the parameter makes slot i a folder.
class MixedSlots : public ::testing::TestWithParam<int> {
protected:
    void addSlot(std::size_t slot, const std::vector<std::string>& paths, const std::string& tag) {
        // A parameter of 5 is binary 101, which makes slots 0 and 2 folders and slot 1 an archive.
        // Either way the contents are the tag followed by the path, so the expected answers do not
        // depend on the mix.
        if (GetParam() & (1 << slot)) {
            for (const auto& path : paths) fake.addFile(fake.exeDir + core::ArchiveSet::kFolderNames[slot] + "/" + path, ToBytes(tag + path));
        } else {
            fake.addFile(fake.exeDir + core::ArchiveSet::kFileNames[slot], ArchiveOf(paths, tag));
        }
    }
    bool mount() {
        // The set gets one function that maps archive files and one that opens folders, both
        // served by the fake platform, and picks what it finds for each slot.
        return set.mount(
            fake.exeDir, [&](const std::string& path) { return fake.mapFile(path); },
            [&](const std::string& path) { return fake.openFolderTree(path); }, {});
    }
    std::string locate(std::string_view path, std::string_view language) {
        core::StorageFile file;
        if (!set.locate(path, language, file)) return "<not found>";
        return std::string(file.data, file.data + file.size);
    }

    platform::FakePlatform fake;
    core::ArchiveSet set;
};

TEST_P(MixedSlots, SearchOrderAndVariantsAsWithArchives) {
    addSlot(0, {"both.txt", "Gfx/Title.jpg"}, "distr:");
    addSlot(1, {"lang.txt", "both.txt"}, "lang:");
    addSlot(2, {"both.txt", "lang.txt", "only.txt", "Gfx/Title.jpg", "Title.eng.jpg", "README.eng"}, "product:");
    ASSERT_TRUE(mount());
    // The English title is only in slot 2 and still beats the plain one in slot 0, because
    // variants are tried first in all slots. There is no French one, so that lookup falls back to
    // the plain path. The last row must fail for folders and archives alike.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"both.txt", "", "distr:both.txt"},
        {"lang.txt", "", "lang:lang.txt"},
        {"ONLY.TXT", "", "product:only.txt"},
        {"Gfx\\Title.jpg", "eng", "product:Title.eng.jpg"},
        {"Gfx\\Title.jpg", "", "distr:Gfx/Title.jpg"},
        {"Gfx\\Title.jpg", "fra", "distr:Gfx/Title.jpg"},
        {"Docs/README", "eng", "product:README.eng"},
        {"../both.txt", "", "<not found>"},
    };
    for (const auto& [path, language, expected] : cases) EXPECT_EQ(locate(path, language), expected) << path;
}

// What a failed lookup tells a game maker: every name it tried, in order, and the open places by
// what they are (Lang is left out: nothing stands in it).
TEST_P(MixedSlots, AMissNamesTheNamesTriedAndThePlacesSearched) {
    addSlot(0, {"a.txt"}, "distr:");
    addSlot(2, {"b.txt"}, "product:");
    ASSERT_TRUE(mount());
    auto place = [&](std::size_t slot) {
        return GetParam() & (1 << slot) ? "the folder " + fake.exeDir + core::ArchiveSet::kFolderNames[slot]
                                        : std::string(core::ArchiveSet::kFileNames[slot]);
    };
    const std::string places = place(0) + " or " + place(2);
    EXPECT_EQ(set.describeMiss({"Gfx/x.png", "Gfx/x.jpg"}, "eng"),
              "not found in " + places + " (tried \"x.eng.png\", \"Gfx/x.png\", \"x.eng.jpg\" and \"Gfx/x.jpg\")");
    EXPECT_EQ(set.describeMiss({"strings.bin"}, ""), "not found in " + places + " (tried \"strings.bin\")");
}

// Range excludes its end, so the parameter runs from 0, all archives, to 7, all folders.
INSTANTIATE_TEST_SUITE_P(EveryMix, MixedSlots, ::testing::Range(0, 8));

// Script modules: in a folder the source beside the compiled name is used first; archives
// carry no sources, and the order between slots holds.
TEST(ModuleLookup, SourceFirstOnlyInFolders) {
    platform::FakePlatform fake;
    // Distr is an archive here and the product a folder. Distr gets the compiled Early and the
    // source of Packed, the product the other half of each pair, so every case has a wrong file
    // that could be picked.
    fake.addFile(fake.exeDir + "Distr.stg", tools::BuildArchive({{"Early.pyo", ToBytes("distr compiled")},
                                                                 {"Packed.py", ToBytes("distr source")}}));
    for (const char* path : {"Main.py", "Main.pyo", "Early.py", "Lib/Helper.pyc", "Lib/helper.py", "Packed.pyo",
                             "Main.eng.pyo"}) {
        fake.addFile(fake.exeDir + "Brightmine/" + path, ToBytes(path));
    }
    core::ArchiveSet set;
    ASSERT_TRUE(set.mount(
        fake.exeDir, [&](const std::string& path) { return fake.mapFile(path); },
        [&](const std::string& path) { return fake.openFolderTree(path); }, {}));
    // With "eng" the compiled Main.eng.pyo is chosen although Main.py exists, so a language
    // variant comes before a plain source. The Helper row asks for .pyc and finds the source under
    // its own lower-case name.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {"Main.pyo", "", "Main.py", true},
        {"Main.pyo", "eng", "Main.eng.pyo", false},
        {"Early.pyo", "", "Early.pyo", false},   // Distr's compiled file comes before the product's source
        {"Lib\\Helper.pyc", "", "Lib/helper.py", true},
        {"Packed.pyo", "", "Packed.pyo", false},  // an archive's .py is no source
    };
    for (const auto& [path, language, stored, isSource] : cases) {
        core::FoundFile found;
        ASSERT_TRUE(set.locate(path, language, true, found)) << path;
        EXPECT_EQ(found.storedPath, stored) << path;
        EXPECT_EQ(found.isSource, isSource) << path;
    }
}

// Which root stands in for the product archive, and what the mount then says.
TEST(GameFolderMount, ArchiveBeatsAFolderBesideItAndTheVariableBeatsBoth) {
    struct Case {
        bool archive;
        bool folderBeside;
        const char* variable;  // BRIGHTMINE_GAME_DIR, or null
        const char* source;    // which root strings.bin came from, or null when the mount fails
    };
    // A variable that names a missing folder makes the mount fail instead of falling back to the
    // archive, while an empty one counts as not set.
    const Case cases[] = {
        {true, false, nullptr, "archive"},
        {false, true, nullptr, "folder beside"},
        {true, true, nullptr, "archive"},
        {true, true, "/work/game", "named folder"},
        {true, false, "/work/missing", nullptr},
        {false, false, nullptr, nullptr},
        {true, false, "", "archive"},
    };
    for (const auto& c : cases) {
        platform::FakePlatform fake;
        // Each root gets a strings.bin whose single text names that root, so the text read after
        // mounting tells which one was used.
        auto strings = [](const char* text) { return test::StringsBin({"eng"}, {{"Where", {text}}}); };
        if (c.archive) fake.addFile(fake.exeDir + "Brightmine.stg", tools::BuildArchive({{"strings.bin", strings("archive")}}));
        if (c.folderBeside) fake.addFile(fake.exeDir + "Brightmine/strings.bin", strings("folder beside"));
        // Present in every case, so only the variable can bring it into play.
        fake.addFile("/work/game/strings.bin", strings("named folder"));
        // Null leaves the variable out of the environment altogether, which differs from the case
        // that sets it to an empty text.
        if (c.variable) fake.environment[core::Storage::kGameFolderVariable] = c.variable;
        core::Storage storage;
        const bool mounted = storage.mount(fake);
        SCOPED_TRACE(std::string(c.variable ? c.variable : "-") + (c.archive ? " archive" : "") +
                     (c.folderBeside ? " folder" : ""));
        // An ASSERT, because the texts can be compared only if the mount went as expected; a
        // failure ends the remaining cases too.
        ASSERT_EQ(mounted, c.source != nullptr);
        if (mounted) {
            EXPECT_STREQ(storage.strings().textZ("Where"), c.source);
        }
    }
}

}  // namespace
}  // namespace bm::host
