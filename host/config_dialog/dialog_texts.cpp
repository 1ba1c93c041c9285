/*
 * Supplies the dialog's wording and builds the text of a display mode. Load() looks up each
 * localized text, converts it to UTF-8 or falls back to English. FormatModeText() scans a format
 * by hand and passes printf only a single checked integer conversion, so the rest of the string is
 * copied as plain characters.
 */
#include "host/config_dialog/dialog_texts.h"

#include <cctype>
#include <cstdio>

namespace bm::config_dialog {

namespace {

std::string TextOr(const std::function<std::optional<std::string>(std::string_view)>& lookup, std::string_view key,
                   std::string_view english) {
    std::optional<std::string> text = lookup(key);
    return text ? Latin1ToUtf8(*text) : std::string(english);
}

bool IsIntegerConversion(char c) { return c == 'd' || c == 'i' || c == 'u'; }

// Length of the conversion starting at format[at] == '%' when it is an integer conversion with
// optional flags and width; 0 otherwise.
std::size_t IntegerConversionLength(std::string_view format, std::size_t at) {
    // Skips flags, then width digits, and then requires d, i or u. "%-5d" gives 4, while "%ld" and
    // "%.2d" give 0 because neither a length modifier nor a precision is accepted.
    std::size_t end = at + 1;
    while (end < format.size() && (format[end] == '-' || format[end] == '+' || format[end] == ' ' ||
                                   format[end] == '0' || format[end] == '#'))
        ++end;
    while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end]))) ++end;
    if (end < format.size() && IsIntegerConversion(format[end])) return end + 1 - at;
    return 0;
}

std::string FormatOneInteger(std::string_view conversion, int value) {
    std::string directive(conversion);
    directive.back() = 'd';  // the depth is never negative, so %u and %i print alike
    char buffer[64];
    // Output is limited to the buffer: a width of 100 yields 63 characters.
    std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    return buffer;
}

}  // namespace

DialogTexts DialogTexts::Load(const std::function<std::optional<std::string>(std::string_view)>& lookup) {
    DialogTexts texts;
    texts.title = TextOr(lookup, "CfgTitle", "Bright Mine Setup");
    texts.modeFormat = TextOr(lookup, "CfgCfxMode", "800 x 600, %d bits");
    texts.testTitle = TextOr(lookup, "CfgCfxTestTitle", "Graphics test");
    texts.testPrompt = TextOr(lookup, "CfgCfxTestPrompt",
                              "The screen will show a test picture for a few seconds. Press any key to end it.");
    texts.testFailed = TextOr(lookup, "CfgGfxTestFailed", "This graphics mode does not work on this computer.");
    // This text is fixed and is not looked up.
    texts.noKey = "None";
    return texts;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Every Latin-1 byte from 0x80 up takes two UTF-8 bytes, the top two bits in the first
            // and the low six in the second: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string FormatModeText(std::string_view format, int depth) {
    std::string out;
    bool substituted = false;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            out += format[at];
            continue;
        }
        // Tested before conversions, so the second percent sign cannot start one.
        if (at + 1 < format.size() && format[at + 1] == '%') {
            out += '%';
            ++at;
            continue;
        }
        // Only the first conversion is replaced. With depth 16, "%d of %d" becomes "16 of %d".
        const std::size_t length = substituted ? 0 : IntegerConversionLength(format, at);
        if (length == 0) {
            out += '%';
            continue;
        }
        out += FormatOneInteger(format.substr(at, length), depth);
        substituted = true;
        // The loop's own increment steps over the conversion's last character.
        at += length - 1;
    }
    return out;
}

}  // namespace bm::config_dialog
