// seqtool: makes a sprite page and its frame sequence, either from a folder of images or from
// one sheet and a list of its rectangles.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/frame_lists.h"
#include "tools/png_image_reader.h"
#include "tools/png_page_writer.h"
#include "tools/sequence_page_builder.h"
#include "tools/sequence_writer.h"
#include "tools/tool_files.h"
#include "tools/tool_errors.h"
#include "tools/tool_front.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  seqtool pack FOLDER OUT_BASE\n"
    "      one frame per FOLDER/*.png, named after the file without \".png\", placed by its centre\n"
    "      unless FOLDER/anchors.txt has a line \"NAME X Y\" (pixels from the image's top-left)\n"
    "  seqtool sheet SHEET.png FRAMES.txt OUT_BASE\n"
    "      the sheet becomes the page; FRAMES.txt lines \"NAME X Y W H [ANCHOR_X ANCHOR_Y]\"\n"
    "  seqtool --help | --version\n"
    "Both write OUT_BASE.png (palette page, index 0 transparent: alpha below 128) and OUT_BASE.seq.\n";

constexpr const char* kAnchorFile = "anchors.txt";

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Compares the extension without regard to case, so "A.PNG" counts as well. The lambda takes
// unsigned char because std::tolower is undefined for negative values, which a plain char can
// hold.
bool IsPng(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png";
}

// Looks only at the folder itself, not at folders below it. directory_iterator promises no order,
// so the paths are sorted: the order decides how images of equal height are placed and in what
// order colours reach the palette, and the same folder should give the same page each time.
std::vector<fs::path> PngFiles(const fs::path& folder) {
    if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + ": no such folder");
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.is_regular_file() && IsPng(item.path())) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error(folder.string() + ": no PNG images to pack");
    return files;
}

// The page is encoded and written before the sequence is built, so a failure in the second step
// leaves a new .png beside an old or absent .seq.
void WritePage(const std::string& outBase, const bm::tools::SequencePage& page) {
    bm::tools::WriteFileBytes(outBase + ".png", bm::tools::EncodePalettePng(page.image));
    bm::tools::WriteFileBytes(outBase + ".seq", bm::tools::BuildSequence(page.frames));
}

int Pack(const std::vector<std::string>& args) {
    if (args.size() != 2) throw std::invalid_argument("pack needs FOLDER and OUT_BASE");
    const fs::path folder = args[0];
    std::vector<bm::tools::FrameImage> frames;
    for (const fs::path& file : PngFiles(folder)) {
        // stem() drops only the last extension: "walk.01.png" gives the frame "walk.01". The empty
        // braces leave the anchor unset, which means placement by the centre unless ApplyAnchors
        // sets one below.
        frames.push_back({file.stem().string(), bm::tools::DecodePngRgba(bm::tools::ReadFileBytes(file), file.string()), {}});
    }
    const fs::path anchorFile = folder / kAnchorFile;
    // The anchor list is optional, but once it exists, each name in it must match an image. It has
    // to be applied before packing, because PackFrameImages turns the anchors into frame edges.
    if (fs::exists(anchorFile)) {
        const auto anchors = bm::tools::ParseAnchorList(Text(bm::tools::ReadFileBytes(anchorFile)), anchorFile.string());
        bm::tools::ApplyAnchors(frames, anchors, anchorFile.string());
    }
    WritePage(args[1], bm::tools::PackFrameImages(frames));
    return 0;
}

int Sheet(const std::vector<std::string>& args) {
    if (args.size() != 3) throw std::invalid_argument("sheet needs SHEET.png, FRAMES.txt and OUT_BASE");
    const auto sheet = bm::tools::DecodePngRgba(bm::tools::ReadFileBytes(args[0]), args[0]);
    const auto frames = bm::tools::ParseSheetFrameList(Text(bm::tools::ReadFileBytes(args[1])), args[1]);
    WritePage(args[2], bm::tools::SliceSheet(sheet, frames));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to answer an empty command line too, since args[0] is read next without a check.
    if (const auto answered = bm::tools::AnswerCommonOptions(args, "seqtool", kUsage)) return *answered;
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "pack") return Pack(args);
        if (command == "sheet") return Sheet(args);
        std::cerr << "seqtool: unknown command " << command << '\n' << kUsage;
    } catch (const std::invalid_argument& e) {
        std::cerr << "seqtool: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "seqtool: " << bm::tools::ToolErrorText(e) << '\n';
    }
    return 1;
}
