/*
 * Draws through the DDraw and GameBase script modules and checks single screen pixels against the
 * page pixels they should come from. The fixture's SetUp makes the shared pages and frames and
 * fills the screen with a known colour; each test then runs drawing statements and probes just
 * inside and just outside the expected edges. The particle tests further down build on the same
 * fixture: they advance a system with Cycle, then clear the screen and render it, so a pixel shows
 * the state after the last cycle. Rectangles are half-open throughout, with the right and bottom
 * edges left out.
 */
#include "ddraw_script_fixture.h"

namespace bm::graphics {
namespace {

// Runs before every test. The names grid, font, box and wide stay in the script namespace, and the
// tests below use them without defining them.
constexpr const char* kSetUp =
    "grid = DDraw.PageMake('Gfx/Grid')\n"
    "font = DDraw.PageMake('Gfx/Font')\n"
    "box = grid.AnimIndGet('Box')\n"
    "wide = grid.AnimIndGet('Wide')\n"
    "DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(1, 2, 3, 0))\n";

// The colour RGBA(1, 2, 3, 0) of the fill in kSetUp. The tests that clear the screen again repeat
// that fill, so all of them have to change together.
constexpr std::uint32_t kBackground = 0x010203;

class DDrawDrawingTest : public test::DDrawScriptTest {
protected:
    void SetUp() override {
        test::DDrawScriptTest::SetUp();
        ASSERT_EQ(script.exec(kSetUp), "None");
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the pixel checks
    // after a failed script still run and may fail as well.
    void run(const char* statements) { ASSERT_EQ(script.exec(statements), "None"); }
    // The screen pixel shows page pixel (px, py) of the grid.
    void expectGrid(std::int32_t x, std::int32_t y, std::int32_t px, std::int32_t py) {
        EXPECT_EQ(pixel(x, y), gridPixel("grid", px, py)) << "at (" << x << ", " << y << ")";
    }
    void expectBackground(std::int32_t x, std::int32_t y) {
        EXPECT_EQ(pixel(x, y), kBackground) << "at (" << x << ", " << y << ")";
    }
};

TEST_F(DDrawDrawingTest, RectOutClipsTheLeftAndMovesTheSource) {
    // Ten columns fall off the left edge, so the source moves from 100 to 110 and screen column 0
    // shows page column 110. The right edge 40 is exclusive: column 39 shows 149.
    run("grid.RectOut(-10, 5, 40, 25, 100, 100, 0)");
    expectGrid(0, 5, 110, 100);
    expectGrid(39, 24, 149, 119);
    expectBackground(40, 5);
    // The last four arguments are the clip rectangle. It cuts 10 columns and 20 rows from the
    // start, so (210, 220) shows page pixel (10, 20).
    run("grid.RectOut(200, 200, 260, 260, 0, 0, 0, 210, 220, 250, 240)");
    expectBackground(209, 225);
    expectGrid(210, 220, 10, 20);
    expectGrid(249, 239, 49, 39);
    expectBackground(250, 230);
    expectBackground(230, 240);
}

TEST_F(DDrawDrawingTest, FillRectOnlyInsideItsClip) {
    // The first rectangle lies wholly outside its clip and draws nothing, the second keeps only
    // the columns from 55 on, and the third is cut at the edge of the 800 x 600 screen. The fourth
    // RGBA value, 7 in the second fill, does not show in the pixel.
    run("DDraw.FillRect(10, 10, 20, 20, DDraw.RGBA(255, 0, 0, 0), 30, 30, 40, 40)\n"
        "DDraw.FillRect(50, 50, 60, 60, DDraw.RGBA(0, 255, 0, 7), 55, 0, 800, 600)\n"
        "DDraw.FillRectFast(790, 590, 900, 700, DDraw.RGBA(0, 0, 255, 0))");
    expectBackground(15, 15);
    expectBackground(54, 55);
    EXPECT_EQ(pixel(55, 55), 0x00FF00u);
    EXPECT_EQ(pixel(799, 599), 0x0000FFu);
}

TEST_F(DDrawDrawingTest, AnimOutPlacesTheFrameAndFastSkipsEmptyEntries) {
    // Box is 16 x 16 and hangs from its point, 8 to the left and 16 up: at (100, 50) it covers
    // (92, 34) to (107, 49). The indices -1 and 65535 stand for empty entries and draw nothing.
    // The clip at 396 leaves the columns 392 to 395 of the last box.
    run("grid.AnimOut(box, 100, 50, 0)\n"
        "grid.AnimOutFast(-1, 300, 300, 0)\n"
        "grid.AnimOutFast(65535, 300, 300, 0)\n"
        "grid.AnimOut(box, 400, 400, 0, 0, 0, 396, 600)");
    expectGrid(92, 34, 32, 64);
    expectGrid(107, 49, 47, 79);
    expectBackground(108, 49);
    expectBackground(300, 290);
    expectGrid(395, 390, 35, 70);
    expectBackground(396, 390);
}

TEST_F(DDrawDrawingTest, AnimListsDrawEveryEntryInOrderAndStopAtABadItem) {
    // The Ex form takes a point per entry and adds the common offset (100, 0), so the box at (0,
    // 300) is drawn at (100, 300). The third tuple lacks its y: the call raises, but the two
    // entries before it are already on the screen.
    run("a = grid.AnimMake(['Wide', 'Box'])\n"
        "grid.AnimListOut(a, 100, 100, 0)\n"
        "e = err(grid.AnimListOutEx, [(box, 0, 300), (wide, 200, 300), (box, 10)], 100, 0, 0)\n");
    expectGrid(92, 84, 32, 64);    // the box over the wide frame
    expectGrid(120, 110, 140, 110);  // the wide frame where the box is not
    expectGrid(92, 284, 32, 64);
    expectGrid(300, 300, 120, 100);
    EXPECT_EQ(script.eval("e"), "'TypeError: anim list - get item() takes exactly 3 arguments (2 given)'");
}

TEST_F(DDrawDrawingTest, TextStopsAtAZeroByteAndAlignsByTheRecordAdvances) {
    // The doubled backslash leaves the escape to Python, which turns it into a zero byte; the D
    // behind it must not appear.
    run("font.TextOutLeft('AB\\0D', 100, 100, 0)");
    // 'A' from page (150, 10) at (100, 92); 'B' one pixel right of its pen at 107.
    expectGrid(100, 92, 150, 10);
    // The last row of 'B', which is 6 pixels wide and covers 108 to 113.
    expectGrid(108, 99, 140, 17);
    expectBackground(114, 99);
    // The pen after two characters is at 4 + 7 = 11. The centred text starts at 400 - 6 = 394, so
    // its 'A' lands at 394 + 4 = 398, while the right-aligned 'A' starts at 400 - 7 = 393.
    run("DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(1, 2, 3, 0))\n"
        "w = font.TextPosGet(' A', 0, 0, 2)\n"
        "font.TextOutCenter(' A', 400, 300, 0)\n"
        "font.TextOutRight('A', 400, 200, 0)");
    // Width counts the space's own 6 pixels: 13 / 2 = 6; drawing moves the pen by the default 4.
    EXPECT_EQ(script.eval("w"), "(11, 0)");
    expectBackground(397, 295);
    expectGrid(398, 292, 150, 10);
    expectGrid(393, 192, 150, 10);
    expectBackground(392, 192);
}

TEST_F(DDrawDrawingTest, TextClippedThroughAGlyphShowsItsInnerPart) {
    // Unclipped, the 'A' covers (100, 92) to (105, 99). The clip leaves the columns from 103 and
    // the rows up to 95, and the source moves along: column 103 shows page column 153.
    run("font.TextOutLeft('A', 100, 100, 0, 103, 0, 800, 96)");
    expectBackground(102, 93);
    expectGrid(103, 92, 153, 10);
    expectGrid(105, 95, 155, 13);
    expectBackground(105, 96);
}

TEST_F(DDrawDrawingTest, ObjectsDrawTruncatedAndClipped) {
    // Without AInds the object draws a plain 32 x 32 rectangle of its page, starting at ulInX. The
    // position is cut to whole pixels: 20 + 1.9 = 21.9 gives row 21.
    run("o = GameBase.ObjBaseType()\n"
        "o.APage = grid\n"
        "o.lORight = 32\n"
        "o.lOBottom = 32\n"
        "o.ulInX = 20\n"
        "o.fX = 0.5\n"
        "o.fY = 1.9\n"
        "o.ObjRender(10, 20)\n");
    expectBackground(9, 21);
    expectGrid(10, 21, 20, 0);
    expectBackground(10, 20);
    // The sum is truncated, not fX alone: 10 - 0.5 = 9.5 gives column 9, where truncating -0.5
    // first would give 10. In the last render the clip at (100, 100) cuts 10 columns and 5 rows,
    // so the source starts at (30, 5).
    run("DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(1, 2, 3, 0))\n"
        "o.fX = -0.5\n"
        "o.fY = 0\n"
        "o.ObjRender(10, 20)\n"
        "o.fX = 90\n"
        "o.fY = 95\n"
        "o.ObjRender(0, 0, 100, 100, 200, 200)\n");
    expectGrid(9, 20, 20, 0);
    expectBackground(99, 110);
    expectGrid(100, 100, 30, 5);
}

TEST_F(DDrawDrawingTest, ObjectsAnimateTheirFrameAndDrawTheOverlayOnTop) {
    // fAInd 1.7 truncates to entry 1, the Box. The overlay comes from OPage and ulOInd and is
    // drawn at the same point.
    run("o = GameBase.ObjBaseType()\n"
        "o.APage = grid\n"
        "o.AInds = grid.AnimMake(['Wide', 'Box'])\n"
        "o.fAInd = 1.7\n"
        "o.OPage = grid\n"
        "o.ulOInd = wide\n"
        "o.ObjRender(100, 100)\n"
        "p = GameBase.ObjBaseType()\n"
        "p.APage = grid\n"
        "p.AInds = grid.AnimMake(['Wide', 'Box'])\n"
        "p.fAInd = -0.5\n"
        "p.ObjRender(300, 300)\n"
        "p.fAInd = -1.5\n"
        "p.ObjRender(500, 300)\n");
    expectGrid(100, 100, 120, 100);  // the overlay covers the box where they meet
    expectGrid(92, 84, 32, 64);
    expectGrid(300, 300, 120, 100);  // index 0 while fAInd lies in (-1, 1)
    expectGrid(492, 284, 32, 64);    // -1 as unsigned wraps to the last entry
}

TEST_F(DDrawDrawingTest, ListsDrawFromTheFrontUpToTheirCount) {
    // The final argument is the number of objects to draw. With 2, the objects added first, at 50
    // and 150, appear and the third does not; -1 draws them all, so the fifth shows at 50 + 400 =
    // 450.
    run("l = GameBase.ObjListType()\n"
        "for i in range(5):\n"
        "    o = GameBase.ObjBaseType()\n"
        "    o.APage = grid\n"
        "    o.AInds = grid.AnimMake(['Box'])\n"
        "    o.fX = 100 * i\n"
        "    l.ObjAdd(o)\n"
        "l.ListRender(50, 100, 0, 0, 800, 600, 2)\n");
    expectGrid(50, 99, 40, 79);
    expectGrid(150, 99, 40, 79);
    expectBackground(250, 99);
    run("l.ListRender(50, 300, 0, 0, 800, 600, -1)");
    expectGrid(450, 299, 40, 79);
}

TEST_F(DDrawDrawingTest, CoinFieldsDrawColumnsWithTheirShifts) {
    // Shifts are cut toward zero, so 2.9 moves a column by 2 and -2.9 by -2. A shift of the wrong
    // type is found only when its column is reached, after the columns before it are drawn; a list
    // of the wrong length is refused.
    run("f = GameBase.CoinFieldType(3)\n"
        "for x in range(3):\n"
        "    o = GameBase.ObjBaseType()\n"
        "    o.APage = grid\n"
        "    o.AInds = grid.AnimMake(['Box'])\n"
        "    f.ObjSet(x, 1, o)\n"
        "f.CoinRender(100, 100, 50, 20, [2.9, -2.9, True])\n"
        "bad = err(f.CoinRender, 0, 300, 50, 20, [0, 'x', 0])\n"
        "size = err(f.CoinRender, 0, 0, 50, 20, [0, 0])\n");
    expectGrid(92, 106, 32, 64);   // column 0: 100 + 20 + 2 - 16
    expectGrid(142, 102, 32, 64);  // column 1: shift -2
    expectGrid(192, 105, 32, 64);  // column 2: True is 1
    expectGrid(0, 304, 40, 64);    // column 0 drawn before the bad shift
    expectBackground(50, 310);
    EXPECT_EQ(script.eval("(bad, size)"),
              "('ValueError: vert shift should be int or float type', 'ValueError: not valid vshift list size')");
}

// The types of a module that is gone must not stay in the lists: another type made later at the
// same address would pass for a page.
TEST_F(DDrawDrawingTest, AModuleGoneTakesItsTypesOutOfTheLists) {
    // The fixture's own module already has types in these lists, so the test compares with the
    // sizes found here instead of fixed numbers.
    const std::size_t pageTypes = LiveDDrawTypes().pageTypes.size();
    const std::size_t animTypes = LiveDDrawTypes().animTypes.size();
    PyObject* module = CreateDDrawModule(host->video, host->storage, host->settings.graphics);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LiveDDrawTypes().pageTypes.size(), pageTypes + 1);
    EXPECT_EQ(LiveDDrawTypes().animTypes.size(), animTypes + 1);
    Py_DECREF(module);
    // Types created at run time sit in reference cycles, for one through their own method
    // resolution order, so dropping the module's last reference does not free them until the
    // collector runs.
    PyGC_Collect();
    EXPECT_EQ(LiveDDrawTypes().pageTypes.size(), pageTypes);
    EXPECT_EQ(LiveDDrawTypes().animTypes.size(), animTypes);
}

// A second DDraw module beside the first, as "OtherDDraw", with a page of its own, "other".
class TwoDDrawModulesTest : public DDrawDrawingTest {
protected:
    void SetUp() override {
        DDrawDrawingTest::SetUp();
        // The module has to be registered before the import below can find it.
        registerModule("OtherDDraw", CreateDDrawModule(host->video, host->storage, host->settings.graphics));
        run("import OtherDDraw\nother = OtherDDraw.PageMake('Gfx/Grid')\n");
    }
};

// A page or anim is known by the module that made it, whichever module's objects hold it; an
// object of another module's type is neither.
TEST_F(TwoDDrawModulesTest, ObjectsDrawPagesAndAnimsOfEitherModule) {
    // fAInd is set to the last entry, so each draw that works shows the Box. The first two calls
    // mix a page of one module with an anim of the other; the third passes a game object as the
    // page and must draw nothing, without an error.
    run("def draw(page, anim, x):\n"
        "    o = GameBase.ObjBaseType()\n"
        "    o.APage, o.AInds, o.fAInd = page, anim, len(anim) - 1\n"
        "    o.ObjRender(x, 100)\n"
        "draw(grid, other.AnimMake(['Wide', 'Box']), 100)\n"
        "draw(other, grid.AnimMake(['Box']), 300)\n"
        "draw(GameBase.ObjBaseType(), grid.AnimMake(['Box']), 500)\n");
    expectGrid(92, 84, 32, 64);
    expectGrid(292, 84, 32, 64);
    expectBackground(492, 84);
    expectBackground(500, 100);
}

}  // namespace
}  // namespace bm::graphics

namespace bm::graphics {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;

class ParticleTest : public DDrawDrawingTest {
protected:
    // Renders the system `s` on a cleared screen.
    void render() { run("DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(1, 2, 3, 0))\ns.Render()"); }
};

TEST_F(ParticleTest, OverCapacityTheOldestNonTextGoes) {
    // The last argument of PartsType is the capacity. With 2, the fourth rectangle pushes out the
    // first, and the three later ones stay.
    run("s = DDraw.PartsType(0, 0, 800, 600, 2)\n"
        "for i in range(4):\n"
        "    s.AddFRect(4, 4, DDraw.RGBA(255, 0, 0, 0), 100 + 100 * i, 100)\n");
    render();
    EXPECT_EQ(pixel(100, 100), kBackground);
    for (const int x : {200, 300, 400}) EXPECT_EQ(pixel(x, 100), kRed) << x;
    // With capacity 0, only texts are there when the rectangle is added. Texts are never the ones
    // to go, so nothing is removed and all three are drawn.
    run("t = DDraw.PartsType(0, 0, 800, 600, 0)\n"
        "t.AddText(font, 'A', 100, 300)\n"
        "t.AddText(font, 'A', 200, 300)\n"
        "t.AddFRect(4, 4, DDraw.RGBA(255, 0, 0, 0), 300, 300)\n"
        "s = t\n");
    render();
    // Texts are centred on their point: 'A' spans 6 x 8 around it.
    expectGrid(97, 296, 150, 10);
    expectGrid(197, 296, 150, 10);
    EXPECT_EQ(pixel(300, 300), kRed);
}

TEST_F(ParticleTest, BoundsKillOnlyParticlesMovingFurtherOut) {
    // Both start at x 50, left of the bound at 100. Speed 1.0 carries the first back toward the
    // bounds, so it lives and stands at 51 after one unit; the second has speed 0 and is removed.
    run("s = DDraw.PartsType(100, 0, 800, 600)\n"
        "s.AddFRect(2, 2, DDraw.RGBA(255, 0, 0, 0), 50, 100, 1.0)\n"
        "s.AddFRect(2, 2, DDraw.RGBA(255, 0, 0, 0), 50, 200, 0.0)\n"
        "s.Cycle(1)\n");
    render();
    EXPECT_EQ(pixel(51, 100), kRed);
    EXPECT_EQ(pixel(50, 200), kBackground);
}

TEST_F(ParticleTest, SequencesAdvanceOneFrameWhenTheCountdownRunsShort) {
    // Frames Wide, Box, Wide at 50 units each; Wide covers (x, y) itself, Box does not.
    run("a = grid.AnimMake(['Wide', 'Box', 'Wide'])\n"
        "s = DDraw.PartsType(0, 0, 800, 600)\n"
        "s.AddSeq(grid, a, 50, 100, 100)\n"
        "s.AddAnim(grid, a, 50, 300, 100)\n"
        "for i in range(8):\n"
        "    s.Cycle(20)\n");
    // Positions advance on cycles 3 and 6; on cycle 9 the sequence ends and the animation wraps.
    render();
    expectGrid(100, 100, 120, 100);
    expectGrid(300, 100, 120, 100);
    // The ninth cycle: the one-shot sequence is gone, and the animation is back at its first
    // entry, Wide.
    run("s.Cycle(20)");
    render();
    EXPECT_EQ(pixel(100, 100), kBackground);
    expectGrid(300, 100, 120, 100);
    // One cycle after the wrap the animation already shows Box, so the wrapped frame does not get
    // the three cycles that the frames before it had.
    run("s.Cycle(20)");
    render();
    expectGrid(292, 84, 32, 64);
}

TEST_F(ParticleTest, FadingRectanglesTakeTheirColourFromTheElapsedTime) {
    // The colour runs from black to red over a life of 100 units, and the image lives as long.
    // After 50 units red is 255 * 50 / 100 = 127, or 0x7F; when the elapsed time reaches 100, both
    // particles are gone.
    run("s = DDraw.PartsType(0, 0, 800, 600)\n"
        "s.AddFRectTime(4, 4, DDraw.RGBA(0, 0, 0, 0), DDraw.RGBA(255, 0, 0, 0), 100, 100, 100)\n"
        "s.AddImg(grid, box, 300, 300, 0, 0, 0, 0, 100)\n"
        "s.Cycle(50)\n");
    render();
    EXPECT_EQ(pixel(100, 100), 0x7F0000u);
    expectGrid(292, 284, 32, 64);
    run("s.Cycle(49)");
    render();
    EXPECT_EQ(pixel(100, 100), 0xFC0000u);  // 255 * 99 / 100
    expectGrid(292, 284, 32, 64);           // 1 unit of life left
    run("s.Cycle(1)");
    render();
    EXPECT_EQ(pixel(100, 100), kBackground);
    EXPECT_EQ(pixel(292, 284), kBackground);
}

TEST_F(ParticleTest, AirMotionPushesOnlyInsideItsHalfOpenRectangle) {
    // The last AddFRect argument scales the push. The first rectangle stands on the left edge,
    // which counts as inside, and moves from 100 to 110; the second stands on the right edge 150,
    // which does not; the third is inside, but its factor 0 keeps it in place.
    run("s = DDraw.PartsType(0, 0, 800, 600)\n"
        "s.AddFRect(2, 2, DDraw.RGBA(255, 0, 0, 0), 100, 100, 0, 0, 0, 0, 1.0)\n"
        "s.AddFRect(2, 2, DDraw.RGBA(255, 0, 0, 0), 150, 100, 0, 0, 0, 0, 1.0)\n"
        "s.AddFRect(2, 2, DDraw.RGBA(255, 0, 0, 0), 120, 200, 0, 0, 0, 0, 0.0)\n"
        "s.AirMotion(100, 0, 150, 600, 10.0, 0.0)\n"
        "s.Cycle(1)\n");
    render();
    EXPECT_EQ(pixel(110, 100), kRed);
    EXPECT_EQ(pixel(100, 100), kBackground);
    EXPECT_EQ(pixel(150, 100), kRed);
    EXPECT_EQ(pixel(120, 200), kRed);
}

TEST_F(ParticleTest, LongTextsKeepTheirFirstTwentyBytes) {
    // Thirty characters, of which the twentieth is the first 'B'. If one more were kept, a second
    // 'B' would start at 471 before centring shifted the text, so the cut has to fall between the
    // two.
    run("s = DDraw.PartsType(0, 0, 800, 600)\n"
        "s.AddText(font, 'A' * 19 + 'BB' + 'A' * 9, 400, 300)\n");
    render();
    // Twenty glyphs 7 apart centred on 400 (bounds 0..140): the last, a 'B', starts at 330 + 133 + 1.
    expectGrid(464, 296, 140, 10);
    expectBackground(471, 296);
    EXPECT_EQ(script.eval("font.TextOutRectGet('A' * 19 + 'B')"), "(0, -8, 140, 0)");
}

}  // namespace
}  // namespace bm::graphics
