#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/frame_lists.h"
#include "tools/page_images.h"
#include "tools/sequence_writer.h"

namespace bm::tools {

// One image that becomes one frame; without an anchor the frame is placed by its centre
// (width / 2, height / 2, rounded down).
struct FrameImage {
    std::string name;
    RgbaImage image;
    std::optional<FrameAnchor> anchor;
};

struct SequencePage {
    IndexedImage image;
    std::vector<SequenceFrameSource> frames;
};

// Sets the anchors of the named frames (names compared ignoring ASCII case, as the host looks
// frames up). Throws std::runtime_error for a name that has no frame.
void ApplyAnchors(std::vector<FrameImage>& frames, const std::vector<NamedAnchor>& anchors, const std::string& source);

// Packs the images into one page in rows, untrimmed, with one palette for all of them (alpha
// below 128: index 0). Throws std::runtime_error for no frames, names equal ignoring ASCII case,
// more than 255 colours, or a page that would pass 4096 x 4096.
SequencePage PackFrameImages(const std::vector<FrameImage>& frames);

// The sheet itself becomes the page; the frames are its rectangles, anchored relative to their
// own top-left corners. Throws std::runtime_error for no frames, a rectangle outside the sheet,
// names equal ignoring ASCII case, more than 255 colours, or a sheet larger than 4096 x 4096.
SequencePage SliceSheet(const RgbaImage& sheet, const std::vector<SheetFrame>& frames);

}  // namespace bm::tools
