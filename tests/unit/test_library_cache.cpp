/*
 * Checks where the interpreter leaves compiled copies of its own library when a game runs. The
 * fixture packs a game with one helper module into a fake archive and makes an empty folder on the
 * real disk; the tests run the game and list the files that appear there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/interpreter_run.h"
#include "host/script_compiler.h"
#include "host/script_host.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"

namespace bm::host {
namespace {

namespace fs = std::filesystem;

// A missing folder counts as empty; the directory iterator would throw on it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found.push_back(entry.path().string());
    return found;
}

// Python imports its encodings package at every start, so a working cache is bound to contain it.
bool HoldsCompiledEncodings(const std::vector<std::string>& paths) {
    for (const auto& path : paths)
        if (path.find("/encodings/__init__.") != std::string::npos) return true;
    return false;
}

class LibraryCacheTest : public testing::Test {
protected:
    void SetUp() override {
        StartIsolatedInterpreter();
        auto main = CompileModule("import Helper\n", "Main.py");
        auto helper = CompileModule("value = 1\n", "Helper.py");
        Py_FinalizeEx();
        // Fatal, since both modules are dereferenced below; this is possible in SetUp but not in a
        // constructor.
        ASSERT_TRUE(main && helper);
        fake.addFile("/fake/bin/Brightmine.stg",
                     tools::BuildArchive({{"Main.pyo", *main},
                                          {"Lib/Helper.pyo", *helper},
                                          {"strings.bin", test::StringsBin({"eng"}, {{"Key", {"a"}}})}}));
        // The process id keeps test processes running at the same time apart; leftovers under the
        // same name are cleared first.
        root = fs::temp_directory_path() / ("bm_library_cache_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    platform::FakePlatform fake;
    fs::path root;
};

TEST_F(LibraryCacheTest, TheInterpretersLibraryIsCompiledOnceIntoTheUsersCacheFolder) {
    fake.cacheFolder = root.string();
    AppHost host(fake);
    ASSERT_TRUE(host.storage.mount(fake));
    RunGameOnce(host, nullptr);
    const std::vector<std::string> written = FilesBelow(root / "brightmine/python");
    EXPECT_TRUE(HoldsCompiledEncodings(written)) << written.size() << " files";
    for (const auto& path : written) {
        // The suffix Python gives to bytecode compiled at optimization level 2.
        EXPECT_TRUE(path.ends_with(".opt-2.pyc")) << path;
        EXPECT_EQ(path.find("Helper"), std::string::npos) << "a game module was written: " << path;
    }
    // A second start loads what the first wrote and writes nothing new.
    const auto firstWrite = fs::last_write_time(written.front());
    RunGameOnce(host, nullptr);
    EXPECT_EQ(FilesBelow(root / "brightmine/python"), written);
    EXPECT_EQ(fs::last_write_time(written.front()), firstWrite);
}

TEST_F(LibraryCacheTest, WithoutACacheFolderNothingIsWritten) {
    const fs::path before = fs::current_path();
    // The empty test folder becomes the working folder, so a file written to a relative path would
    // be found by the check below.
    fs::current_path(root);
    AppHost host(fake);
    ASSERT_TRUE(host.storage.mount(fake));
    RunGameOnce(host, nullptr);
    // Restored before TearDown deletes the folder, so that the process is not left in a removed
    // directory.
    fs::current_path(before);
    EXPECT_TRUE(FilesBelow(root).empty());
    EXPECT_EQ(LibraryCacheFolder(""), "");
    EXPECT_EQ(LibraryCacheFolder("/home/p/.cache"), "/home/p/.cache/brightmine/python");
}

}  // namespace
}  // namespace bm::host
