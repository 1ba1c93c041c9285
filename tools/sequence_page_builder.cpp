/*
 * Builds a sequence page, an indexed image plus a list of frame records, in one of two ways.
 * Packing lays separate images out with PackInRows and copies each to its place; slicing takes a
 * whole sheet as the page and turns a list of rectangles into frames. Both compute a frame's edges
 * relative to its anchor, refuse names that collide, and send all pixels through a single palette,
 * whose colours are stored in the page only after the last pixel is copied. Anchors read from a
 * list must be applied to the images before packing.
 */
#include "tools/sequence_page_builder.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "graphics/sequence_file.h"
#include "tools/common_palette.h"
#include "tools/shelf_packer.h"

namespace bm::tools {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && graphics::CompareFrameNames(a, b) == 0;
}

// Sorting puts names that compare equal next to each other, so checking neighbours is enough. The
// list is taken by value, which leaves the caller's order alone. Exact duplicates are refused in
// the same way as names that differ in case.
void RefuseDuplicateNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return graphics::CompareFrameNames(a, b) < 0; });
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (SameIgnoringCase(names[i - 1], names[i])) {
            throw std::runtime_error("frame names \"" + names[i - 1] + "\" and \"" + names[i] + "\" differ only in letter case");
        }
    }
}

// Takes 64 bits so that the sums in PlacedFrame arrive whole and are tested before they are
// narrowed. An anchor at x = 40000 gives a left edge of -40000, which is refused instead of
// wrapping to 25536.
std::int16_t Edge(std::int64_t value, const std::string& name) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        throw std::runtime_error("frame \"" + name + "\": its anchor puts an edge beyond +-32767 pixels");
    }
    return static_cast<std::int16_t>(value);
}

// The frame's rectangle relative to its placement point.
SequenceFrameSource PlacedFrame(const std::string& name, std::uint32_t width, std::uint32_t height,
                                const std::optional<FrameAnchor>& anchor) {
    // A 33 x 20 image without an anchor gets the point (16, 10), and so left -16, top -10, right
    // 17 and bottom 10. Right minus left is still the full width of 33, so rounding the centre
    // loses no pixel. An anchor may also lie outside the image.
    const FrameAnchor point = anchor.value_or(FrameAnchor{static_cast<std::int32_t>(width / 2), static_cast<std::int32_t>(height / 2)});
    SequenceFrameSource frame;
    frame.name = name;
    frame.left = Edge(-std::int64_t{point.x}, name);
    frame.top = Edge(-std::int64_t{point.y}, name);
    frame.right = Edge(std::int64_t{width} - point.x, name);
    frame.bottom = Edge(std::int64_t{height} - point.y, name);
    return frame;
}

// Copies an RGBA image into the page as palette indices, its top-left corner at (pageX, pageY).
void CopyIndexed(IndexedImage& page, CommonPalette& palette, const RgbaImage& source, std::uint32_t pageX,
                 std::uint32_t pageY, const std::string& what) {
    // The palette belongs to the caller and is shared between calls, so that indices from
    // different images refer to the same colours. Source pixels take four bytes each: in an image
    // 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    for (std::uint32_t y = 0; y < source.height; ++y) {
        for (std::uint32_t x = 0; x < source.width; ++x) {
            const std::uint8_t* rgba = &source.rgba[(std::size_t{y} * source.width + x) * 4];
            page.at(pageX + x, pageY + y) = palette.indexOf(rgba, what.c_str());
        }
    }
}

IndexedImage BlankPage(std::uint32_t width, std::uint32_t height) {
    IndexedImage page;
    page.width = width;
    page.height = height;
    // Index 0 is the transparent entry, so the gaps between packed images and the unused ends of
    // rows stay transparent without being drawn.
    page.pixels.assign(std::size_t{width} * height, 0);
    return page;
}

// PackInRows gives no room to an image with a zero side and leaves its position at (0, 0), where
// the frame would point at another image's pixels. Such images are therefore stopped before
// packing.
void RefuseEmptyImage(const FrameImage& frame) {
    if (frame.image.width == 0 || frame.image.height == 0) throw std::runtime_error("frame \"" + frame.name + "\" has no pixels");
}

}  // namespace

// If two entries name the same frame, the later one wins. Where several images share a name but
// for case, only the first gets the anchor, but PackFrameImages refuses such a set afterwards.
void ApplyAnchors(std::vector<FrameImage>& frames, const std::vector<NamedAnchor>& anchors, const std::string& source) {
    for (const NamedAnchor& anchor : anchors) {
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [&](const FrameImage& f) { return SameIgnoringCase(f.name, anchor.name); });
        if (frame == frames.end()) throw std::runtime_error(source + ": \"" + anchor.name + "\" names no image");
        frame->anchor = anchor.anchor;
    }
}

SequencePage PackFrameImages(const std::vector<FrameImage>& frames) {
    if (frames.empty()) throw std::runtime_error("no images to pack");
    std::vector<std::string> names;
    std::vector<PackSize> sizes;
    for (const FrameImage& frame : frames) {
        RefuseEmptyImage(frame);
        names.push_back(frame.name);
        sizes.push_back({frame.image.width, frame.image.height});
    }
    RefuseDuplicateNames(names);
    const PackedLayout layout = PackInRows(sizes);
    SequencePage page;
    page.image = BlankPage(layout.width, layout.height);
    CommonPalette palette;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameImage& frame = frames[i];
        // Positions come back in the order of the sizes, not in the order of placement, so the
        // same index serves both the frame and its place.
        const PackPosition& at = layout.positions[i];
        CopyIndexed(page.image, palette, frame.image, at.x, at.y, frame.name);
        SequenceFrameSource placed = PlacedFrame(frame.name, frame.image.width, frame.image.height, frame.anchor);
        // The narrowing loses nothing, because PackInRows keeps the page within 4096 pixels on a
        // side.
        placed.pageX = static_cast<std::uint16_t>(at.x);
        placed.pageY = static_cast<std::uint16_t>(at.y);
        page.frames.push_back(std::move(placed));
    }
    page.image.palette = palette.colours();
    return page;
}

SequencePage SliceSheet(const RgbaImage& sheet, const std::vector<SheetFrame>& frames) {
    if (frames.empty()) throw std::runtime_error("the frame list names no frames");
    // Tested before the frames are read: each rectangle must lie inside the sheet, so this limit
    // is also what makes its x and y fit the 16-bit page fields below.
    if (sheet.width > kMaxToolPageSide || sheet.height > kMaxToolPageSide) {
        throw std::runtime_error("the sheet is " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                                 "; pages are at most 4096 x 4096");
    }
    std::vector<std::string> names;
    SequencePage page;
    for (const SheetFrame& frame : frames) {
        // The sums are made in 64 bits because 32 bits could wrap: x = 4294967295 with width 2
        // would come to 1 and pass. A rectangle may end exactly at the edge, as x = 90 and width
        // 10 do on a sheet 100 wide, and rectangles may overlap.
        if (std::uint64_t{frame.x} + frame.width > sheet.width || std::uint64_t{frame.y} + frame.height > sheet.height) {
            throw std::runtime_error("frame \"" + frame.name + "\" (" + std::to_string(frame.x) + " " + std::to_string(frame.y) +
                                     " " + std::to_string(frame.width) + " " + std::to_string(frame.height) +
                                     ") lies outside the " + std::to_string(sheet.width) + " x " +
                                     std::to_string(sheet.height) + " sheet");
        }
        names.push_back(frame.name);
        SequenceFrameSource placed = PlacedFrame(frame.name, frame.width, frame.height, frame.anchor);
        placed.pageX = static_cast<std::uint16_t>(frame.x);
        placed.pageY = static_cast<std::uint16_t>(frame.y);
        page.frames.push_back(std::move(placed));
    }
    RefuseDuplicateNames(names);
    page.image = BlankPage(sheet.width, sheet.height);
    CommonPalette palette;
    // The entire sheet is converted, including pixels that belong to no frame, so their colours
    // count towards the palette limit too.
    CopyIndexed(page.image, palette, sheet, 0, 0, "the sheet");
    page.image.palette = palette.colours();
    return page;
}

}  // namespace bm::tools
