// XM pattern cells written again before DUMB reads them: empty fields stated as fields, and
// instruments the file does not hold, would otherwise make it read outside its instrument list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/formats/tracker_renderer.h"
#include "sound/formats/xm_pattern_cells.h"
#include "tests/support/xm_fixture.h"

namespace bm::sound {
namespace {

// The fixture's pattern header begins after 60 bytes and a header of 276 bytes, at offset 336.
constexpr std::size_t kPatternAt = 60 + 276;
// The pattern header is 9 bytes long, its last two giving the size of the packed cells.
constexpr std::size_t kPatternDataAt = kPatternAt + 9;

// Cuts out the cells by the little-endian size in the file itself, so a rewrite that changes the
// cells but not their stated size is caught.
std::vector<std::uint8_t> PatternData(const std::vector<std::uint8_t>& xm) {
    const std::size_t bytes = xm[kPatternAt + 7] | (xm[kPatternAt + 8] << 8);
    return {xm.begin() + kPatternDataAt, xm.begin() + kPatternDataAt + bytes};
}

struct CellCase {
    // Also becomes the test's name, so it may hold only letters and digits.
    std::string name;
    std::vector<std::uint8_t> cells;  // one row of the fixture's two channels
    std::vector<std::uint8_t> safe;
};

class SafeCellsTest : public testing::TestWithParam<CellCase> {};

TEST_P(SafeCellsTest, CellsAreRewrittenPackedWithoutFieldsThatWouldMisleadTheReader) {
    const CellCase& c = GetParam();
    const std::vector<std::uint8_t> original = test::XmWithPattern(1, 1, c.cells);
    const std::vector<std::uint8_t> safe = XmWithSafeCells(original.data(), static_cast<std::uint32_t>(original.size()));
    EXPECT_EQ(PatternData(safe), c.safe);
    // What follows the pattern, the instrument and its sample, is carried over unchanged.
    const std::size_t tail = original.size() - kPatternDataAt - c.cells.size();
    // The iterator arithmetic below would step before the start of a shorter result, so this has
    // to stop the test.
    ASSERT_GE(safe.size(), tail);
    EXPECT_TRUE(std::equal(safe.end() - static_cast<std::ptrdiff_t>(tail), safe.end(),
                           original.end() - static_cast<std::ptrdiff_t>(tail)));
    // Compares everything up to the pattern's size field at +7, which may change with the cells.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + kPatternAt + 7, safe.begin()));
}

// In a packed cell the first byte has its high bit set, and bits 0 to 4 say which of note,
// instrument, volume, effect and parameter follow. 0x83 thus announces note and instrument. An
// unpacked empty cell becomes 0x9C with three zeros: the zero note and instrument are dropped, the
// rest is kept. Instrument 2 is not in the file, so it goes and takes note 49 with it, while
// key-off 97 stays. In the last case the data stops after two fields, and just those two are
// stated.
INSTANTIATE_TEST_SUITE_P(
    Cells, SafeCellsTest,
    testing::Values(
        CellCase{"PackedAsTheyAre", {0x83, 49, 1, 0x80}, {0x83, 49, 1, 0x80}},
        CellCase{"UnpackedEmpty", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x9C, 0, 0, 0, 0x9C, 0, 0, 0}},
        CellCase{"UnpackedNote", {49, 1, 0x38, 0x0F, 3, 0, 0, 0, 0, 0}, {0x9F, 49, 1, 0x38, 0x0F, 3, 0x9C, 0, 0, 0}},
        CellCase{"PackedNoteZero", {0x81, 0, 0x80}, {0x80, 0x80}},
        CellCase{"PackedInstrumentZero", {0x83, 49, 0, 0x80}, {0x81, 49, 0x80}},
        CellCase{"InstrumentNotHeldTakesItsNote", {0x83, 49, 2, 0x80}, {0x80, 0x80}},
        CellCase{"InstrumentNotHeldAlone", {0x82, 200, 0x80}, {0x80, 0x80}},
        CellCase{"KeyOffStaysWithoutTheInstrument", {0x83, 97, 2, 0x80}, {0x81, 97, 0x80}},
        CellCase{"EffectsStay", {0x98, 0x0F, 0x00, 0x80}, {0x98, 0x0F, 0x00, 0x80}},
        CellCase{"DataEndsInsideACell", {0x80, 49, 1}, {0x80, 0x83, 49, 1}}),
    [](const testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// All three must come back byte for byte, although the first two hold empty unpacked cells that
// would otherwise be rewritten.
TEST(SafeCells, FilesTheReaderRefusesAreLeftAsTheyAre) {
    std::vector<std::uint8_t> wrongHeader = test::XmWithPattern(1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The low byte of the header size 276 is 0x14; 0x15 makes it 277.
    wrongHeader[60] = 0x15;
    std::vector<std::uint8_t> packedPattern = test::XmWithPattern(1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    packedPattern[kPatternAt + 4] = 1;
    const std::vector<std::uint8_t> whole = test::MinimalXm();
    // Ends long before the pattern at offset 336.
    const std::vector<std::uint8_t> shortFile(whole.begin(), whole.begin() + 100);
    for (const auto& file : {wrongHeader, packedPattern, shortFile}) {
        EXPECT_EQ(XmWithSafeCells(file.data(), static_cast<std::uint32_t>(file.size())), file);
    }
}

std::vector<std::uint8_t> Render(const std::vector<std::uint8_t>& xm, std::uint32_t bytes) {
    ModulePlayer player{};
    player.module = LoadModule(xm.data(), static_cast<std::uint32_t>(xm.size()), true);
    EXPECT_NE(player.module, nullptr);
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded above and leaves here with an empty result.
    if (!player.module) return {};
    player.renderVolume = 1.0f;
    player.renderDelta = 65536.0f / 22050.0f;
    player.loops = 1;
    std::vector<std::uint8_t> out(bytes);
    if (StartRenderer(player, 0) && EnsureRenderBlock(player)) {
        // RefillFromModule gets count as a variable it can change; it must still equal the full
        // buffer afterwards, meaning the song did not run out.
        std::uint32_t count = bytes;
        RefillFromModule(out.data(), count, &player);
        EXPECT_EQ(count, bytes);
    }
    // Taken down in reverse order: the renderer, its block, then the module both were made from.
    EndRenderer(player);
    DestroyRenderBlock(player);
    UnloadModule(player);
    return out;
}

// Saved unpacked, the rows after the note are empty cells too: the note must ring on through
// them as it does when they are saved packed, not be released by each of them.
TEST(SafeCells, UnpackedEmptyRowsSoundAsPackedOnes) {
    std::vector<std::uint8_t> unpacked = {49, 1, 0, 0, 0};
    // 8 rows of 2 channels at 5 bytes a cell: 80 bytes, of which just the first cell is not empty.
    unpacked.resize(8 * 2 * 5, 0);
    std::vector<std::uint8_t> packed = {0x83, 49, 1};
    // The same 16 cells packed: 3 bytes for the note and one 0x80 for each of the other 15.
    packed.resize(packed.size() + 8 * 2 - 1, 0x80);
    // 22050 frames a second at 4 bytes a frame for 2 seconds, 176,400 bytes.
    constexpr std::uint32_t kTwoSeconds = 22050 * 4 * 2;
    const std::vector<std::uint8_t> fromPacked = Render(test::XmWithPattern(1, 8, packed), kTwoSeconds);
    const std::vector<std::uint8_t> fromUnpacked = Render(test::XmWithPattern(1, 8, unpacked), kTwoSeconds);
    ASSERT_EQ(fromPacked.size(), fromUnpacked.size());
    EXPECT_TRUE(fromPacked == fromUnpacked);
    // The last of the two seconds still sounds.
    int loudest = 0;
    // Two silent buffers would also compare equal, so the last 4000 bytes, about 45 ms, are
    // searched for a peak. The cast to 16 bits restores the sign of each little-endian sample.
    for (std::size_t i = fromPacked.size() - 4000; i + 1 < fromPacked.size(); i += 2) {
        loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(fromPacked[i] | (fromPacked[i + 1] << 8))));
    }
    EXPECT_GT(loudest, 1000);
}

}  // namespace
}  // namespace bm::sound
