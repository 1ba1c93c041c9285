/*
 * Takes an image and its resource bytes through encoding, archive, mount and page creation, then
 * compares the resulting page with the source image. The loader prepares files, window and device
 * in that order and gives null when mounting or opening fails. ExpectPageMatches reports
 * differences as gtest failures, so the page must be checked for null before it is passed on.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/ddraw_page.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/strings_fixture.h"
#include "tools/archive_writer.h"
#include "tools/page_images.h"
#include "tools/png_page_writer.h"

namespace bm::tools::test {

// Loads what a page tool wrote the way the game does: both files packed as "Gfx/Page.png" and
// "Gfx/Page.<resourceExtension>" into the product archive, then DDrawPage::Make on an open
// blit-backend device.
class ToolPageLoader {
public:
    std::unique_ptr<graphics::DDrawPage> load(const IndexedImage& image, const std::string& resourceExtension,
                                              const std::vector<std::uint8_t>& resource) {
        using Bytes = std::basic_string<std::uint8_t>;
        const std::vector<std::uint8_t> png = EncodePalettePng(image);
        fake_.addFile(fake_.exeDir + "Brightmine.stg",
                      BuildArchive({{"strings.bin", bm::test::StringsBin({"eng"}, {{"Key", {"a"}}})},
                                    {"Gfx/Page.png", Bytes(png.begin(), png.end())},
                                    {"Gfx/Page." + resourceExtension, Bytes(resource.begin(), resource.end())}}));
        if (!storage_.mount(fake_)) return nullptr;
        window_ = fake_.windows.createWindow(true);
        graphics::VideoOpenRequest request;
        request.windows = &fake_.windows;
        request.window = window_.get();
        request.depth = 32;
        request.fullScreen = true;
        if (!device_.open(request)) return nullptr;
        return graphics::DDrawPage::Make(storage_, "Gfx/Page", device_);
    }

    // This body runs before the members are destroyed, so the storage is unmounted while fake_,
    // which it was mounted from, still exists.
    ~ToolPageLoader() { storage_.unmount(); }

private:
    platform::FakePlatform fake_;
    core::Storage storage_;
    std::unique_ptr<platform::GameWindow> window_;
    graphics::VideoDevice device_;
};

// The loaded page keeps the tool's pixels and palette: entry 0 fully transparent, the rest
// opaque with the tool's colours.
inline void ExpectPageMatches(const graphics::DDrawPage& page, const IndexedImage& image) {
    // Fatal because the loops below index the page by the image's size; a failure leaves only this
    // function, and the caller goes on.
    ASSERT_EQ(page.pageType(), graphics::PageTypePng8);
    ASSERT_EQ(page.width(), image.width);
    ASSERT_EQ(page.height(), image.height);
    EXPECT_EQ(page.palette()[0] & 0xFF, 0u);
    for (std::size_t i = 1; i < image.palette.size(); ++i) {
        const PaletteColour& c = image.palette[i];
        // Red sits in the top byte and alpha in the lowest: red 0x12, green 0x34, blue 0x56 must
        // give 0x123456FF.
        EXPECT_EQ(page.palette()[i], std::uint32_t{c.red} << 24 | std::uint32_t{c.green} << 16 | std::uint32_t{c.blue} << 8 | 0xFF)
            << "entry " << i;
    }
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // Page rows are stepped by pitch, not by width. The first mismatch ends the check, so
            // one wrong page does not report every pixel.
            ASSERT_EQ(page.pixels()[std::size_t{y} * page.pitch() + x], image.at(x, y)) << "pixel " << x << "," << y;
        }
    }
}

}  // namespace bm::tools::test
