/*
 * Checks how a game's own description replaces the built-in sample identity, first through the
 * parser alone and then through a whole start-up. The GameDescription tests hand text to
 * ReadGameDescription, which fills a GameIdentity and returns an empty string, or returns a reason
 * that names the line. The GameIdentitySetup tests pack a game.ini into an archive on a fake
 * platform and start ProcessEntry through run(). They then compare what reached the platform, the
 * captured error text and the values SeenServices copied. product() comes before run(), since it
 * puts in place the archive that run() starts from.
 */
#include <gtest/gtest.h>

#include "host/exit_status.h"
#include "host/game_identity.h"
#include "host/process_entry.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"
#include "tests/unit/png_test_support.h"

namespace bm::host {
namespace {

// One text mixes the accepted spellings: a leading UTF-8 byte order mark, CRLF and bare LF line
// ends, a section header, # and ; comments, blanks around keys and values, a key in capitals, and
// a last line with no line end.
TEST(GameDescription, GivenKeysReplaceTheSampleGamesValues) {
    GameIdentity identity;
    const std::string reason = ReadGameDescription(
        "\xEF\xBB\xBF# my game\r\n[game]\r\n Title = Pebble Drop \xE2\x80\x94 deluxe\r\n\r\n"
        "; where it keeps things\nsettings=Pebbleworks/Pebble_Drop-2\ndata = Pebbles\nICON = Gfx\\Icon",
        identity);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(identity.title, "Pebble Drop \xE2\x80\x94 deluxe");
    EXPECT_EQ(identity.settingsName, "Pebbleworks/Pebble_Drop-2");
    EXPECT_EQ(identity.dataFolder, "Pebbles");
    EXPECT_EQ(identity.iconPage, "Gfx\\Icon");
    // The lock name is settingsName with its slash turned into a plus, so two games with different
    // settings paths get different locks.
    EXPECT_EQ(identity.lockName(), "Pebbleworks+Pebble_Drop-2");
}

TEST(GameDescription, KeysNotGivenKeepTheSampleGamesValues) {
    GameIdentity identity;
    EXPECT_EQ(ReadGameDescription("title = Mine\n", identity), "");
    EXPECT_EQ(identity.settingsName, "Kestrelworks/Brightmine");
    EXPECT_EQ(identity.dataFolder, "Tallowgate/Brightmine");
    EXPECT_EQ(identity.iconPage, "");
    EXPECT_EQ(identity.lockName(), "BrightmineWindowClass");
    GameIdentity sample;
    EXPECT_EQ(ReadGameDescription("settings = Kestrelworks/Brightmine\n", sample), "");
    // Spelling out the sample's own settings path gives the same lock name as leaving the key out:
    // the fixed name depends on the value, not on whether the key was present.
    EXPECT_EQ(sample.lockName(), "BrightmineWindowClass");
}

TEST(GameDescription, UnsafeOrMalformedValuesAreRefusedAndNothingIsTaken) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"settings = ../Brightmine", "line 1: settings must be Company/Game"},
        {"settings = Kestrelworks/..", "line 1: settings must be Company/Game"},
        {"settings = Kestrelworks", "line 1: settings must be Company/Game"},
        {"settings = A/B/C", "line 1: settings must be Company/Game"},
        {"settings = /etc/passwd", "line 1: settings must be Company/Game"},
        {"settings = A\\B", "line 1: settings must be Company/Game"},
        {"settings = .hidden/Game", "line 1: settings must be Company/Game"},
        {"data = ..", "line 1: data must be"},
        {"data = a//b", "line 1: data must be"},
        {"data = My Game", "line 1: data must be"},
        {"title = Ok\ndata = x/y/z", "line 2: data must be"},
        {"icon = ../../secret", "line 1: icon must be a page"},
        {"icon = Gfx/", "line 1: icon must be a page"},
        {"icon = /Gfx/Icon", "line 1: icon must be a page"},
        {"title =", "line 1: title must be 1 to 80 bytes"},
        {"title = \x1b[31mred", "line 1: title must be UTF-8 text"},
        {"title = caf\xE9", "line 1: title must be UTF-8 text"},
        {"title = \xC0\xAF", "line 1: title must be UTF-8 text"},
        {"title = one\ntitle = two", "line 2: title is given twice"},
        {"titel = Typo", "line 1: unknown key \"titel\""},
        {"just a line", "line 1: no '='"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameIdentity identity;
        const std::string reason = ReadGameDescription(c.text, identity);
        EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
        EXPECT_EQ(identity.title, "Bright Mine");
        EXPECT_EQ(identity.dataFolder, "Tallowgate/Brightmine");
    }
    GameIdentity longTitle;
    // 81 is the first title length refused and 80 the last accepted. The same identity serves both
    // reads, so a refusal must not spoil it for a later good text.
    EXPECT_NE(ReadGameDescription("title = " + std::string(81, 'x'), longTitle), "");
    EXPECT_EQ(ReadGameDescription("title = " + std::string(80, 'x'), longTitle), "");
    GameIdentity longName;
    EXPECT_NE(ReadGameDescription("data = " + std::string(65, 'x'), longName), "");
    GameIdentity nul;
    // The explicit length of 11 covers the 9 bytes of "title = a", the NUL and the b. Without it
    // the string would end at the NUL and read as a good one-letter title.
    EXPECT_EQ(ReadGameDescription(std::string("title = a\0b", 11), nul), "line 1: not text");
}

// A run loop that only notes what the host looked like when it ran.
class SeenServices : public RunServices {
public:
    // The host is a local of run() and is gone before the test looks, so the values are copied
    // here. ran stays false when ProcessEntry gives up before the run loop.
    void performRun(AppHost& host) override {
        ran = true;
        dataFolder = host.identity.dataFolder;
        lockName = host.identity.lockName();
    }
    void showConfigDialog(AppHost&) override {}
    std::optional<std::string> restoreOtherInstance() override { return std::nullopt; }

    bool ran = false;
    std::string dataFolder;
    std::string lockName;
};

class GameIdentitySetup : public ::testing::Test {
protected:
    // The list is taken by value, so adding strings.bin leaves the caller's table of cases
    // unchanged.
    void product(std::vector<tools::ArchiveEntry> files) {
        files.push_back({"strings.bin", test::StringsBin({"eng"}, {{"Key", {"text"}}})});
        fake.addFile("/fake/bin/Brightmine.stg", tools::BuildArchive(files));
    }
    int run() {
        AppHost host(fake);
        ::testing::internal::CaptureStderr();
        const int status = ProcessEntry(host, "", services);
        // Fetching the text also ends the capture. gtest allows one stderr capture at a time, so
        // without this the next call of run() would fail.
        errors = ::testing::internal::GetCapturedStderr();
        return status;
    }

    platform::FakePlatform fake;
    SeenServices services;
    std::string errors;
};

TEST_F(GameIdentitySetup, WithoutADescriptionTheSampleGameIsUnchanged) {
    product({});
    EXPECT_EQ(run(), kExitDone);
    EXPECT_EQ(fake.settingsName, "Kestrelworks/Brightmine");
    EXPECT_EQ(fake.windows.title, "Bright Mine");
    EXPECT_TRUE(fake.windows.icon.rgba.empty());
    EXPECT_EQ(services.dataFolder, "Tallowgate/Brightmine");
    EXPECT_EQ(services.lockName, "BrightmineWindowClass");
}

TEST_F(GameIdentitySetup, TheSettingsDataLockTitleAndIconFollowTheDescription) {
    graphics::test::PngPicture picture;
    picture.width = 2;
    picture.height = 1;
    picture.values = {0, 1};
    picture.palette = {{10, 20, 30}, {200, 100, 50}};
    picture.alpha = {0};  // entry 0 transparent, entry 1 opaque
    const std::vector<std::uint8_t> png = graphics::test::EncodePng(picture);
    // The icon key names a page without its extension: Gfx/Icon is found as Gfx/Icon.png.
    product({{"game.ini", test::ToBytes("title = Pebble Drop\nsettings = Pebbleworks/PebbleDrop\n"
                                        "data = Pebbleworks/PebbleDrop\nicon = Gfx/Icon\n")},
             {"Gfx/Icon.png", test::Bytes(png.begin(), png.end())}});
    EXPECT_EQ(run(), kExitDone);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(fake.settingsName, "Pebbleworks/PebbleDrop");
    EXPECT_EQ(fake.windows.title, "Pebble Drop");
    EXPECT_EQ(fake.windows.icon.width, 2);
    EXPECT_EQ(fake.windows.icon.height, 1);
    // Four bytes a pixel, in the order red, green, blue, alpha. The palette has two entries but
    // alpha has one value, and PNG treats entries past the end of the transparency list as opaque,
    // hence 0 for the first pixel and 255 for the second.
    EXPECT_EQ(fake.windows.icon.rgba, (std::vector<std::uint8_t>{10, 20, 30, 0, 200, 100, 50, 255}));
    EXPECT_EQ(services.dataFolder, "Pebbleworks/PebbleDrop");
    EXPECT_EQ(services.lockName, "Pebbleworks+PebbleDrop");
}

TEST_F(GameIdentitySetup, AGreyscaleIconIsOpaque) {
    graphics::test::PngPicture picture;
    picture.colourType = PNG_COLOR_TYPE_GRAY;
    picture.values = {77};
    const std::vector<std::uint8_t> png = graphics::test::EncodePng(picture);
    product({{"game.ini", test::ToBytes("icon = Icon")}, {"Icon.png", test::Bytes(png.begin(), png.end())}});
    EXPECT_EQ(run(), kExitDone);
    EXPECT_EQ(fake.windows.icon.rgba, (std::vector<std::uint8_t>{77, 77, 77, 255}));
}

TEST_F(GameIdentitySetup, AnUnusableDescriptionRunsNothingAndTouchesNoSettings) {
    graphics::test::PngPicture rgb;
    rgb.colourType = PNG_COLOR_TYPE_RGB;
    rgb.values = {1, 2, 3};
    const std::vector<std::uint8_t> rgbPng = graphics::test::EncodePng(rgb);
    graphics::test::PngPicture huge;
    // One past the 512 limit, and in the width alone, so a single side over the limit must be
    // enough for a refusal.
    huge.width = 513;
    huge.values.assign(513, 0);
    huge.palette = {{0, 0, 0}};
    const std::vector<std::uint8_t> hugePng = graphics::test::EncodePng(huge);
    const struct {
        std::vector<tools::ArchiveEntry> files;
        const char* line;
    } cases[] = {
        {{{"game.ini", test::ToBytes("title = ok\nsettings = ../x\n")}},
         "brightmine: game.ini: line 2: settings must be Company/Game"},
        {{{"game.ini", test::ToBytes("icon = Gfx/Missing")}},
         "brightmine: game.ini: icon: no Gfx/Missing.png in the archives: nothing to run\n"},
        {{{"game.ini", test::ToBytes("icon = Rgb")}, {"Rgb.png", test::Bytes(rgbPng.begin(), rgbPng.end())}},
         "brightmine: game.ini: icon: Rgb.png is not an 8-bit palette or greyscale PNG, or is damaged: nothing to run\n"},
        {{{"game.ini", test::ToBytes("icon = Huge")}, {"Huge.png", test::Bytes(hugePng.begin(), hugePng.end())}},
         "brightmine: game.ini: icon: Huge.png is larger than 512 x 512: nothing to run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one fake platform, so the previous archive is removed before the next
        // goes to the same path. services and the fake's settings are not reset, so a trace left
        // by one case also fails those after it.
        fake.files.clear();
        product(c.files);
        EXPECT_EQ(run(), kExitNothingToRun);
        // The first case's line stops before the end of the message, so the start and the common
        // ending are checked separately.
        EXPECT_TRUE(errors.starts_with(c.line)) << errors;
        EXPECT_TRUE(errors.ends_with(": nothing to run\n")) << errors;
        EXPECT_FALSE(services.ran);
        EXPECT_TRUE(fake.currentUser.keys().empty());
        EXPECT_EQ(fake.settingsName, "Kestrelworks/Brightmine");
        // The first case gives a valid title before its bad settings line, and even that title
        // must not reach the window.
        EXPECT_EQ(fake.windows.title, "Bright Mine");
    }
}

}  // namespace
}  // namespace bm::host
