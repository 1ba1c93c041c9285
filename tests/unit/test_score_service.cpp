/*
 * Checks how a score service library beside the executable is found, bound, called and unloaded.
 * The fixture points the fake platform at a temporary folder, and a test installs a library there
 * before it binds the service. The library writes its calls to a log file, which the tests compare
 * as a whole, so the order of calls and any extra call matter too.
 */
#include "host/score_service.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/unit/scoped_environment.h"
#include "tests/unit/score_service_test_support.h"
#include "tests/unit/temp_folder.h"

namespace bm::host {
namespace {

// RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle counts as a
// reference. It must be closed, or the probe itself would keep the library loaded and spoil later
// checks.
bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// An executable folder holding a copy of one of the test libraries as the score service, and
// the library's call log.
class ScoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_.exeDir = folder_.path() + "/";
        environment_.set("HSCORE_TEST_LOG", logPath());
        // A value inherited from the surroundings would change what gameEndPlace answers.
        environment_.unset("HSCORE_TEST_PLACE");
    }

    void install(const char* library) { test::InstallScoreService(library, folder_); }
    std::string servicePath() const { return folder_ / kScoreServiceFileName; }
    std::string logPath() const { return folder_ / "calls.log"; }
    std::vector<std::string> log() const { return test::ServiceLogLines(logPath()); }

    // Members are destroyed in reverse order, so the folder outlives the environment settings that
    // name a file in it.
    test::TempFolder folder_;
    test::ScopedEnvironment environment_;
    platform::FakePlatform platform_;
};

TEST_F(ScoreServiceTest, BindingInitializesAndDestructionFinalizesThenUnloads) {
    install(BM_HSCORE_TEST_FULL);
    auto service = BindScoreService(platform_);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(log(), std::vector<std::string>{"PXHScoreInit(5, 1, \"Empty\")"});
    EXPECT_TRUE(IsLoaded(servicePath()));

    // The log is a file, so the final call can still be read after the library is gone.
    service.reset();
    EXPECT_EQ(log(), (std::vector<std::string>{"PXHScoreInit(5, 1, \"Empty\")", "PXHScoreFInit()"}));
    EXPECT_FALSE(IsLoaded(servicePath()));
}

TEST_F(ScoreServiceTest, CallsGoToTheExportsWithTheirArguments) {
    install(BM_HSCORE_TEST_FULL);
    auto service = BindScoreService(platform_);
    ASSERT_NE(service, nullptr);

    service->send();
    service->look();
    service->clear("Empty");
    EXPECT_EQ(service->score(2), 800);
    EXPECT_EQ(service->name(3), "Svc3");
    EXPECT_EQ(service->name(7), "");  // the library answers null
    service->setName(1, "Bob");
    service->gameNew();
    service->gameScoreAdd(12);
    service->gameScoreAdd(-5);
    // The library keeps the sum: 12 - 5 = 7.
    EXPECT_EQ(service->gameScore(), 7);
    EXPECT_EQ(service->gameEndPlace(), 1);
    environment_.set("HSCORE_TEST_PLACE", "-3");
    // A negative place comes back unchanged, and the variable takes effect although the library
    // was loaded before it was set.
    EXPECT_EQ(service->gameEndPlace(), -3);

    // The service itself supplies the trailing 0 of several calls; its callers never pass one.
    const std::vector<std::string> expected = {
        "PXHScoreInit(5, 1, \"Empty\")",
        "PXHScoreSend()",
        "PXHScoreLook()",
        "PXHScoreClear(\"Empty\")",
        "PXHScoreValGet(2, 0)",
        "PXHScoreNameGet(3, 0)",
        "PXHScoreNameGet(7, 0)",
        "PXHScoreNameSet(1, \"Bob\", 0)",
        "PXHScoreGameNew(0)",
        "PXHScoreGameScoreAdd(12)",
        "PXHScoreGameScoreAdd(-5)",
        "PXHScoreGameScoreGet()",
        "PXHScoreGameEndOk()",
        "PXHScoreGameEndOk()",
    };
    EXPECT_EQ(log(), expected);
}

// Every export has to be found before Init runs. The absent log shows that no call reached the
// library, and the refused library is unloaded again.
TEST_F(ScoreServiceTest, LibraryLackingAnExportIsRefusedWithoutInit) {
    install(BM_HSCORE_TEST_MISSING);
    EXPECT_EQ(BindScoreService(platform_), nullptr);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
    EXPECT_FALSE(IsLoaded(servicePath()));
}

TEST_F(ScoreServiceTest, NoLibraryMeansNoService) {
    EXPECT_EQ(BindScoreService(platform_), nullptr);
    EXPECT_EQ(ScoreService::Bind(nullptr), nullptr);
}

TEST_F(ScoreServiceTest, AFileThatIsNoLibraryIsIgnored) {
    test::WriteFileText(servicePath(), "not a shared library");
    EXPECT_EQ(BindScoreService(platform_), nullptr);
}

// The library exists one folder above the executable's, so a search that climbed to the parent
// would find it and start it.
TEST_F(ScoreServiceTest, OnlyTheExecutablesFolderIsSearched) {
    install(BM_HSCORE_TEST_FULL);
    platform_.exeDir = folder_.path() + "/elsewhere/";
    EXPECT_EQ(BindScoreService(platform_), nullptr);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
}

}  // namespace
}  // namespace bm::host
