/*
 * Turns the text of a frame selection into its three numbers by cutting it at the separators.
 * ParseFrameSelection takes the step off the end first, so that what remains is a range, a single
 * number or nothing, and reads the numbers with WholeNumber. Parts left out keep the defaults of
 * FrameSelection.
 */
#include "graphics/frame_selection.h"

#include <charconv>

namespace bm::graphics {

namespace {

// A whole decimal number filling the text; nothing for an empty or partly numeric text.
std::optional<std::uint32_t> WholeNumber(std::string_view text) {
    std::uint32_t value = 0;
    // from_chars stops at the first character that is not a digit and reports a value too large
    // for 32 bits, so "12a" fails on `end` and "4294967296" on `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<FrameSelection> ParseFrameSelection(std::string_view text) {
    FrameSelection selection;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const auto step = WholeNumber(text.substr(slash + 1));
        if (!step || *step == 0) return std::nullopt;
        selection.step = *step;
        text = text.substr(0, slash);
    }
    if (text.empty()) return selection;
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        const auto only = WholeNumber(text);
        if (!only) return std::nullopt;
        selection.first = selection.last = *only;
        return selection;
    }
    const std::string_view first = text.substr(0, dash);
    const std::string_view last = text.substr(dash + 1);
    if (first.empty() && last.empty()) return std::nullopt;
    if (!first.empty()) {
        const auto value = WholeNumber(first);
        if (!value) return std::nullopt;
        selection.first = *value;
    }
    if (!last.empty()) {
        const auto value = WholeNumber(last);
        // With FIRST left out, selection.first is still 0, so "-59" gives 0 to 59.
        if (!value || *value < selection.first) return std::nullopt;
        selection.last = *value;
    }
    return selection;
}

}  // namespace bm::graphics
