/*
 * Checks how the XDG folder functions choose between an environment variable and a default. The
 * fixture gives each test a fixed HOME and no XDG variables, so a test sets just what it is about
 * and the expected paths don't depend on who runs it.
 */
#include "platform/posix/xdg_dirs.h"

#include <gtest/gtest.h>

#include "platform/posix/user_account.h"
#include "scoped_environment.h"

namespace bm::platform {
namespace {

class XdgDirsTest : public testing::Test {
protected:
    void SetUp() override {
        env.set("HOME", "/home/tester");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            env.unset(name);
        }
    }

    test::ScopedEnvironment env;
};

TEST_F(XdgDirsTest, DefaultsFollowTheHomeFolder) {
    EXPECT_EQ(XdgConfigHome(), "/home/tester/.config");
    EXPECT_EQ(XdgConfigDir(), "/etc/xdg");
    EXPECT_EQ(XdgDataHome(), "/home/tester/.local/share");
    EXPECT_EQ(XdgCacheHome(), "/home/tester/.cache");
    // The runtime folder has no default under HOME: an empty string reports that there is none.
    EXPECT_EQ(XdgRuntimeDir(), "");
}

TEST_F(XdgDirsTest, AbsoluteVariablesAreUsed) {
    env.set("XDG_CONFIG_HOME", "/cfg");
    env.set("XDG_CONFIG_DIRS", "/sys-cfg:/other");
    env.set("XDG_DATA_HOME", "/data");
    env.set("XDG_CACHE_HOME", "/cache");
    env.set("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(XdgCacheHome(), "/cache");
    EXPECT_EQ(XdgConfigHome(), "/cfg");
    EXPECT_EQ(XdgConfigDir(), "/sys-cfg");
    EXPECT_EQ(XdgDataHome(), "/data");
    EXPECT_EQ(XdgRuntimeDir(), "/run/user/1000");
}

TEST_F(XdgDirsTest, RelativeAndEmptyVariablesAreIgnored) {
    env.set("XDG_CONFIG_HOME", "cfg");
    env.set("XDG_DATA_HOME", "");
    env.set("XDG_CACHE_HOME", "cache");
    env.set("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(XdgCacheHome(), "/home/tester/.cache");
    EXPECT_EQ(XdgConfigHome(), "/home/tester/.config");
    EXPECT_EQ(XdgDataHome(), "/home/tester/.local/share");
    EXPECT_EQ(XdgRuntimeDir(), "");
}

TEST_F(XdgDirsTest, ConfigDirIsTheFirstAbsoluteEntry) {
    // The list splits into "relative", "", "/first" and "/second"; the first two are passed over.
    env.set("XDG_CONFIG_DIRS", "relative::/first:/second");
    EXPECT_EQ(XdgConfigDir(), "/first");
    // No entry is absolute here, the empty one after the last colon included, so the default
    // returns.
    env.set("XDG_CONFIG_DIRS", "relative:also/relative:");
    EXPECT_EQ(XdgConfigDir(), "/etc/xdg");
}

TEST_F(XdgDirsTest, RelativeHomeFallsBackToTheAccount) {
    env.set("HOME", "not/absolute");
    auto account = EffectiveUserAccount();
    // Must stop the test here, since the lines below dereference the account.
    ASSERT_TRUE(account);
    EXPECT_EQ(XdgConfigHome(), account->homeFolder + "/.config");
    EXPECT_EQ(XdgDataHome(), account->homeFolder + "/.local/share");
}

}  // namespace
}  // namespace bm::platform
