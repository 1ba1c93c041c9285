// stgtool: packs a folder into a storage archive, lists and extracts archives, and looks paths up
// the way the game does.
#include <Python.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/archive_set.h"
#include "core/storage.h"
#include "core/storage_archive.h"
#include "core/storage_folder.h"
#include "graphics/png_decoder.h"
#include "host/script_compiler.h"
#include "host/script_host.h"
#include "platform/mapped_region.h"
#include "sound/formats/vorbis_rate.h"
#include "tools/archive_listing.h"
#include "tools/archive_writer.h"
#include "tools/ogg_resampler.h"
#include "tools/page_conversion.h"
#include "tools/tool_errors.h"
#include "tools/tool_front.h"

namespace fs = std::filesystem;
using Bytes = std::basic_string<std::uint8_t>;

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  stgtool pack OUT.stg FOLDER [--add ARCHIVE_PATH=FILE]... [--resample] [--convert-images]\n"
    "      packs every file below FOLDER; .py sources are compiled to .pyo with the game's\n"
    "      own interpreter, other files are stored as they are. An .ogg sound made at another\n"
    "      rate than the game plays (22050 Hz) is named in a warning, or with --resample made\n"
    "      again at that rate by oggdec and oggenc. A PNG that pages do not take (RGB, RGBA,\n"
    "      16-bit, interlaced) is named; with --convert-images it is stored as an 8-bit indexed\n"
    "      PNG with its alpha in the palette, as pagetool convert makes it\n"
    "  stgtool list ARCHIVE.stg\n"
    "  stgtool extract ARCHIVE.stg PATH [OUT_FILE]   (standard output without OUT_FILE)\n"
    "  stgtool lookup FOLDER PATH [--lang NAME | --plain]\n"
    "      looks PATH up in FOLDER's Distr.stg, Lang.stg and Brightmine.stg as the game does,\n"
    "      trying the language variant first (language \"eng\" unless named; --plain: none);\n"
    "      folders standing in for archives are searched as the game searches them\n"
    "  stgtool --help | --version\n";

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("can't read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out errors while they can still be reported. A file that could not be
    // opened also ends up here, since the stream stays in its failed state.
    if (!out.flush()) throw std::runtime_error("can't write " + path.string());
}

// Compiles one source with the interpreter the host embeds; a syntax error stops the pack.
Bytes CompileSource(const Bytes& source, const std::string& name) {
    const std::string text(source.begin(), source.end());
    auto compiled = bm::host::CompileModule(text, name);
    if (!compiled) {
        // Shows the pending Python error, with its place in the source, and clears it. This needs
        // the interpreter that Pack starts before collecting the folder.
        PyErr_Print();
        throw std::runtime_error("can't compile " + name);
    }
    return *compiled;
}

// Compares the paths as text without touching the disk, so callers resolve links first. For folder
// /a/b, /a/b/c gives "c" and is inside, /a/b gives "." and counts as inside, and /a/x gives "../x"
// and is not. An empty result means that no relative path exists.
bool Inside(const fs::path& folder, const fs::path& path) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// A link is packed as what it names, under its own name, when that lies in the folder: a pack
// holds what the folder shows, and nothing from beside it that the maker did not mean to ship.
void CheckLink(const fs::path& link, const fs::path& root) {
    std::error_code error;
    // Follows the whole chain of links to a real path. The form with an error code is used so that
    // a broken link gets the message below instead of a filesystem exception.
    const fs::path target = fs::canonical(link, error);
    if (error) throw std::runtime_error(link.string() + " is a link to nothing: not packed");
    if (!Inside(root, target)) {
        throw std::runtime_error(link.string() + " links to " + target.string() + ", outside " + root.string() +
                                 ": not packed");
    }
    // A link to one of its own parent folders would make the walk go round: root/a/up pointing to
    // root is refused because root/a lies inside root. The parent is resolved as well, since the
    // walk may have reached it through another link.
    if (fs::is_directory(target) && Inside(target, fs::canonical(link.parent_path()))) {
        throw std::runtime_error(link.string() + " links to a folder that holds it: not packed");
    }
}

// The files below the folder, each with its name inside it.
std::vector<std::pair<std::string, fs::path>> FolderFiles(const fs::path& folder) {
    if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + ": no such folder");
    fs::path base = folder.lexically_normal();
    // "data/" has an empty last component after normalizing; taking the parent leaves "data", the
    // base from which the names are measured.
    if (!base.has_filename()) base = base.parent_path();
    const fs::path root = fs::canonical(base);
    std::vector<std::pair<std::string, fs::path>> files;
    // The iterator enters a linked folder only when it advances, so CheckLink in the loop body can
    // throw before a bad link is followed.
    for (const auto& item : fs::recursive_directory_iterator(base, fs::directory_options::follow_directory_symlink)) {
        if (item.is_symlink()) CheckLink(item.path(), root);
        // is_regular_file looks through links, so a linked file is listed under the link's own
        // name. Folders get no entry of their own; generic_string gives forward slashes on every
        // platform.
        if (item.is_regular_file()) files.emplace_back(item.path().lexically_relative(base).generic_string(), item.path());
    }
    // The order of directory iteration is unspecified; sorting makes the entry order depend on the
    // names alone.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<bm::tools::ArchiveEntry> CollectFolder(const fs::path& folder) {
    std::vector<bm::tools::ArchiveEntry> entries;
    for (auto& [relative, file] : FolderFiles(folder)) {
        Bytes bytes = ReadFile(file);
        if (file.extension() == ".py") {
            // Compiled under the source name, before the entry is renamed. Only a lower-case ".py"
            // is matched; other spellings are stored as they are.
            bytes = CompileSource(bytes, relative);
            // Replaces the last three characters: "lib/a.py" has 8, so the change starts at 5 and
            // gives "lib/a.pyo".
            relative.replace(relative.size() - 3, 3, ".pyo");
        }
        entries.push_back({relative, std::move(bytes)});
    }
    return entries;
}

// Whether the path ends in `extension` (".ogg"), in any case.
bool HasExtension(std::string path, const std::string& extension) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    // `extension` must be given in lower case, as only the path is folded. The path has to be
    // longer than the extension, so a bare ".ogg" does not match while "A.OGG" does.
    return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

// The game plays sounds without resampling, so a file made at another rate is said, or made
// again at the game's rate when asked.
void MatchSoundRates(std::vector<bm::tools::ArchiveEntry>& entries, bool resample) {
    for (auto& entry : entries) {
        if (!HasExtension(entry.path, ".ogg")) continue;
        const auto rate = bm::sound::VorbisFileRate(entry.bytes.data(), static_cast<std::uint32_t>(entry.bytes.size()));
        // When no rate could be read, `effect` stays empty and the entry is kept without a
        // warning, just as when RateEffect has nothing to report.
        const auto effect = rate ? bm::sound::RateEffect(*rate, bm::sound::kSoundFileRate) : std::nullopt;
        if (!effect) continue;
        if (resample) {
            entry.bytes = bm::tools::ResampleOggVorbis(entry.bytes, bm::sound::kSoundFileRate, entry.path);
            continue;
        }
        std::cerr << "stgtool: warning: " << entry.path << " is made at " << *rate << " Hz and the game plays it at "
                  << bm::sound::kSoundFileRate << " Hz, " << *effect << " (--resample makes it again at "
                  << bm::sound::kSoundFileRate << " Hz)\n";
    }
}

// Names each PNG that pages would refuse; with `convert`, stores it as one they take instead.
void CheckImages(std::vector<bm::tools::ArchiveEntry>& entries, bool convert) {
    for (auto& entry : entries) {
        if (!HasExtension(entry.path, ".png")) continue;
        const std::span<const std::uint8_t> bytes(entry.bytes.data(), entry.bytes.size());
        std::string problem;
        // Decoding serves as the test, so the tool refuses what the page decoder refuses. On
        // failure `problem` holds the reason that is printed.
        if (bm::graphics::DecodePng(bytes, &problem)) continue;
        if (!convert) {
            std::cerr << "stgtool: " << entry.path << ": stored as it is: " << problem << '\n';
            continue;
        }
        const auto conversion = bm::tools::ConvertForPages(bytes, entry.path);
        if (!conversion) continue;
        // `bytes` is a view of entry.bytes and may dangle after this assignment, so it must not be
        // used below. The entry keeps its path; only its contents change.
        entry.bytes.assign(conversion->png.begin(), conversion->png.end());
        std::cout << "converted " << entry.path << ": " << conversion->summary << '\n';
    }
}

int Pack(const std::vector<std::string>& args) {
    if (args.size() < 2) throw std::invalid_argument("pack needs OUT.stg and FOLDER");
    // Must precede CollectFolder, which compiles .py sources through the embedded interpreter.
    bm::host::StartIsolatedInterpreter();
    auto entries = CollectFolder(args[1]);
    bool resample = false;
    bool convertImages = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // The conditional yields the variable itself, so the assignment sets whichever flag was
        // named.
        if (args[i] == "--resample" || args[i] == "--convert-images") {
            (args[i] == "--resample" ? resample : convertImages) = true;
            continue;
        }
        if (args[i] != "--add" || i + 1 >= args.size()) throw std::invalid_argument("unknown argument " + args[i]);
        // Steps over the option's value, whose presence the check above has ensured.
        const std::string& addition = args[++i];
        // Splits at the first '=', so the archive path cannot contain one but the file name can:
        // "a=b=c" stores file "b=c" as "a".
        const std::size_t eq = addition.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("--add wants ARCHIVE_PATH=FILE");
        // Added files follow the folder's entries and are not compiled, even when they end in .py.
        // The sound and image passes below do cover them.
        entries.push_back({addition.substr(0, eq), ReadFile(addition.substr(eq + 1))});
    }
    // All compiling is done by now; the steps that follow work on plain bytes.
    Py_FinalizeEx();
    MatchSoundRates(entries, resample);
    CheckImages(entries, convertImages);
    // The archive is built in full before WriteFile opens the output, so an exception in an
    // earlier step leaves an existing OUT.stg untouched.
    WriteFile(args[0], bm::tools::BuildArchive(entries));
    return 0;
}

// A file that maps but does not open as an archive is reported by name here, so List and Extract
// can rely on an open archive.
bm::core::StorageArchive OpenArchive(const std::string& path) {
    bm::core::StorageArchive archive;
    if (!archive.open(bm::platform::MapFileReadOnly(path))) throw std::runtime_error(path + " is not a storage archive");
    return archive;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) throw std::invalid_argument("list needs ARCHIVE.stg");
    auto archive = OpenArchive(args[0]);
    for (const auto& file : bm::tools::ListArchive(archive.bytes())) std::cout << file.size << '\t' << file.path << '\n';
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 3) throw std::invalid_argument("extract needs ARCHIVE.stg and PATH");
    auto archive = OpenArchive(args[0]);
    bm::core::StorageFile file;
    if (!archive.find(args[1], file)) {
        // A missing path is an answer rather than a usage mistake, so it is reported here with
        // status 1 and without the usage text.
        std::cerr << "stgtool: " << args[1] << ": not found\n";
        return 1;
    }
    // `file` refers to bytes held by `archive`, which therefore has to stay alive until this copy
    // is made.
    const Bytes bytes(file.data, file.data + file.size);
    if (args.size() == 3) {
        WriteFile(args[2], bytes);
    } else {
        // Written by length and not as text, so zero bytes pass through; nothing else may be
        // printed to standard output on this path.
        std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}

int Lookup(const std::vector<std::string>& args) {
    if (args.size() < 2) throw std::invalid_argument("lookup needs FOLDER and PATH");
    std::string language = "eng";
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--plain") {
            // An empty language stands for no variant. Options apply in order, so a --lang after
            // --plain turns the variant on again.
            language.clear();
        } else if (args[i] == "--lang" && i + 1 < args.size()) {
            language = args[++i];
        } else {
            throw std::invalid_argument("unknown argument " + args[i]);
        }
    }
    // getenv gives null when the variable is unset; the call below passes an empty string then,
    // because a std::string must not be made from null.
    const char* gameFolder = std::getenv(bm::core::Storage::kGameFolderVariable);
    bm::core::ArchiveSet archives;
    if (!archives.mount(args[0] + "/", bm::platform::MapFileReadOnly, bm::platform::OpenFolderTree,
                        gameFolder ? gameFolder : "")) {
        throw std::runtime_error(args[0] + " holds no valid Brightmine.stg (nor a folder Brightmine)");
    }
    bm::core::FoundFile found;
    // Nothing is printed about where the search looked; a miss gives only "not found" and status
    // 1, which scripts can test.
    if (!archives.locate(args[1], language, false, found)) {
        std::cout << "not found\n";
        return 1;
    }
    for (std::size_t slot = 0; slot < bm::core::ArchiveSet::kFileNames.size(); ++slot) {
        // The found file carries a pointer to the storage it came from; comparing it with each
        // slot tells which archive or folder answered.
        if (found.file.root != archives.slot(slot)) continue;
        // A slot holds either an archive or a folder. The cast tells them apart, and the
        // static_cast in the other branch relies on there being no third kind.
        if (const auto* archive = dynamic_cast<const bm::core::StorageArchive*>(archives.slot(slot))) {
            // Both pointers lie in the same archive's bytes, so their difference is the offset in
            // that archive: data 52 bytes past the start prints 52.
            std::cout << bm::core::ArchiveSet::kFileNames[slot] << '\t' << found.file.size << " bytes at offset "
                      << found.file.data - archive->bytes().data() << '\n';
        } else {
            // A folder has no offsets to show, so its location and the stored path of the file are
            // printed instead.
            const auto* folder = static_cast<const bm::core::StorageFolder*>(archives.slot(slot));
            std::cout << folder->location() << '\t' << found.file.size << " bytes: " << found.storedPath << '\n';
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help and --version end the run here, before a command is looked for; args[0] below needs a
    // non-empty list.
    if (const auto answered = bm::tools::AnswerCommonOptions(args, "stgtool", kUsage)) return *answered;
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        if (command == "pack") return Pack(args);
        if (command == "list") return List(args);
        if (command == "extract") return Extract(args);
        if (command == "lookup") return Lookup(args);
        std::cerr << "stgtool: unknown command " << command << "\n" << kUsage;
    } catch (const std::invalid_argument& e) {
        // Caught ahead of std::exception, its base class, so that argument mistakes from the
        // commands also print the usage text.
        std::cerr << "stgtool: " << e.what() << '\n' << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "stgtool: " << bm::tools::ToolErrorText(e) << '\n';
    }
    // Reached after an unknown command or a caught exception; a command that finishes returns its
    // own status above.
    return 1;
}
