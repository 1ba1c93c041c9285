/*
 * Checks the screen that shows a script error, from splitting the text into rows to the decision
 * whether it appears at all. The first tests drive ErrorScreen alone, through its lines, its first
 * shown row and the answer of handle. The fixture tests draw through a blit device on the fake
 * platform and read the text back out of the last presented frame, so a frame must be ended before
 * it can be checked. The last test builds a new fake host for each combination of game folder,
 * environment variable and video driver.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/builtin_font.h"
#include "host/app_host.h"
#include "host/error_screen.h"
#include "host/window_setup.h"
#include "platform/fake/fake_platform.h"
#include "platform/virtual_keys.h"

namespace bm::host {
namespace {

using platform::MessageKind;
using platform::WindowMessage;

// Where the screen puts things at its scale of 2.
constexpr int kScale = 2;
constexpr int kCellWidth = graphics::kBuiltinCellWidth * kScale;
constexpr int kLineHeight = graphics::kBuiltinCellHeight * kScale;
constexpr int kLeft = 16;
constexpr int kHeadingTop = 16;
constexpr int kTextTop = 16 + 2 * kLineHeight;
constexpr std::uint32_t kTextPixel = 0xF2F2F2;
constexpr std::uint32_t kHeadingPixel = 0xFFC857;
constexpr std::uint32_t kBackgroundPixel = 0x1C2A44;

// A traceback of `frames` frames, numbered, ending with the error.
std::string Traceback(int frames) {
    std::string text = "Traceback (most recent call last):\n";
    // Frame i is given the number i + 1, so with the header in row 0 of the text, row n says "line
    // n". The tests below use this to tell which part is on screen.
    for (int i = 0; i < frames; ++i) text += "  File \"Main.py\", line " + std::to_string(i + 1) + ", in f\n";
    return text + "ValueError: frame " + std::to_string(frames) + "\n";
}

WindowMessage Key(std::uint8_t key) { return {MessageKind::KeyDown, key}; }

// A game window with an open blit device on the fake platform, windowed at 32 bits.
class ErrorScreenFrames : public ::testing::Test {
protected:
    // Desktop and settings are in place before the window is made, and the window before the
    // device; the destructor undoes the last two in reverse. EXPECT is used because ASSERT returns
    // from the function, which a constructor does not allow.
    ErrorScreenFrames() {
        fake.windows.desktop = platform::DisplayMode{1920, 1080, 32};
        host.settings.graphics = {32, 0};
        EXPECT_TRUE(CreateGameWindow(host));
        EXPECT_TRUE(OpenVideoDevice(host));
    }
    ~ErrorScreenFrames() override {
        host.video.close();
        DestroyGameWindow(host);
    }

    std::uint32_t pixel(int x, int y) const {
        const auto& frame = fake.windows.presenter.lastFrame;
        // Rows of 800 pixels follow one another at 4 bytes a pixel, so (1, 2) starts at byte (2 *
        // 800 + 1) * 4 = 6404. The width is fixed here and must match the presented frame.
        const std::size_t at = (static_cast<std::size_t>(y) * 800 + x) * 4;
        // The lowest byte comes first: the bytes 44, 2A, 1C in hex give 0x1C2A44. The mask leaves
        // out whatever lies above 24 bits.
        return (frame[at] | frame[at + 1] << 8 | frame[at + 2] << 16) & 0xFFFFFFu;
    }

    // Reads the characters drawn in `colour` at (left, top) back out of the presented frame,
    // matching each cell against the font; '#' for a cell no character draws.
    std::string readBack(int left, int top, std::size_t cells, std::uint32_t colour) const {
        std::string text;
        for (std::size_t cell = 0; cell < cells; ++cell) {
            const int x0 = left + static_cast<int>(cell) * kCellWidth;
            char found = '#';
            for (char c = ' '; c <= '~' && found == '#'; ++c) {
                bool same = true;
                // The match must hold both ways, coloured where the glyph has a pixel and not
                // coloured where it has none. One sample, the top left of each 2 by 2 block,
                // stands for the whole block.
                for (int y = 0; y < graphics::kBuiltinCellHeight && same; ++y)
                    for (int x = 0; x < graphics::kBuiltinCellWidth && same; ++x)
                        same = (pixel(x0 + x * kScale, top + y * kScale) == colour) == graphics::BuiltinGlyphPixel(c, x, y);
                if (same) found = c;
            }
            text += found;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    // Reads 64 cells, the width at which lines wrap. readBack cuts trailing spaces, so a short row
    // compares equal to its bare text and a blank row to "".
    std::string line(std::size_t row) const { return readBack(kLeft, kTextTop + static_cast<int>(row) * kLineHeight, 64, kTextPixel); }

    platform::FakePlatform fake;
    // Declared after the fake it is built on, so it is also destroyed before it.
    AppHost host{fake};
};

TEST(ErrorScreenLines, LongLinesWrapAndTabsAlign) {
    const std::string longLine(150, 'x');
    // The tab fills up to the next multiple of 4, putting b in column 4 after three spaces. The
    // carriage return vanishes, the 150 characters split into 64 + 64 + 22, and the doubled
    // newline leaves one empty line.
    ErrorScreen screen("a\tb\r\n" + longLine + "\n\nend");
    EXPECT_EQ(screen.lines(), (std::vector<std::string>{"a   b", std::string(64, 'x'), std::string(64, 'x'),
                                                         std::string(22, 'x'), "", "end"}));
    EXPECT_EQ(screen.firstShown(), 0u);
    EXPECT_EQ(ErrorScreen("").lines(), (std::vector<std::string>{"(the error left no traceback)"}));
}

TEST(ErrorScreenLines, OpensAtTheEndAndScrollsWithinTheText) {
    ErrorScreen screen(Traceback(60));  // 62 lines, 28 shown
    const std::size_t last = 62 - ErrorScreen::kRows;
    EXPECT_EQ(screen.firstShown(), last);
    // Each step starts from where the one before it ended. With last at 62 - 28 = 34 the first row
    // goes 34, 33, 5, then stops at 0 because 5 - 28 would fall below it.
    const struct {
        std::uint8_t key;
        std::size_t first;
    } steps[] = {
        {platform::VK_DOWN, last},      {platform::VK_UP, last - 1},   {platform::VK_PRIOR, last - 1 - 28},
        {platform::VK_PRIOR, 0},        {platform::VK_UP, 0},          {platform::VK_NEXT, 28},
        {platform::VK_DOWN, 29},        {platform::VK_END, last},      {platform::VK_HOME, 0},
        {platform::VK_SPACE, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.key));
        EXPECT_TRUE(screen.handle(Key(step.key)));
        EXPECT_EQ(screen.firstShown(), step.first);
    }
    // handle answers true while the screen should stay open. Releasing Escape does not end it;
    // pressing Escape or closing the window does.
    EXPECT_TRUE(screen.handle({MessageKind::KeyUp, platform::VK_ESCAPE}));
    EXPECT_TRUE(screen.handle({MessageKind::KillFocus}));
    EXPECT_FALSE(screen.handle(Key(platform::VK_ESCAPE)));
    EXPECT_FALSE(screen.handle({MessageKind::Close}));
    // Four lines fit into the 28 rows, so there is nothing to scroll to.
    ErrorScreen shortOne(Traceback(2));
    EXPECT_TRUE(shortOne.handle(Key(platform::VK_DOWN)));
    EXPECT_EQ(shortOne.firstShown(), 0u);
}

TEST_F(ErrorScreenFrames, TheFrameShowsTheTracebackInTheBuiltInFont) {
    ErrorScreen screen("Traceback (most recent call last):\n  File \"Main.py\", line 3, in <module>\n"
                       "ValueError: the pebbles ran out {~}\n");
    screen.draw(host.video);
    host.video.endFrame(0, 0);
    EXPECT_EQ(pixel(0, 0), kBackgroundPixel);
    EXPECT_EQ(pixel(799, 599), kBackgroundPixel);
    EXPECT_EQ(readBack(kLeft, kHeadingTop, 40, kHeadingPixel), "The game's scripts stopped with an error");
    EXPECT_EQ(line(0), "Traceback (most recent call last):");
    EXPECT_EQ(line(1), "  File \"Main.py\", line 3, in <module>");
    EXPECT_EQ(line(2), "ValueError: the pebbles ran out {~}");
    EXPECT_EQ(line(3), "");
}

TEST_F(ErrorScreenFrames, TheWindowsKeysScrollUntilEscape) {
    // Home and the move are already queued when the screen opens, while Escape arrives once the
    // loop waits. Two presents for three messages show that not every message brings a new frame.
    fake.windows.window.queue = {Key(platform::VK_HOME), {MessageKind::Move, 0, false, 40, 30}};
    fake.windows.messagesOnWait = {Key(platform::VK_ESCAPE)};
    ShowErrorScreen(host, Traceback(60));
    EXPECT_EQ(fake.windows.presenter.presents, 2);
    EXPECT_EQ(line(0), "Traceback (most recent call last):");
    EXPECT_EQ(line(27), "  File \"Main.py\", line 27, in f");
    // Moving the window must still update the host's record of its position while the error screen
    // runs the message loop.
    EXPECT_EQ(host.window.originX, 40);
    EXPECT_EQ(host.window.originY, 30);
}

TEST_F(ErrorScreenFrames, ClosingTheWindowEndsItAtTheLastLines) {
    fake.windows.messagesOnWait = {{MessageKind::Close}};
    ShowErrorScreen(host, Traceback(60));
    EXPECT_EQ(fake.windows.presenter.presents, 1);
    // The screen opens with row 34 on top, so its bottom row 27 shows row 34 + 27 = 61, the last
    // of the 62.
    EXPECT_EQ(line(27), "ValueError: frame 60");
}

TEST(ErrorScreenChoice, DevelopmentRunsShowItAndShippedOnesDoNot) {
    const struct {
        const char* what;
        const char* gameFolder;
        const char* variable;
        const char* videoDriver;
        bool wanted;
        bool folderBeside = false;  // a folder Brightmine beside the executable, no archive
    } cases[] = {
        {"a folder beside the executable", nullptr, nullptr, "x11", true, true},
        {"a folder beside the executable, headless", nullptr, nullptr, "dummy", false, true},
        {"a shipped game", nullptr, nullptr, nullptr, false},
        {"a shipped game, asked for", nullptr, "1", nullptr, true},
        {"a game from a folder", "/work/game", nullptr, nullptr, true},
        {"a game from a folder, on x11", "/work/game", nullptr, "x11", true},
        {"a game from a folder, turned off", "/work/game", "0", nullptr, false},
        {"a game from a folder, headless", "/work/game", nullptr, "dummy", false},
        {"a game from a folder, offscreen", "/work/game", nullptr, "offscreen", false},
        {"headless but asked for", "/work/game", "1", "dummy", true},
        {"another value is no answer", nullptr, "yes", nullptr, false},
    };
    // The variable decides first, but only as "1" or "0"; another value counts as unset. After
    // that a game run from a folder gets the screen unless the video driver is "dummy" or
    // "offscreen".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FakePlatform fake;
        fake.addFile("/work/game/strings.bin", {});
        fake.addFile(c.folderBeside ? "/fake/bin/Brightmine/strings.bin" : "/fake/bin/Brightmine.stg", {});
        if (c.gameFolder) fake.environment["BRIGHTMINE_GAME_DIR"] = c.gameFolder;
        if (c.variable) fake.environment[kErrorScreenVariable] = c.variable;
        if (c.videoDriver) fake.environment["SDL_VIDEODRIVER"] = c.videoDriver;
        AppHost host(fake);
        host.storage.mount(fake);
        EXPECT_EQ(ErrorScreenWanted(host), c.wanted);
    }
}

}  // namespace
}  // namespace bm::host
