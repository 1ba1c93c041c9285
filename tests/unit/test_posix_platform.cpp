/*
 * Runs PosixPlatform against the real system: the running executable, files on disk, the clock and
 * the password database. Each test builds its own platform object. The registry test points the
 * XDG variables at a temporary folder, writes one value per root through the platform, then reads
 * the files directly and parses them again.
 */
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/registry_file.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace bm::platform {
namespace {

namespace fs = std::filesystem;

TEST(PosixPlatform, ExecutableDirHoldsTheRunningExecutable) {
    PosixPlatform platform;
    std::string folder = platform.executableDir();
    // The next check appends a file name directly, so the folder has to end in a slash.
    ASSERT_TRUE(folder.ends_with('/'));
    EXPECT_TRUE(fs::exists(folder + "bm_unit_tests")) << folder;
}

TEST(PosixPlatform, MapsFilesReadOnly) {
    test::TempFolder temp;
    test::WriteFileText(temp / "data", "abc");
    PosixPlatform platform;
    auto region = platform.mapFile(temp / "data");
    ASSERT_TRUE(region);
    EXPECT_EQ(std::string(region->bytes().begin(), region->bytes().end()), "abc");
    EXPECT_FALSE(platform.mapFile(temp / "missing"));
}

TEST(PosixPlatform, ClockCountsMilliseconds) {
    PosixPlatform platform;
    std::uint32_t start = platform.clockMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::uint32_t elapsed = platform.clockMs() - start;  // unsigned: right across a wrap too
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(PosixPlatform, UserNameIsTheEffectiveUsersLogin) {
    PosixPlatform platform;
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(platform.userName(), entry->pw_name);
}

TEST(PosixPlatform, RegistryRootsAreFilesInTheConfigFolders) {
    test::TempFolder temp;
    test::ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", temp / "user");
    // The list starts with a relative entry, yet the machine file is expected under the second
    // one, so the relative entry must be passed over and the first absolute one must win over
    // /etc/xdg.
    env.set("XDG_CONFIG_DIRS", "relative:" + (temp / "machine") + ":/etc/xdg");
    PosixPlatform platform;

    Registry& user = platform.registry(RegistryRoot::CurrentUser);
    Registry& machine = platform.registry(RegistryRoot::LocalMachine);
    EXPECT_EQ(&user, &platform.registry(RegistryRoot::CurrentUser));
    EXPECT_NE(&user, &machine);
    // Dword data is given as bytes, lowest first: {1, 0, 0, 0} has to appear in the file as
    // dword:00000001.
    ASSERT_EQ(user.set("SOFTWARE\\X", "u", {RegistryType::Dword, {1, 0, 0, 0}}), RegistryWrite::Stored);
    ASSERT_EQ(machine.set("SOFTWARE\\X", "m", {RegistryType::Dword, {2, 0, 0, 0}}), RegistryWrite::Stored);

    // The platform is still alive here, so a stored value must reach its file without waiting for
    // the destructor.
    std::string userText = test::ReadFileText(temp / "user/Kestrelworks/Brightmine.reg");
    std::string machineText = test::ReadFileText(temp / "machine/Kestrelworks/Brightmine.reg");
    EXPECT_TRUE(ParseRegistryFile(userText, RegistryRoot::CurrentUser));
    EXPECT_TRUE(ParseRegistryFile(machineText, RegistryRoot::LocalMachine));
    EXPECT_NE(userText.find("\"u\"=dword:00000001"), std::string::npos);
    EXPECT_NE(machineText.find("\"m\"=dword:00000002"), std::string::npos);
}

}  // namespace
}  // namespace bm::platform
