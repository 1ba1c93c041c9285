#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm::tools {

// A placement point, in pixels from the frame's top-left corner.
struct FrameAnchor {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct NamedAnchor {
    std::string name;
    FrameAnchor anchor;
};

// One rectangle of a sprite sheet; without an anchor the frame is placed by its centre.
struct SheetFrame {
    std::string name;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<FrameAnchor> anchor;
};

// Both lists are text with one entry a line, fields split by spaces or tabs; blank lines and
// lines starting with '#' are skipped. Throws std::runtime_error naming `source` and the line
// of the first bad entry.

// Lines "NAME X Y".
std::vector<NamedAnchor> ParseAnchorList(std::string_view text, const std::string& source);
// Lines "NAME X Y W H [ANCHOR_X ANCHOR_Y]" with a width and height of at least 1.
std::vector<SheetFrame> ParseSheetFrameList(std::string_view text, const std::string& source);

}  // namespace bm::tools
