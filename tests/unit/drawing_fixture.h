#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/blit_backend.h"
#include "graphics/ddraw_page.h"
#include "core/storage.h"
#include "platform/fake/fake_platform.h"
#include "png_test_support.h"
#include "tests/support/strings_fixture.h"
#include "tools/archive_writer.h"
#include "tools/font_writer.h"
#include "tools/sequence_writer.h"

namespace bm::graphics::test {

// The picture of "Gfx/Grid": 300 x 200, so it spans three tile columns and two rows. Index
// 1 + (x + 3y) % 251 tells neighbours apart in both directions; every 10 x 10 block whose
// (column + row) % 7 is 0 is transparent (index 0).
inline std::uint8_t GridIndex(std::int32_t x, std::int32_t y) {
    if ((x / 10 + y / 10) % 7 == 0) return 0;
    return static_cast<std::uint8_t>(1 + (x + 3 * y) % 251);
}

inline constexpr std::uint32_t kGridWidth = 300;
inline constexpr std::uint32_t kGridHeight = 200;

inline png_color GridColour(int index) {
    return {static_cast<png_byte>(index), static_cast<png_byte>(255 - index), static_cast<png_byte>(index * 37)};
}

inline std::vector<std::uint8_t> GridPng() {
    PngPicture picture;
    picture.width = kGridWidth;
    picture.height = kGridHeight;
    for (std::uint32_t y = 0; y < kGridHeight; ++y)
        for (std::uint32_t x = 0; x < kGridWidth; ++x) picture.values.push_back(GridIndex(x, y));
    for (int i = 0; i < 256; ++i) picture.palette.push_back(GridColour(i));
    picture.alpha = {0};
    return EncodePng(picture);
}

// Frames of the grid: "Box" 16 x 16 placed above its point, "Wide" 30 x 20 across the first
// tile boundary, "Corner" at the page's far corner.
inline std::vector<tools::SequenceFrameSource> GridFrames() {
    return {{"Box", -8, -16, 8, 0, 32, 64}, {"Wide", 0, 0, 30, 20, 120, 100}, {"Corner", -5, -5, 5, 5, 290, 190}};
}

// "Gfx/Font" draws on the grid's picture: 'A' and 'B' are 6 x 8 glyphs, space has no glyph
// but its own advance, 'D' an offset glyph; codes 'A'..'D' only.
inline tools::FontSource GridFont() {
    tools::FontSource font;
    font.first = ' ';
    font.last = 'D';
    font.defaultAdvanceX = 1024;
    font.defaultAdvanceY = 0;
    font.records.resize('D' - ' ' + 1);
    font.records[0] = {0, 0, 0, 0, 1536, 0, 0, 0};
    font.records['A' - ' '] = {6, 8, 0, 0, 7 * 256, 0, 150, 10};
    font.records['B' - ' '] = {6, 8, 256, 0, 7 * 256, 0, 140, 10};
    font.records['D' - ' '] = {4, 4, -512, 512, 5 * 256, 128, 160, 20};
    return font;
}

template <typename Container>
std::basic_string<std::uint8_t> AsByteString(const Container& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The storage of a game holding the grid pages and an open video device on the fake window system.
class DrawingFixture {
public:
    // Without `openDevice`, only the files and the window are made, for a device of the caller's.
    explicit DrawingFixture(int depth = 32, bool openDevice = true) {
        const auto png = AsByteString(GridPng());
        fake.addFile(fake.exeDir + "Brightmine.stg",
                     tools::BuildArchive({{"strings.bin", bm::test::StringsBin({"eng"}, {{"Key", {"a"}}})},
                                          {"Gfx/Grid.png", png},
                                          {"Gfx/Grid.seq", AsByteString(tools::BuildSequence(GridFrames()))},
                                          {"Gfx/Font.png", png},
                                          {"Gfx/Font.fnt", AsByteString(tools::BuildFont(GridFont()))},
                                          {"Gfx/Plain.png", png}}));
        mounted = storage.mount(fake);
        window = fake.windows.createWindow(true);
        if (!openDevice) return;
        VideoOpenRequest request;
        request.windows = &fake.windows;
        request.window = window.get();
        request.depth = depth;
        request.fullScreen = true;
        opened = device.open(request);
    }
    ~DrawingFixture() {
        device.close();
        storage.unmount();
    }

    std::unique_ptr<DDrawPage> page(const char* name) { return DDrawPage::Make(storage, name, device); }
    const BlitBackend& backend() { return dynamic_cast<const BlitBackend&>(device.backend()); }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) {
        const int bytes = device.depth() / 8;
        return LoadPixel(backend().backBuffer() + y * backend().backBufferPitch() + x * bytes, bytes);
    }
    // What a page pixel of the grid becomes on the screen at 32 bits, where nothing dithers.
    std::uint32_t gridPixel(const DDrawPage& grid, std::int32_t x, std::int32_t y) {
        return grid.convertedPalette()[GridIndex(x, y)];
    }

    platform::FakePlatform fake;
    core::Storage storage;
    std::unique_ptr<platform::GameWindow> window;
    VideoDevice device;
    bool mounted = false;
    bool opened = false;
};

}  // namespace bm::graphics::test
