// fonttool: renders a range of character codes of a TrueType/OpenType font into a palette page
// and the glyph records the host draws text with.
#include <charconv>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/font_page_builder.h"
#include "tools/font_writer.h"
#include "tools/glyph_rasteriser.h"
#include "tools/png_page_writer.h"
#include "tools/tool_files.h"
#include "tools/tool_errors.h"
#include "tools/tool_front.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  fonttool FONT_FILE PIXEL_SIZE FIRST LAST OUT_BASE [--colour RRGGBB] [--outline RRGGBB]\n"
    "      renders codes FIRST..LAST (0..255; bytes 128..255 are the Latin-1 characters) at\n"
    "      PIXEL_SIZE (4..127) into OUT_BASE.png (palette page, index 0 transparent) and\n"
    "      OUT_BASE.fnt; text colour white unless given, a one-pixel outline when asked for\n"
    "  fonttool --help | --version\n";

constexpr std::uint32_t kSmallestSize = 4;
// At 1/256 pixel per unit, 127 pixels make 32512, below the 16-bit limit of 32767; 128 would make
// 32768.
constexpr std::uint32_t kLargestSize = 127;  // keeps offsets and advances inside 16-bit fields

// The number must fill the whole text: from_chars stops at the first character it can't use, so
// "12px" is caught by the end test. Signs, leading spaces, empty text and values too big for 32
// bits are refused as well.
std::uint32_t WholeNumber(const std::string& text, std::uint32_t lowest, std::uint32_t highest, const char* what) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest || value > highest) {
        throw std::invalid_argument(std::string(what) + " must be a whole number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest) + ", not \"" + text + "\"");
    }
    return value;
}

bm::tools::PaletteColour HexColour(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The length is tested separately because from_chars would also accept "FFF" or eight digits.
    // "FF8000" gives 255, 128, 0.
    if (text.size() != 6 || error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument("colours are six hex digits RRGGBB, not \"" + text + "\"");
    }
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

bm::tools::FontStyle ParseStyle(const std::vector<std::string>& args, std::size_t from) {
    bm::tools::FontStyle style;
    // Options come in pairs, and ++i inside a branch steps over the colour just read. A repeated
    // option replaces the earlier colour.
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a colour");
        if (args[i] == "--colour") {
            style.colour = HexColour(args[++i]);
        } else if (args[i] == "--outline") {
            style.outline = HexColour(args[++i]);
        } else {
            throw std::invalid_argument("unknown argument " + args[i]);
        }
    }
    return style;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() < 5) throw std::invalid_argument("fonttool needs FONT_FILE PIXEL_SIZE FIRST LAST OUT_BASE");
    // The numbers and style are checked before the font is opened, so a mistyped argument is
    // reported without touching a file.
    const std::uint32_t size = WholeNumber(args[1], kSmallestSize, kLargestSize, "PIXEL_SIZE");
    const std::uint32_t first = WholeNumber(args[2], 0, 255, "FIRST");
    // Using `first` as the lower bound rules out an empty range, and the limit of 255 keeps the
    // casts to a byte below lossless.
    const std::uint32_t last = WholeNumber(args[3], first, 255, "LAST (at least FIRST)");
    const bm::tools::FontStyle style = ParseStyle(args, 5);
    bm::tools::GlyphRasteriser rasteriser(args[0], size);
    // The page and its records are complete in memory before the first write, so a glyph too large
    // for its record stops the run with no output written.
    const bm::tools::FontPage page = bm::tools::BuildFontPage(
        bm::tools::RenderLatin1Codes(rasteriser, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last)), style);
    bm::tools::WriteFileBytes(args[4] + ".png", bm::tools::EncodePalettePng(page.image));
    bm::tools::WriteFileBytes(args[4] + ".fnt", bm::tools::BuildFont(page.font));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Comes before Run, whose argument count test would otherwise turn down a lone --help.
    if (const auto answered = bm::tools::AnswerCommonOptions(args, "fonttool", kUsage)) return *answered;
    try {
        return Run(args);
    } catch (const std::invalid_argument& e) {
        // Bad arguments get the usage text as well. This handler has to precede the one for
        // std::exception, which is a base of invalid_argument and would catch it first. Both
        // handlers lead to exit code 1.
        std::cerr << "fonttool: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "fonttool: " << bm::tools::ToolErrorText(e) << '\n';
    }
    return 1;
}
