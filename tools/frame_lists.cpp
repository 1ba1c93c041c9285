/*
 * Parses line-based text lists of anchors and sheet frames into structs. SplitLines cuts the text
 * into numbered lines of fields, then each parser checks the field count and converts the fields
 * through Number. The first bad entry ends parsing with an exception, so a caller never receives a
 * partial list.
 */
#include "tools/frame_lists.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace bm::tools {

namespace {

// The fields of one line and where it stood, for messages.
struct ListLine {
    // Views into the caller's text, which must outlive them; the parsers copy names into strings
    // of their own.
    std::vector<std::string_view> fields;
    std::size_t number = 0;
};

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        // Counting '\r' as a separator keeps it out of the last field when lines end in CR LF.
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        // With no separator left, find_first_of returns npos, and min turns that into the end of
        // the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

std::vector<ListLine> SplitLines(std::string_view text) {
    std::vector<ListLine> lines;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are dropped, so messages give the line's real
        // place in the text.
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        ListLine line{SplitFields(text.substr(0, end)), number};
        // The last line may lack a newline; end + 1 would then pass the end of the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Tests the first field, so an indented '#' also starts a comment, and no name can begin
        // with '#'.
        if (line.fields.empty() || line.fields[0].front() == '#') continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

[[noreturn]] void Refuse(const std::string& source, const ListLine& line, const std::string& why) {
    throw std::runtime_error(source + ":" + std::to_string(line.number) + ": " + why);
}

std::int32_t Number(const std::string& source, const ListLine& line, std::size_t field, std::int32_t minimum) {
    const std::string_view text = line.fields[field];
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the field, so "12px" is refused, as is a value outside 32 bits.
    if (error != std::errc{} || end != text.data() + text.size()) {
        Refuse(source, line, "\"" + std::string(text) + "\" is not a whole number");
    }
    if (value < minimum) Refuse(source, line, "\"" + std::string(text) + "\" must be at least " + std::to_string(minimum));
    return value;
}

}  // namespace

std::vector<NamedAnchor> ParseAnchorList(std::string_view text, const std::string& source) {
    std::vector<NamedAnchor> anchors;
    for (const ListLine& line : SplitLines(text)) {
        if (line.fields.size() != 3) Refuse(source, line, "expected NAME X Y");
        // The lowest possible minimum lets any value through: an anchor may be negative or lie
        // outside its frame.
        constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();
        anchors.push_back({std::string(line.fields[0]), {Number(source, line, 1, kAny), Number(source, line, 2, kAny)}});
    }
    return anchors;
}

std::vector<SheetFrame> ParseSheetFrameList(std::string_view text, const std::string& source) {
    std::vector<SheetFrame> frames;
    for (const ListLine& line : SplitLines(text)) {
        if (line.fields.size() != 5 && line.fields.size() != 7) Refuse(source, line, "expected NAME X Y W H [ANCHOR_X ANCHOR_Y]");
        SheetFrame frame;
        frame.name = line.fields[0];
        // The minimum of 0 here, and of 1 for the sizes, makes the casts to unsigned lossless.
        frame.x = static_cast<std::uint32_t>(Number(source, line, 1, 0));
        frame.y = static_cast<std::uint32_t>(Number(source, line, 2, 0));
        frame.width = static_cast<std::uint32_t>(Number(source, line, 3, 1));
        frame.height = static_cast<std::uint32_t>(Number(source, line, 4, 1));
        if (line.fields.size() == 7) {
            constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();
            frame.anchor = FrameAnchor{Number(source, line, 5, kAny), Number(source, line, 6, kAny)};
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace bm::tools
