// pagetool: turns the PNGs image editors save (RGB, RGBA, 16-bit, interlaced) into the 8-bit
// indexed PNGs that pages take, alpha kept in the palette's transparency.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/png_decoder.h"
#include "tools/page_conversion.h"
#include "tools/tool_errors.h"
#include "tools/tool_files.h"
#include "tools/tool_front.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  pagetool convert IN.png [OUT.png]\n"
    "      writes the image as a PNG that pages take: 8-bit indexed, each palette entry with its\n"
    "      alpha (the PNG's tRNS chunk); up to 256 colours are kept exactly, more are chosen by\n"
    "      libimagequant with dithering. Without OUT.png, IN.png is replaced. An image pages\n"
    "      already take is copied as it is.\n"
    "  pagetool check FILE.png...\n"
    "      says of each file whether pages take it; exit status 1 when one is not taken\n"
    "  pagetool --help | --version\n";

// Reports failure by exception, not by return value: a wrong argument count becomes
// std::invalid_argument, which main answers with the usage text.
int Convert(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) throw std::invalid_argument("convert needs IN.png and, if wanted, OUT.png");
    const std::string& in = args[0];
    const std::string& out = args.size() == 2 ? args[1] : args[0];
    // The whole input is in memory before anything is written, which matters when OUT.png is left
    // out and `out` names the same file as `in`.
    const std::vector<std::uint8_t> bytes = bm::tools::ReadFileBytes(in);
    const auto conversion = bm::tools::ConvertForPages(bytes, in);
    if (!conversion) {
        // The names are compared as text, so "a.png" and "./a.png" count as different and the same
        // bytes are written back to the one file.
        if (out != in) bm::tools::WriteFileBytes(out, bytes);
        std::cout << in << ": pages take it as it is" << (out != in ? "; copied to " + out : "") << '\n';
        return 0;
    }
    bm::tools::WriteFileBytes(out, conversion->png);
    std::cout << in << ": " << conversion->summary << (out != in ? ", written to " + out : "") << '\n';
    return 0;
}

int Check(const std::vector<std::string>& args) {
    if (args.empty()) throw std::invalid_argument("check needs at least one FILE.png");
    // One refused file settles the exit status, but the loop goes on so that the later files are
    // reported too. An exception while reading ends the run at that file.
    int status = 0;
    for (const std::string& file : args) {
        std::string problem;
        // Only success or failure of the decoding counts here; the pixels are dropped. `problem`
        // is declared inside the loop, so no text is carried over from an earlier file.
        if (bm::graphics::DecodePng(bm::tools::ReadFileBytes(file), &problem)) {
            std::cout << file << ": pages take it\n";
        } else {
            std::cout << file << ": " << problem << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to come before args[0] is read, which needs at least one argument to be left.
    if (const auto answered = bm::tools::AnswerCommonOptions(args, "pagetool", kUsage)) return *answered;
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "convert") return Convert(args);
        if (command == "check") return Check(args);
        std::cerr << "pagetool: unknown command " << command << "\n" << kUsage;
    } catch (const std::invalid_argument& e) {
        // std::invalid_argument is itself a std::exception, so this handler must stand first;
        // otherwise a usage mistake would be reported without the usage text. An unknown command
        // and both handlers end in status 1.
        std::cerr << "pagetool: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "pagetool: " << bm::tools::ToolErrorText(e) << '\n';
    }
    return 1;
}
