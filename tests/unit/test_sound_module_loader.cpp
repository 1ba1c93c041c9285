// The module loader's guard: DUMB renders whatever tempo a header gives, and a tempo of 0 in
// its 8-bit copy is a division fault, so such modules must not load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/module_renderer.h"
#include "tests/support/xm_fixture.h"

namespace bm::sound {
namespace {

constexpr std::size_t kXmTempoOffset = 78;  // the header's default BPM, 16 bits

struct TempoCase {
    int tempo;
    bool loads;
};

class ModuleTempoTest : public testing::TestWithParam<TempoCase> {};

TEST_P(ModuleTempoTest, OnlyTemposTheRendererCanDivideByLoad) {
    std::vector<std::uint8_t> xm = test::MinimalXm();
    xm[kXmTempoOffset] = static_cast<std::uint8_t>(GetParam().tempo & 0xFF);
    xm[kXmTempoOffset + 1] = static_cast<std::uint8_t>(GetParam().tempo >> 8);
    ModulePlayer player{};
    player.module = LoadModule(xm.data(), static_cast<std::uint32_t>(xm.size()), true);
    EXPECT_EQ(player.module != nullptr, GetParam().loads);
    if (player.module) {
        // What loads also renders: a block of the square wave.
        player.renderVolume = 1.0f;
        player.renderDelta = 65536.0f / 22050.0f;
        player.loops = 1;
        ASSERT_TRUE(StartRenderer(player, 0));
        ASSERT_TRUE(EnsureRenderBlock(player));
        std::vector<std::uint8_t> out(400);
        std::uint32_t count = static_cast<std::uint32_t>(out.size());
        EXPECT_TRUE(RefillFromModule(out.data(), count, &player));
        EXPECT_EQ(count, out.size());
        EndRenderer(player);
        DestroyRenderBlock(player);
        UnloadModule(player);
    }
}

INSTANTIATE_TEST_SUITE_P(Tempos, ModuleTempoTest,
                         testing::Values(TempoCase{0, false}, TempoCase{256, false}, TempoCase{512, false},
                                         TempoCase{1, true}, TempoCase{125, true}, TempoCase{255, true}),
                         [](const testing::TestParamInfo<TempoCase>& info) {
                             return "Tempo" + std::to_string(info.param.tempo);
                         });

}  // namespace
}  // namespace bm::sound
