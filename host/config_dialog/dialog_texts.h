#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bm::config_dialog {

// The localized texts the dialog shows, as UTF-8. A text missing from the strings file is shown
// in English rather than leaving a control blank.
struct DialogTexts {
    std::string title;
    std::string modeFormat;  // one integer placeholder for the colour depth
    std::string testTitle;
    std::string testPrompt;
    std::string testFailed;
    std::string noKey;  // names an unbound key

    // `lookup` answers a text by its key in the strings file's own 8-bit (Latin-1) encoding.
    static DialogTexts Load(const std::function<std::optional<std::string>(std::string_view key)>& lookup);
};

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// The mode format with its first integer conversion (%d, %i or %u, flags and width allowed)
// replaced by the depth and "%%" by "%". Anything else stays as written, so a text from the
// strings file can never make the formatting read arguments that are not there.
std::string FormatModeText(std::string_view format, int depth);

}  // namespace bm::config_dialog
