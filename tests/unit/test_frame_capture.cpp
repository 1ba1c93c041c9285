/*
 * Checks the path from a presented frame to a numbered PNG on disk. Pixel conversion is tested on
 * small byte arrays, then a capture attached to a video device on a fake window system writes real
 * files, which ReadPng decodes again for comparison. Further tests cover the text that selects
 * frames, the environment variables that turn capture on, and a target folder that does not exist.
 * Frame numbers start at 0 and count presented frames, whether or not they are written.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "graphics/frame_capture.h"
#include "graphics/video_device.h"
#include "platform/fake/fake_window_system.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace bm::graphics {
namespace {

// The zero defaults are what a caller sees when the file cannot be opened, so checking the width
// also checks that the file was there.
struct DecodedPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_uint_32 format = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads a PNG back through libpng's own decoder, as 8-bit RGB.
DecodedPng ReadPng(const std::string& path) {
    png_image image{};
    // libpng's simplified API needs the version set, and the rest of the structure zeroed, before
    // the first call.
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    // Saved before the next line overwrites it, so that this holds the format stored in the file
    // and not the one asked of the decoder.
    decoded.format = image.format;
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, so the buffer is sized after RGB has been chosen.
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) decoded.rgb.clear();
    return decoded;
}

TEST(FrameToRgb, SixteenBitChannelsRepeatTheirBitsIntoEight) {
    const PixelFormat format = PixelFormatForDepth(16);
    for (std::uint32_t v = 0; v < 32; ++v) {
        std::uint8_t pixel[2];
        // Red and blue take v and six-bit green takes 2v, so green sees even values alone. For v =
        // 31, red and blue become 255, and green 62 becomes 248 | 3 = 251.
        StorePixel(pixel, 2, (v << 11) | ((v * 2) << 5) | v);
        const auto rgb = FrameToRgb(pixel, 2, format, 1, 1);
        const auto five = static_cast<std::uint8_t>((v << 3) | (v >> 2));
        const auto six = static_cast<std::uint8_t>(((v * 2) << 2) | ((v * 2) >> 4));
        ASSERT_EQ(rgb, (std::vector<std::uint8_t>{five, six, five})) << v;
    }
}

TEST(FrameToRgb, WiderFormatsKeepTheirBytesAndSkipThePadding) {
    // Pixels are stored blue first, so the bytes 56 34 12 must come out as 12 34 56.
    const std::uint8_t packed[] = {0x56, 0x34, 0x12, 0xCC, 0xBB, 0xAA};
    EXPECT_EQ(FrameToRgb(packed, 6, PixelFormatForDepth(24), 2, 1),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xAA, 0xBB, 0xCC}));
    // Two rows of one pixel with padding between them.
    const std::uint8_t padded[] = {0x03, 0x02, 0x01, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0x06, 0x05, 0x04, 0xFF};
    // The pitch is 8 but a pixel takes 4 bytes: the fourth byte of the pixel and the four 0xEE
    // bytes after it must both be left out.
    EXPECT_EQ(FrameToRgb(padded, 8, PixelFormatForDepth(32), 1, 2),
              (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
}

TEST(FrameCapture, EveryPresentedFrameBecomesANumberedPng) {
    bm::test::TempFolder folder;
    // Declared before the device, which is given a pointer to it, so that it is destroyed after
    // the device.
    FrameCapture capture(folder.path(), 800, 600);
    platform::FakeWindowSystem windows;
    auto window = windows.createWindow(true);
    VideoDevice device(&capture);
    VideoOpenRequest request;
    request.windows = &windows;
    request.window = window.get();
    request.depth = 16;
    request.fullScreen = true;
    ASSERT_TRUE(device.open(request));
    // Colours are written as red, green, blue, alpha from the top byte down, so this is opaque
    // red.
    device.fillRect({0, 0, 800, 600}, 0xFF0000FF);
    device.endFrame(0, 0);
    device.fillRect({0, 0, 800, 600}, 0x00000000);
    // The right and bottom edges are exclusive, so this paints just the last pixel. Finding it in
    // the final three bytes shows that the whole frame was written in row order.
    device.fillRect({799, 599, 800, 600}, 0x0000FFFF);
    device.endFrame(0, 0);
    EXPECT_EQ(capture.framesWritten(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "000002.png"));

    const auto first = ReadPng(folder / "000000.png");
    ASSERT_EQ(first.width, 800u);
    ASSERT_EQ(first.height, 600u);
    EXPECT_EQ(first.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    ASSERT_EQ(first.rgb.size(), 800u * 600u * 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(first.rgb.begin(), first.rgb.begin() + 3),
              (std::vector<std::uint8_t>{255, 0, 0}));
    const auto second = ReadPng(folder / "000001.png");
    ASSERT_EQ(second.rgb.size(), 800u * 600u * 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(second.rgb.begin(), second.rgb.begin() + 3),
              (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(second.rgb.end() - 3, second.rgb.end()),
              (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST(FrameCapture, TheVariableTurnsItOn) {
    bm::test::ScopedEnvironment environment;
    environment.unset(kFrameDumpVariable);
    EXPECT_EQ(FrameCapture::FromEnvironment(), nullptr);
    // An empty value counts the same as an unset variable.
    environment.set(kFrameDumpVariable, "");
    EXPECT_EQ(FrameCapture::FromEnvironment(), nullptr);
    environment.set(kFrameDumpVariable, "/tmp/frames");
    EXPECT_NE(FrameCapture::FromEnvironment(), nullptr);
}

TEST(FrameSelection, ReadsRangesAndSteps) {
    // Stands for an open end: a range without a last frame runs to the largest 32-bit number.
    constexpr std::uint32_t kAll = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        const char* text;
        std::uint32_t first, last, step;
    };
    const Case cases[] = {
        {"", 0, kAll, 1},          {"100-199", 100, 199, 1}, {"500-", 500, kAll, 1}, {"-59", 0, 59, 1},
        {"/30", 0, kAll, 30},      {"0-999/10", 0, 999, 10}, {"7", 7, 7, 1},        {"5-5", 5, 5, 1},
        {"20-/4", 20, kAll, 4},
    };
    for (const Case& c : cases) {
        const auto selection = ParseFrameSelection(c.text);
        ASSERT_TRUE(selection) << c.text;
        EXPECT_EQ(selection->first, c.first) << c.text;
        EXPECT_EQ(selection->last, c.last) << c.text;
        EXPECT_EQ(selection->step, c.step) << c.text;
    }
    // These cover a zero step, a reversed range, missing numbers, stray characters and spaces, and
    // a number too large for 32 bits.
    for (const char* bad : {"/0", "9-3", "a-b", "1-2-3", "1,2", "-", "/", "10/", " 5", "5 ", "99999999999"}) {
        EXPECT_FALSE(ParseFrameSelection(bad)) << bad;
    }
}

TEST(FrameSelection, TakesEveryStepthFrameInsideItsRange) {
    const FrameSelection selection = *ParseFrameSelection("10-30/10");
    std::vector<std::uint32_t> taken;
    for (std::uint32_t frame = 0; frame < 50; ++frame) {
        if (selection.takes(frame)) taken.push_back(frame);
    }
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{10, 20, 30}));
}

TEST(FrameCapture, OnlySelectedFramesAreWrittenUnderTheirOwnNumbers) {
    bm::test::TempFolder folder;
    // Steps count from the start of the range, so 1-5/2 takes 1, 3 and 5, not the even numbers.
    FrameCapture capture(folder.path(), 4, 4, *ParseFrameSelection("1-5/2"));
    const std::vector<std::uint8_t> frame(4 * 4 * 4);
    // Skipped frames still use up a number: eight calls are frames 0 to 7, and the files keep the
    // numbers of the frames they show.
    for (int i = 0; i < 8; ++i) capture.frame(frame.data(), 16, PixelFormatForDepth(32));
    EXPECT_EQ(capture.framesWritten(), 3u);
    for (const char* name : {"000001.png", "000003.png", "000005.png"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    for (const char* name : {"000000.png", "000002.png", "000006.png", "000007.png"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
}

TEST(FrameCapture, AnUnreadableSelectionWritesNothing) {
    bm::test::ScopedEnvironment environment;
    environment.set(kFrameDumpVariable, "/tmp/frames");
    environment.set(kFrameSelectionVariable, "10-5");
    testing::internal::CaptureStderr();
    // A selection that cannot be read turns capture off altogether; it does not fall back to
    // writing every frame.
    EXPECT_EQ(FrameCapture::FromEnvironment(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("BRIGHTMINE_FRAME_DUMP_FRAMES: \"10-5\""), std::string::npos);
    environment.set(kFrameSelectionVariable, "0-9");
    EXPECT_NE(FrameCapture::FromEnvironment(), nullptr);
}

TEST(FrameCapture, AnUnwritableFolderIsNoError) {
    bm::test::TempFolder folder;
    FrameCapture capture(folder / "missing", 4, 4);
    const std::vector<std::uint8_t> frame(4 * 4 * 4);
    capture.frame(frame.data(), 16, PixelFormatForDepth(32));
    // The frame is counted although no file could be made, and the missing folder is not created.
    EXPECT_EQ(capture.framesWritten(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // Writing into the folder that does exist succeeds, so the missing folder is what stopped the
    // capture above.
    EXPECT_TRUE(WriteRgbPng(folder / "small.png", std::vector<std::uint8_t>(4 * 4 * 3, 7), 4, 4));
    EXPECT_EQ(ReadPng(folder / "small.png").rgb, std::vector<std::uint8_t>(4 * 4 * 3, 7));
}

}  // namespace
}  // namespace bm::graphics
