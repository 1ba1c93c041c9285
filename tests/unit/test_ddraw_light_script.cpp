/*
 * Drives the lights of DDraw from Python and checks the quads that Render asks for, along with the
 * argument errors of the light calls. The fixture installs a recording renderer, reopens the
 * device with 3D allowed and switches the lighting flag on. A drawing test passes statements to
 * rendered, which makes a new light object, runs them, renders and ends the frame, and returns the
 * recorded quads; cells turns these into cells of 8 x 8 pixels to compare with square. Without
 * both the flag and the 3D backend no light is present.
 */
#include <gtest/gtest.h>

#include <set>

#include "ddraw_script_fixture.h"
#include "core/settings_layout.h"
#include "recording_quad_renderer.h"

namespace bm::graphics::test {
namespace {

// The DDraw module with the device reopened on the accelerated backend over a recording
// renderer, so that what Render asks for can be read back as quads.
class DDrawLightScript : public DDrawScriptTest {
protected:
    void SetUp() override {
        DDrawScriptTest::SetUp();
        // Set before reopen, because the device takes its renderer when it is opened. Renderers
        // made later write to the same record.
        files.fake.windows.quadRenderers = [this] { return std::make_unique<RecordingQuadRenderer>(record); };
        reopen(true);
        setLighting(true);
    }

    // Opens the device again on the same window, so a test can change the backend halfway through.
    void reopen(bool allow3D) {
        VideoOpenRequest request;
        request.windows = &files.fake.windows;
        request.window = files.window.get();
        request.depth = 32;
        request.fullScreen = true;
        request.allow3D = allow3D;
        ASSERT_TRUE(host->video.open(request));
    }
    void setLighting(bool on) {
        // A reference into the settings bytes that the module reads, so a change takes effect
        // without reopening the device. The other bits of the byte are kept.
        std::uint8_t& flags = host->settings.graphics[core::kGraphicsFlagsOffset];
        flags = on ? flags | core::kGraphicsFlagLighting : flags & ~core::kGraphicsFlagLighting;
    }
    // Runs the statements (with `light` made by LightMake), renders and presents one frame.
    std::vector<QuadRecording::Draw> rendered(const std::string& statements) {
        // Quads left from an earlier call in the same test would otherwise be counted again.
        record.draws.clear();
        EXPECT_EQ(script.exec("light = DDraw.LightMake()\n" + statements + "\nlight.Render()\n"), "None");
        host->video.endFrame(0, 0);
        return record.draws;
    }
    // The cells (left / 8, top / 8) drawn by additive quads.
    static std::set<std::pair<int, int>> cells(const std::vector<QuadRecording::Draw>& draws) {
        std::set<std::pair<int, int>> seen;
        for (const auto& draw : draws) {
            EXPECT_EQ(draw.mode, platform::QuadMode::AdditiveShaded);
            // Quads are four vertices long and begin with their top-left corner. That corner lies
            // half a pixel before the cell: 79.5 + 0.5 = 80, and 80 / 8 = 10.
            for (std::size_t k = 0; k < draw.vertices.size(); k += 4)
                seen.emplace(static_cast<int>(draw.vertices[k].x + 0.5f) / 8, static_cast<int>(draw.vertices[k].y + 0.5f) / 8);
        }
        return seen;
    }
    // Both ends belong to the square: from 10 to 15 gives 6 x 6 = 36 cells.
    static std::set<std::pair<int, int>> square(int from, int to) {
        std::set<std::pair<int, int>> all;
        for (int v = from; v <= to; ++v)
            for (int u = from; u <= to; ++u) all.emplace(u, v);
        return all;
    }

    QuadRecording record;
};

TEST_F(DDrawLightScript, LightIsPresentFollowsTheSettingAndTheBackend) {
    struct Case {
        bool lighting;
        bool allow3D;
        const char* present;
    };
    // The four combinations show that neither the setting nor the backend is enough alone.
    for (const Case& c : {Case{true, true, "True"}, Case{false, true, "False"}, Case{true, false, "False"},
                          Case{false, false, "False"}}) {
        SCOPED_TRACE(std::to_string(c.lighting) + " " + std::to_string(c.allow3D));
        setLighting(c.lighting);
        reopen(c.allow3D);
        EXPECT_EQ(script.eval("DDraw.LightIsPresent()"), c.present);
    }
}

TEST_F(DDrawLightScript, RenderDrawsTheDirtyCellsWithTheirCornerColours) {
    // Start and end colour are equal and the light is 1 ms old out of 1000, so the colours read
    // back do not depend on fading.
    const auto draws = rendered("light.AddTime(1000, DDraw.RGBA(255, 0, 0, 255), DDraw.RGBA(255, 0, 0, 255), 16, 16, "
                                "100.0, 100.0)\nlight.Cycle(1)");
    EXPECT_EQ(cells(draws), square(10, 15));
    // Cells are drawn row by row, each as one quad: the walk keeps them in one run.
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0].vertices;
    // Cell (10, 10), the first: only its bottom-right corner (11, 11) is lit.
    EXPECT_EQ(v[0].x, 79.5f);
    EXPECT_EQ(v[0].y, 79.5f);
    EXPECT_EQ(v[2].x, 87.5f);
    // v[2] is the corner opposite v[0]. The other three corners are black and add nothing, so the
    // light fades out across the cell.
    EXPECT_EQ((std::vector<std::uint32_t>{v[0].colour, v[1].colour, v[2].colour, v[3].colour}),
              (std::vector<std::uint32_t>{0, 0, 0xFF0000, 0}));
}

TEST_F(DDrawLightScript, NothingIsDrawnWithoutLightsOrWithoutLighting) {
    EXPECT_TRUE(rendered("").empty());
    // The colour -1 has all bits set. FlushAll removes the light although 999 ms of its life
    // remain.
    EXPECT_TRUE(rendered("light.AddTime(1000, -1, -1, 16, 16, 100.0, 100.0)\nlight.Cycle(1)\nlight.FlushAll()").empty());
    setLighting(false);
    // Here the light is still alive; switching the setting off is what keeps Render from drawing.
    EXPECT_TRUE(rendered("light.AddTime(1000, -1, -1, 16, 16, 100.0, 100.0)\nlight.Cycle(1)").empty());
}

TEST_F(DDrawLightScript, TimesAreSixteenBitsAndSizesAreHalved) {
    struct Case {
        const char* name;
        const char* statements;
        std::set<std::pair<int, int>> cells;
    };
    // Each case checks a conversion by its effect on the cells drawn. A light of size 16 at (100,
    // 100) covers cells 10 to 15 both ways, and an empty set means it is out or gone.
    const std::vector<Case> cases = {
        // 70000 ms keeps 70000 - 65536 = 4464 ms.
        {"duration wraps: alive just before", "light.AddTime(70000, -1, -1, 16, 16, 100.0, 100.0)\nlight.Cycle(4463)",
         square(10, 15)},
        {"duration wraps: gone at its end", "light.AddTime(70000, -1, -1, 16, 16, 100.0, 100.0)\nlight.Cycle(4464)", {}},
        // 17 and 16 both give a half size of 8.
        {"odd sizes lose their low bit", "light.AddTime(1000, -1, -1, 17, 17, 100.0, 100.0)\nlight.Cycle(1)",
         square(10, 15)},
        // Moving at 0.1 pixels a millisecond for 80 ms: 8 pixels, one cell to the right and down.
        {"velocity in pixels per millisecond",
         "light.AddTime(1000, -1, -1, 16, 16, 100.0, 100.0, 0.1, 0.1)\nlight.Cycle(80)", square(11, 16)},
        // A blinking light's first on phase lasts an off time: on after 50 of 100 ms, off after 150.
        {"blinking: first on phase", "light.AddFTime(60000, -1, -1, 16, 16, 100, 300, 100.0, 100.0)\nlight.Cycle(50)",
         square(10, 15)},
        {"blinking: then off",
         "light.AddFTime(60000, -1, -1, 16, 16, 100, 300, 100.0, 100.0)\nlight.Cycle(50)\nlight.Cycle(50)\n"
         "light.Cycle(50)",
         {}},
        // The blink times are signed shorts kept as 16 bits: -65436 cannot be given, -1 is 65535 ms.
        {"blinking: a negative off time is a long one",
         "light.AddFTime(60000, -1, -1, 16, 16, -1, 300, 100.0, 100.0)\nlight.Cycle(30000)", square(10, 15)},
    };
    // rendered makes a new light object each time, so no light of one case is left in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cells(rendered(c.statements)), c.cells);
    }
}

TEST_F(DDrawLightScript, ArgumentErrorsNameTheFormat) {
    ASSERT_EQ(script.exec("light = DDraw.LightMake()"), "None");
    struct Case {
        const char* call;
        const char* error;
    };
    // The call is written with a comma after the function because it is pasted into err(...),
    // which gets the function and its arguments separately. Sizes must fit 0 to 255 and blink
    // times a signed short, so 40000 is refused as more than 32767. The duration is read as a
    // wider integer: 70000 passes and wraps later, while 2 ** 32 is refused here. Errors of
    // AddFTime carry the name "light add time()" too.
    const std::vector<Case> cases = {
        {"light.AddTime, 1000, -1, -1, 256, 16, 1.0, 1.0", "OverflowError: light add time() argument 4: unsigned byte integer is greater than maximum"},
        {"light.AddTime, 1000, -1, -1, -1, 16, 1.0, 1.0", "OverflowError: light add time() argument 4: unsigned byte integer is less than minimum"},
        {"light.AddTime, 1000, -1, -1, 16, 16, 1.0",
         "TypeError: light add time() takes at least 7 arguments (6 given)"},
        {"light.AddTime, 1000, -1, -1, 16, 16, 'x', 1.0",
         "TypeError: light add time() argument 6 must be float, not str"},
        {"light.AddTime, 2 ** 32, -1, -1, 16, 16, 1.0, 1.0",
         "OverflowError: light add time() argument 1: integer is greater than maximum"},
        {"light.AddFTime, 1000, -1, -1, 16, 16, 40000, 1, 1.0, 1.0",
         "OverflowError: light add time() argument 6: signed short integer is greater than maximum"},
        {"light.AddFTime, 1000, -1, -1, 16, 16, 1, 1, 1.0",
         "TypeError: light add time() takes at least 9 arguments (8 given)"},
        {"light.Cycle, 'x'", "TypeError: light cycle() argument 1 must be int, not str"},
        {"light.Cycle", "TypeError: light cycle() takes exactly 1 argument (0 given)"},
        {"light.Render, 1", "TypeError: DDrawLight.Render() takes no arguments (1 given)"},
        {"light.FlushAll, 1", "TypeError: DDrawLight.FlushAll() takes no arguments (1 given)"},
        {"DDraw.LightMake, 1", "TypeError: DDraw.LightMake() takes no arguments (1 given)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // eval gives the printed form of the string, hence the quotes around the expected text.
        EXPECT_EQ(script.eval(std::string("err(") + c.call + ")"), std::string("'") + c.error + "'");
    }
    // AddTime is called with its 7 required arguments, AddFTime with 13, of which the last 4 are
    // optional.
    EXPECT_EQ(script.eval("[light.AddTime(1, 0, 0, 1, 1, 0.0, 0.0), light.AddFTime(1, 0, 0, 1, 1, 1, 1, 0.0, 0.0, "
                          "0.0, 0.0, 0.0, 0.0), light.Cycle(1), light.FlushAll(), light.Render()]"),
              "[None, None, None, None, None]");
}

}  // namespace
}  // namespace bm::graphics::test
