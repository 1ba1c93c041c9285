/*
 * Checks a registry store that keeps its keys in memory and saves them as a .reg text file. Most
 * tests prepare a file or folder at a path, open a FileRegistry on it, call createKey, set or
 * query, and then look at the disk. Results are often confirmed through a second FileRegistry or
 * by parsing the file, so that they cannot come from the first object's memory. The central rule
 * is that a successful set writes the whole store, while a failed one leaves both file and memory
 * as they were.
 */
#include "platform/file_registry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/registry_file.h"
#include "temp_folder.h"

namespace bm::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WriteFileText;

const std::string kKey = "SOFTWARE\\Kestrelworks\\Brightmine";

RegistryValue Binary(std::vector<std::uint8_t> bytes) { return {RegistryType::Binary, std::move(bytes)}; }

// Lists a single folder level; the tests use it to show that no temporary file stays beside the
// registry file.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string FileWithValue(const std::string& name, const RegistryValue& value) {
    RegistryKeys keys;
    keys[kKey][name] = value;
    // The result is dereferenced without a check, so the name passed in must be one the format can
    // store.
    return *FormatRegistryFile(keys, RegistryRoot::CurrentUser);
}

class FileRegistryTest : public testing::Test {
protected:
    // Must be declared before path, whose initializer uses it. The folders below it do not exist
    // yet, so tests that place a file there first create them.
    test::TempFolder temp;
    std::string path = temp / "config/Kestrelworks/Brightmine.reg";
};

TEST_F(FileRegistryTest, MissingFileGivesAnEmptyStoreAndReadingWritesNothing) {
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    // Creating a key succeeds in memory alone; not even the config folder appears on disk.
    EXPECT_TRUE(registry.createKey(kKey));
    EXPECT_FALSE(registry.query(kKey, "Game"));
    EXPECT_FALSE(fs::exists(temp / "config"));
}

TEST_F(FileRegistryTest, SetCreatesTheFoldersAndWritesTheWholeStore) {
    {
        FileRegistry registry(path, RegistryRoot::CurrentUser);
        ASSERT_TRUE(registry.createKey("SOFTWARE\\Opened only"));
        ASSERT_TRUE(registry.set(kKey, "Game", Binary({1, 2, 3})));
        ASSERT_TRUE(registry.set(kKey, "Level", {RegistryType::Dword, {7, 0, 0, 0}}));
        // Names ignore case, so this replaces the value stored as "Game", and a query for "GAME"
        // finds the new byte.
        ASSERT_TRUE(registry.set(kKey, "game", Binary({4})));
    }
    EXPECT_EQ(FolderEntries(temp / "config/Kestrelworks"), std::set<std::string>{"Brightmine.reg"});

    FileRegistry reloaded(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(reloaded.query(kKey, "GAME"), Binary({4}));
    EXPECT_EQ(reloaded.query(kKey, "Level"), (RegistryValue{RegistryType::Dword, {7, 0, 0, 0}}));
    // createKey wrote nothing by itself; the key reached the file with the next set, because each
    // write covers the whole store.
    EXPECT_EQ(reloaded.keys().count("SOFTWARE\\Opened only"), 1u);
    EXPECT_EQ(ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser), reloaded.keys());
}

TEST_F(FileRegistryTest, SetOverwritesAnExistingFileWithoutLeavingATemporaryFile) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, FileWithValue("Old", Binary({9})));
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(registry.query(kKey, "Old"), Binary({9}));

    ASSERT_TRUE(registry.set(kKey, "New", Binary({8})));
    EXPECT_EQ(FolderEntries(temp / "config/Kestrelworks"), std::set<std::string>{"Brightmine.reg"});
    auto stored = ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser);
    ASSERT_TRUE(stored);
    // Both Old and New are there: the existing content was loaded first and written back with the
    // addition.
    EXPECT_EQ(stored->at(kKey).size(), 2u);
}

struct RootCase {
    RegistryRoot root;
    mode_t fileMode;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RootCase& c, std::ostream* out) {
    *out << (c.root == RegistryRoot::CurrentUser ? "CurrentUser" : "LocalMachine");
}

class FileRegistryRootTest : public FileRegistryTest, public testing::WithParamInterface<RootCase> {};

TEST_P(FileRegistryRootTest, WritesItsRootWithItsFileMode) {
    FileRegistry registry(path, GetParam().root);
    ASSERT_TRUE(registry.set(kKey, "v", Binary({1})));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits. The current user's file is 0600, private to its owner,
    // while the machine-wide one is 0644, readable by everybody.
    EXPECT_EQ(st.st_mode & 0777, GetParam().fileMode);
    EXPECT_NE(ReadFileText(path).find(std::string(RegistryRootName(GetParam().root)) + "\\SOFTWARE"), std::string::npos);
    EXPECT_EQ(FileRegistry(path, GetParam().root).query(kKey, "v"), Binary({1}));
}

INSTANTIATE_TEST_SUITE_P(Roots, FileRegistryRootTest,
                         testing::Values(RootCase{RegistryRoot::CurrentUser, 0600},
                                         RootCase{RegistryRoot::LocalMachine, 0644}));

TEST_F(FileRegistryTest, DamagedFileIsMovedAsideAndReplacedByTheNextWrite) {
    fs::create_directories(temp / "config/Kestrelworks");
    // The data stops after one hex digit where a byte needs two, so the text does not parse.
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:0";
    WriteFileText(path, damaged);
    // An earlier .bad file must not block the move; the newer damaged file replaces it.
    WriteFileText(path + ".bad", "an older damaged file");

    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFileText(path + ".bad"), damaged);

    ASSERT_TRUE(registry.set(kKey, "v", Binary({1})));
    EXPECT_EQ(FileRegistry(path, RegistryRoot::CurrentUser).query(kKey, "v"), Binary({1}));
    EXPECT_EQ(ReadFileText(path + ".bad"), damaged);
}

TEST_F(FileRegistryTest, FileOfTheOtherRootIsMovedAside) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, FileWithValue("v", Binary({1})));
    // The file itself is well formed, but its keys belong to the current user, so it counts as
    // unusable for the machine root.
    FileRegistry registry(path, RegistryRoot::LocalMachine);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_TRUE(fs::exists(path + ".bad"));
}

TEST_F(FileRegistryTest, OversizedFileIsMovedAsideUnread) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, "");
    // Extends the empty file to 17 MiB; the same size under the .bad name shows that it was
    // renamed whole.
    fs::resize_file(path, 17u << 20);
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_EQ(fs::file_size(path + ".bad"), 17u << 20);
}

TEST_F(FileRegistryTest, FolderThatCannotBeCreatedMakesSetFail) {
    WriteFileText(temp / "plain", "a file where a folder should be");
    // The path runs through a plain file, so the folders cannot be made.
    std::string blocked = temp / "plain/Kestrelworks/Brightmine.reg";
    FileRegistry registry(blocked, RegistryRoot::LocalMachine);
    EXPECT_TRUE(registry.createKey(kKey));
    EXPECT_FALSE(registry.set(kKey, "v", Binary({1})));
    // The value is not kept in memory either: after a failed write, query must not report
    // something that was never saved.
    EXPECT_FALSE(registry.query(kKey, "v"));
    EXPECT_EQ(ReadFileText(temp / "plain"), "a file where a folder should be");
}

TEST_F(FileRegistryTest, FailedWriteKeepsThePreviousFileAndValues) {
    // A file name so long that the temporary name beside it exceeds the file-name limit.
    std::string longPath = temp / (std::string(250, 'n') + ".reg");
    const std::string original = FileWithValue("v", Binary({1}));
    WriteFileText(longPath, original);

    FileRegistry registry(longPath, RegistryRoot::CurrentUser);
    ASSERT_EQ(registry.query(kKey, "v"), Binary({1}));
    EXPECT_FALSE(registry.set(kKey, "v", Binary({2})));
    EXPECT_EQ(registry.query(kKey, "v"), Binary({1}));
    EXPECT_EQ(ReadFileText(longPath), original);
    EXPECT_EQ(FolderEntries(temp.path()).size(), 1u);
}

TEST_F(FileRegistryTest, UnreadableFileIsNeverOverwritten) {
    // Unlike a damaged file, something that cannot be read at all is left in place, and the store
    // then refuses changes, even createKey, which otherwise needs no disk access.
    fs::create_directories(path);  // a folder where the file should be
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_FALSE(registry.createKey(kKey));
    EXPECT_FALSE(registry.set(kKey, "v", Binary({1})));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

TEST_F(FileRegistryTest, RelativePathIsRefused) {
    // An absolute path is required; without one the store refuses both calls.
    FileRegistry registry("Brightmine.reg", RegistryRoot::CurrentUser);
    EXPECT_FALSE(registry.createKey(kKey));
    EXPECT_FALSE(registry.set(kKey, "v", Binary({1})));
}

TEST_F(FileRegistryTest, NamesThatCannotBeStoredAreRefused) {
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    // In memory this is a, two backslashes, b: a key path with an empty part in the middle.
    EXPECT_FALSE(registry.createKey("a\\\\b"));
    EXPECT_FALSE(registry.set("a\nb", "v", Binary({1})));
    EXPECT_FALSE(registry.set(kKey, "line\nbreak", Binary({1})));
    // The refused value name used a valid key, yet that key was not added, so names are checked
    // before the store is changed.
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace bm::platform
