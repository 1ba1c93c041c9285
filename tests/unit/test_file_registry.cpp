/*
 * Tests a registry store that keeps its keys and values in one text file. Most tests open a
 * FileRegistry on a path in a temporary folder, change it with createKey and set, and then look at
 * the result from outside, by parsing the file or opening a second store on it. Creating a key
 * stays in memory until a later set writes the store out. The cases cover damaged, foreign,
 * oversized and unreadable files, failed writes, links, and several stores or processes sharing
 * one file, and they check that a refused or interrupted save leaves the earlier contents whole.
 */
#include "platform/posix/file_registry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/registry_file.h"
#include "temp_folder.h"

namespace bm::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WriteFileText;

const std::string kKey = "SOFTWARE\\Kestrelworks\\Brightmine";

RegistryValue Binary(std::vector<std::uint8_t> bytes) { return {RegistryType::Binary, std::move(bytes)}; }

std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The text is written for the current user's root, which the test with the other root relies on.
// The result of FormatRegistryFile is dereferenced unchecked, so the name and value must be ones
// it can format.
std::string FileWithValue(const std::string& name, const RegistryValue& value) {
    RegistryKeys keys;
    keys[kKey][name] = value;
    return *FormatRegistryFile(keys, RegistryRoot::CurrentUser);
}

class FileRegistryTest : public testing::Test {
protected:
    test::TempFolder temp;
    // Built from temp, so it has to be declared after it. Neither of the two folders in the path
    // exists at the start; tests that need a file beforehand create them.
    std::string path = temp / "config/Kestrelworks/Brightmine.reg";
};

TEST_F(FileRegistryTest, MissingFileGivesAnEmptyStoreAndReadingWritesNothing) {
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    // Creating a key succeeds without touching the disk, as the missing config folder shows at the
    // end.
    EXPECT_TRUE(registry.createKey(kKey));
    EXPECT_FALSE(registry.query(kKey, "Game"));
    EXPECT_FALSE(fs::exists(temp / "config"));
}

TEST_F(FileRegistryTest, SetCreatesTheFoldersAndWritesTheWholeStore) {
    {
        FileRegistry registry(path, RegistryRoot::CurrentUser);
        ASSERT_TRUE(registry.createKey("SOFTWARE\\Opened only"));
        ASSERT_EQ(registry.set(kKey, "Game", Binary({1, 2, 3})), RegistryWrite::Stored);
        ASSERT_EQ(registry.set(kKey, "Level", {RegistryType::Dword, {7, 0, 0, 0}}), RegistryWrite::Stored);
        // Value names ignore case, so this replaces "Game" instead of adding a third value; the
        // reloaded store finds it as "GAME".
        ASSERT_EQ(registry.set(kKey, "game", Binary({4})), RegistryWrite::Stored);
    }
    EXPECT_EQ(FolderEntries(temp / "config/Kestrelworks"), std::set<std::string>{"Brightmine.reg"});

    FileRegistry reloaded(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(reloaded.query(kKey, "GAME"), Binary({4}));
    EXPECT_EQ(reloaded.query(kKey, "Level"), (RegistryValue{RegistryType::Dword, {7, 0, 0, 0}}));
    // The key was opened before the first set and never given a value, yet it was written along
    // with the rest.
    EXPECT_EQ(reloaded.keys().count("SOFTWARE\\Opened only"), 1u);
    EXPECT_EQ(ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser), reloaded.keys());
}

TEST_F(FileRegistryTest, SetOverwritesAnExistingFileWithoutLeavingATemporaryFile) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, FileWithValue("Old", Binary({9})));
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(registry.query(kKey, "Old"), Binary({9}));

    ASSERT_EQ(registry.set(kKey, "New", Binary({8})), RegistryWrite::Stored);
    EXPECT_EQ(FolderEntries(temp / "config/Kestrelworks"), std::set<std::string>{"Brightmine.reg"});
    auto stored = ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser);
    ASSERT_TRUE(stored);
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

// Joins the fixture's folder and path with a parameter, so the test below runs once for each root.
class FileRegistryRootTest : public FileRegistryTest, public testing::WithParamInterface<RootCase> {};

TEST_P(FileRegistryRootTest, WritesItsRootWithItsFileMode) {
    FileRegistry registry(path, GetParam().root);
    ASSERT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Stored);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions, which must match exactly.
    EXPECT_EQ(st.st_mode & 0777, GetParam().fileMode);
    EXPECT_NE(ReadFileText(path).find(std::string(RegistryRootName(GetParam().root)) + "\\SOFTWARE"), std::string::npos);
    EXPECT_EQ(FileRegistry(path, GetParam().root).query(kKey, "v"), Binary({1}));
}

// The current user's file is readable and writable by its owner alone (0600), while the
// machine-wide one can also be read by others (0644).
INSTANTIATE_TEST_SUITE_P(Roots, FileRegistryRootTest,
                         testing::Values(RootCase{RegistryRoot::CurrentUser, 0600},
                                         RootCase{RegistryRoot::LocalMachine, 0644}));

TEST_F(FileRegistryTest, DamagedFileIsMovedAsideAndReplacedByTheNextWrite) {
    fs::create_directories(temp / "config/Kestrelworks");
    // The header and key are in order, but the binary value breaks off after a single hex digit.
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:0";
    WriteFileText(path, damaged);
    // An older .bad file must not stop the move: the newly damaged file takes its place.
    WriteFileText(path + ".bad", "an older damaged file");

    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadFileText(path + ".bad"), damaged);

    ASSERT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Stored);
    EXPECT_EQ(FileRegistry(path, RegistryRoot::CurrentUser).query(kKey, "v"), Binary({1}));
    // The next write makes a new settings file and leaves the set-aside copy alone.
    EXPECT_EQ(ReadFileText(path + ".bad"), damaged);
}

TEST_F(FileRegistryTest, FileOfTheOtherRootIsMovedAside) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, FileWithValue("v", Binary({1})));
    // The file is well formed but belongs to the current user's root, so a store for the local
    // machine treats it like a damaged one.
    FileRegistry registry(path, RegistryRoot::LocalMachine);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_TRUE(fs::exists(path + ".bad"));
}

TEST_F(FileRegistryTest, OversizedFileIsMovedAsideUnread) {
    fs::create_directories(temp / "config/Kestrelworks");
    WriteFileText(path, "");
    // Stretches the empty file to 17 * 1048576 = 17825792 bytes without writing them out. The same
    // size under the .bad name shows that it was moved and not cut short.
    fs::resize_file(path, 17u << 20);
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_EQ(fs::file_size(path + ".bad"), 17u << 20);
}

TEST_F(FileRegistryTest, FolderThatCannotBeCreatedMakesSetFail) {
    // A plain file stands where the path needs a folder, so creating the folders is bound to fail.
    WriteFileText(temp / "plain", "a file where a folder should be");
    std::string blocked = temp / "plain/Kestrelworks/Brightmine.reg";
    FileRegistry registry(blocked, RegistryRoot::LocalMachine);
    EXPECT_TRUE(registry.createKey(kKey));
    EXPECT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Failed);
    // The value must not linger in memory after the failed write, or the store would report
    // something that was never saved.
    EXPECT_FALSE(registry.query(kKey, "v"));
    EXPECT_EQ(ReadFileText(temp / "plain"), "a file where a folder should be");
}

// The name has 250 + 4 = 254 characters, within the usual limit of 255. The temporary name adds a
// dot at the front and another dot with a suffix at the end, which takes it past the limit, so
// saving fails while reading the file still works.
TEST_F(FileRegistryTest, FailedWriteKeepsThePreviousFileAndValues) {
    // A file name so long that the temporary name beside it exceeds the file-name limit.
    std::string longPath = temp / (std::string(250, 'n') + ".reg");
    const std::string original = FileWithValue("v", Binary({1}));
    WriteFileText(longPath, original);

    FileRegistry registry(longPath, RegistryRoot::CurrentUser);
    ASSERT_EQ(registry.query(kKey, "v"), Binary({1}));
    EXPECT_EQ(registry.set(kKey, "v", Binary({2})), RegistryWrite::Failed);
    // A failed set also puts the value in memory back, so the store and the file still agree on 1.
    EXPECT_EQ(registry.query(kKey, "v"), Binary({1}));
    EXPECT_EQ(ReadFileText(longPath), original);
    EXPECT_EQ(FolderEntries(temp.path()).size(), 1u);
}

TEST_F(FileRegistryTest, UnreadableFileIsNeverOverwritten) {
    fs::create_directories(path);  // a folder where the file should be
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    // Unlike a missing file, which gives an empty store, a path that exists but cannot be read
    // makes the store refuse changes. It is not moved aside either, since nothing shows that its
    // contents are damaged.
    EXPECT_FALSE(registry.createKey(kKey));
    EXPECT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Failed);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".bad"));
}

TEST_F(FileRegistryTest, RelativePathIsRefused) {
    FileRegistry registry("Brightmine.reg", RegistryRoot::CurrentUser);
    EXPECT_FALSE(registry.createKey(kKey));
    EXPECT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Failed);
}

TEST_F(FileRegistryTest, NamesThatCannotBeStoredAreRefused) {
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    // The escaped text is a, two backslashes, b: a key path with an empty part in the middle. The
    // other two names contain a line break, which a format built from lines cannot hold as it is.
    EXPECT_FALSE(registry.createKey("a\\\\b"));
    EXPECT_EQ(registry.set("a\nb", "v", Binary({1})), RegistryWrite::Failed);
    EXPECT_EQ(registry.set(kKey, "line\nbreak", Binary({1})), RegistryWrite::Failed);
    // The refusals come before any change, so neither the rejected names nor the valid kKey from
    // the third call are left behind.
    EXPECT_TRUE(registry.keys().empty());
    EXPECT_FALSE(fs::exists(path));
}

// A file holding one large binary value "v" and an empty key named `pad`, the pad's name long
// enough for the file to be exactly at the limit.
struct LimitFile {
    std::size_t valueSize = 0;
    std::string pad;
};

// Measures a store with the same shape as the one the limit test builds. The two must stay alike,
// or the computed sizes no longer fit.
std::size_t FileSize(std::size_t valueSize, const std::string& pad) {
    RegistryKeys keys;
    keys[kKey]["v"] = Binary(std::vector<std::uint8_t>(valueSize, 0xab));
    // The lookup alone inserts the key, with no values.
    keys[pad];
    return FormatRegistryFile(keys, RegistryRoot::CurrentUser)->size();
}

LimitFile FileAtTheLimit() {
    // The characters a byte of a long value costs, from a small file; the pad takes up what is left.
    constexpr std::size_t kSample = 100000;
    // Subtracting the size with an empty value cancels the header and the names, leaving the
    // average cost of one byte, with separators and line breaks included.
    const double perByte = static_cast<double>(FileSize(kSample, "p") - FileSize(0, "p")) / kSample;
    // Aims 8192 characters below the limit, which leaves room for the fixed text and for rounding
    // in the average.
    const auto valueSize = static_cast<std::size_t>((kMaxRegistryFileSize - 8192) / perByte);
    const std::size_t unpadded = FileSize(valueSize, "p");
    // Without this the unsigned subtraction below would wrap round to a huge pad. The empty result
    // makes the size check at the start of the test fail instead.
    if (unpadded >= kMaxRegistryFileSize) return {};
    // The measured file already holds one p, hence the + 1: if it is 100 characters short, the pad
    // gets 101, which adds exactly 100.
    return {valueSize, std::string(kMaxRegistryFileSize - unpadded + 1, 'p')};
}

TEST_F(FileRegistryTest, FileAtTheSizeLimitIsWrittenAndReadBackAndNothingPastIt) {
    const LimitFile limit = FileAtTheLimit();
    ASSERT_EQ(FileSize(limit.valueSize, limit.pad), kMaxRegistryFileSize);
    const RegistryValue big = Binary(std::vector<std::uint8_t>(limit.valueSize, 0xab));
    {
        FileRegistry registry(path, RegistryRoot::CurrentUser);
        // The pad key has to exist before the value is set, since that one write must bring the
        // file to the limit exactly.
        ASSERT_TRUE(registry.createKey(limit.pad));
        ASSERT_EQ(registry.set(kKey, "v", big), RegistryWrite::Stored);
        EXPECT_EQ(fs::file_size(path), kMaxRegistryFileSize);

        // Both attempts would pass the limit, one with a new value and one with a larger old one.
        // Each must leave memory and file as they were.
        EXPECT_EQ(registry.set(kKey, "w", Binary({1})), RegistryWrite::TooLarge);
        EXPECT_EQ(registry.set(kKey, "v", Binary(std::vector<std::uint8_t>(limit.valueSize + 100, 1))),
                  RegistryWrite::TooLarge);
        EXPECT_FALSE(registry.query(kKey, "w"));
        EXPECT_EQ(registry.query(kKey, "v"), big);
        EXPECT_EQ(fs::file_size(path), kMaxRegistryFileSize);
    }
    FileRegistry reloaded(path, RegistryRoot::CurrentUser);
    // Reading accepts a file of exactly the limit, so whatever set agrees to write can be loaded
    // again and is not moved aside as oversized.
    EXPECT_EQ(reloaded.query(kKey, "v"), big);
    EXPECT_FALSE(fs::exists(path + ".bad"));
    // Making room again works: a smaller value replaces the big one.
    EXPECT_EQ(reloaded.set(kKey, "v", Binary({2})), RegistryWrite::Stored);
    EXPECT_EQ(reloaded.set(kKey, "w", Binary({1})), RegistryWrite::Stored);
}

TEST_F(FileRegistryTest, StoresSharingAFileKeepEachOthersChanges) {
    fs::create_directories(temp / "config/Kestrelworks");
    RegistryKeys start;
    start[kKey]["Score"] = Binary({1});
    start[kKey]["Game"] = Binary({1});
    WriteFileText(path, *FormatRegistryFile(start, RegistryRoot::CurrentUser));
    // Both stores read Score 1 and Game 1 here. Every later set has to take in what the other has
    // written since, or it would put these old values back.
    FileRegistry first(path, RegistryRoot::CurrentUser);
    FileRegistry second(path, RegistryRoot::CurrentUser);

    ASSERT_EQ(first.set(kKey, "Score", Binary({2})), RegistryWrite::Stored);
    ASSERT_EQ(first.set(kKey, "Mine", Binary({1})), RegistryWrite::Stored);
    // Held in memory for now; it reaches the file with a later write of the second store.
    ASSERT_TRUE(second.createKey("SOFTWARE\\Second"));
    // The second writes back the score it read (unchanged here) and changes the game settings.
    ASSERT_EQ(second.set(kKey, "Score", Binary({1})), RegistryWrite::Stored);
    ASSERT_EQ(second.set(kKey, "Game", Binary({3})), RegistryWrite::Stored);
    // Having taken in the first's score, it still has not changed its own.
    ASSERT_EQ(second.set(kKey, "Score", Binary({1})), RegistryWrite::Stored);
    // A set that repeats the value this store itself last knew counts as no change, so the first
    // store's 2 survives both attempts to write 1.
    EXPECT_EQ(second.query(kKey, "Score"), Binary({2}));
    EXPECT_EQ(second.query(kKey, "Mine"), Binary({1}));
    // A value changed by both: the later change wins.
    ASSERT_EQ(first.set(kKey, "Game", Binary({4})), RegistryWrite::Stored);

    RegistryKeys expected;
    expected[kKey]["Score"] = Binary({2});
    expected[kKey]["Game"] = Binary({4});
    expected[kKey]["Mine"] = Binary({1});
    expected["SOFTWARE\\Second"];
    EXPECT_EQ(ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser), expected);
    // The first store's last write took in the second's key as well, so its own view equals the
    // file.
    EXPECT_EQ(first.keys(), expected);
}

// Each child process writes its own values many times over while the others do the same.
TEST_F(FileRegistryTest, ProcessesWritingAtOnceLoseNoValue) {
    constexpr int kProcesses = 4;
    constexpr int kValuesEach = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child opens its own store after the fork and leaves through _exit. That way it
        // neither carries on with the remaining tests nor runs the destructor that cleans up the
        // folder it shares with the parent.
        if (child == 0) {
            FileRegistry registry(path, RegistryRoot::CurrentUser);
            bool stored = true;
            for (int v = 0; v < kValuesEach; ++v) {
                std::string name = "p" + std::to_string(p) + "v" + std::to_string(v);
                // The set call stands left of &&, so it runs even after an earlier failure, and
                // one failure is enough to keep the result false.
                stored = registry.set(kKey, name, Binary({static_cast<std::uint8_t>(v)})) == RegistryWrite::Stored && stored;
            }
            ::_exit(stored ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    ASSERT_EQ(registry.keys().count(kKey), 1u);
    // The names p0v0 to p3v24 are all different, so 4 * 25 = 100 values must remain; fewer means
    // that one process overwrote another's save.
    EXPECT_EQ(registry.keys().at(kKey).size(), static_cast<std::size_t>(kProcesses * kValuesEach));
}

TEST_F(FileRegistryTest, FileThatIsALinkIsWrittenThroughTheLink) {
    fs::create_directories(temp / "config/Kestrelworks");
    fs::create_directories(temp / "dotfiles/reg");
    const std::string target = temp / "dotfiles/reg/Brightmine.reg";
    WriteFileText(target, FileWithValue("Old", Binary({9})));
    // A relative link is resolved from its own folder, config/Kestrelworks, so two steps up lead
    // to the temporary folder.
    fs::create_symlink("../../dotfiles/reg/Brightmine.reg", path);

    FileRegistry registry(path, RegistryRoot::CurrentUser);
    ASSERT_EQ(registry.query(kKey, "Old"), Binary({9}));
    ASSERT_EQ(registry.set(kKey, "New", Binary({8})), RegistryWrite::Stored);

    // Replacing the path itself by a renamed file would turn the link into a plain file and leave
    // the target old. The two listings below also show that no temporary file stays in either
    // folder.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), "../../dotfiles/reg/Brightmine.reg");
    EXPECT_EQ(FileRegistry(target, RegistryRoot::CurrentUser).query(kKey, "New"), Binary({8}));
    EXPECT_EQ(FolderEntries(temp / "config/Kestrelworks"), std::set<std::string>{"Brightmine.reg"});
    EXPECT_EQ(FolderEntries(temp / "dotfiles/reg"), std::set<std::string>{"Brightmine.reg"});
}

TEST_F(FileRegistryTest, LinkToAMissingFileCreatesTheTarget) {
    fs::create_directories(temp / "config/Kestrelworks");
    // The folder elsewhere does not exist yet, so the write has to create the target's folder as
    // well as the file.
    const std::string target = temp / "elsewhere/settings.reg";
    fs::create_symlink(target, path);
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    ASSERT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Stored);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(FileRegistry(target, RegistryRoot::CurrentUser).query(kKey, "v"), Binary({1}));
}

TEST_F(FileRegistryTest, LinkThatLoopsFailsWithoutTouchingIt) {
    fs::create_directories(temp / "config/Kestrelworks");
    // The link names itself, so following it never reaches a file.
    fs::create_symlink("Brightmine.reg", path);
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(registry.set(kKey, "v", Binary({1})), RegistryWrite::Failed);
    EXPECT_EQ(fs::read_symlink(path), "Brightmine.reg");
}

std::set<std::string> TemporaryFiles(const std::string& folder) {
    std::set<std::string> left;
    for (const std::string& name : FolderEntries(folder)) {
        // Matches by prefix alone, which is looser than what the store removes. The lookalike
        // names are therefore added only after the last count.
        if (name.starts_with(".Brightmine.reg.")) left.insert(name);
    }
    return left;
}

// A process killed while it saves leaves its temporary file; the next start removes it and only it.
// The first save is cut off for certain (the file-size limit kills the process in the middle of
// writing), then processes are killed at random moments of their saves, each start cleaning up
// after the last; the settings file must come through whole every time.
TEST_F(FileRegistryTest, TemporaryFilesOfKilledSavesAreRemovedAtTheNextStart) {
    const std::string folder = temp / "config/Kestrelworks";
    // Each byte takes two hex digits and a comma, about 400000 * 3 = 1200000 characters, which is
    // more than the 1048576 byte limit set in the child below.
    const RegistryValue big = Binary(std::vector<std::uint8_t>(400000, 0x5a));
    {
        FileRegistry registry(path, RegistryRoot::CurrentUser);
        ASSERT_EQ(registry.set(kKey, "v", big), RegistryWrite::Stored);
    }
    pid_t cutOff = ::fork();
    ASSERT_GE(cutOff, 0);
    if (cutOff == 0) {
        FileRegistry registry(path, RegistryRoot::CurrentUser);
        const rlimit limit{1u << 20, 1u << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Even this tiny value rewrites the whole store, big value included, so the write hits the
        // limit and SIGXFSZ ends the process partway.
        registry.set(kKey, "n", Binary({1}));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(cutOff, &status, 0), cutOff);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    ASSERT_EQ(TemporaryFiles(folder).size(), 1u);

    for (int round = 0; round < 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileRegistry registry(path, RegistryRoot::CurrentUser);
            // Runs until the parent kills it; n wraps from 255 back to 0, which does no harm as
            // the value is simply replaced.
            for (std::uint8_t n = 0;; ++n) registry.set(kKey, "n", Binary({n}));
        }
        // Waits between 15 and 21 ms, so that the kill lands at different points of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + round % 7));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been waited for, so the folder no longer changes. More than one leftover
        // would mean that a start had failed to remove the one before it.
        ASSERT_LE(TemporaryFiles(folder).size(), 1u);
        auto whole = ParseRegistryFile(ReadFileText(path), RegistryRoot::CurrentUser);
        ASSERT_TRUE(whole && whole->at(kKey).at("v") == big);
    }

    WriteFileText(folder + "/Brightmine.reg.backup", "the player's own copy");
    WriteFileText(folder + "/.Brightmine.reg.tooLongToBeOurs", "someone else's");
    // The suffix has a fitting length, but this is a folder and must stay, like the two files
    // above whose names do not fit the pattern.
    fs::create_directories(folder + "/.Brightmine.reg.Fo1der");
    FileRegistry registry(path, RegistryRoot::CurrentUser);
    EXPECT_EQ(registry.query(kKey, "v"), big);
    EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"Brightmine.reg", "Brightmine.reg.backup",
                                                            ".Brightmine.reg.tooLongToBeOurs", ".Brightmine.reg.Fo1der"}));
}

}  // namespace
}  // namespace bm::platform
