// strtool: builds "strings.bin" from a UTF-8 TSV file of translated texts, and dumps a table
// back to TSV.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tool_errors.h"
#include "tools/tool_front.h"
#include "tools/string_table_reader.h"
#include "tools/string_table_tsv.h"
#include "tools/string_table_writer.h"

namespace {

using namespace bm::tools;

// A raw string, so the backslash escapes in the format notes are printed as written.
constexpr const char* kUsage = R"(Usage:
  strtool build TABLE.tsv OUT.bin
      Builds a string table ("strings.bin") from a UTF-8 TSV file.
  strtool dump IN.bin [--codepage LANG=CODEPAGE]...
      Writes the table to standard output as UTF-8 TSV. The texts of each LANG
      named are read in CODEPAGE, all others in ISO-8859-1.
  strtool --help | --version

TSV format: a header row "key<TAB>eng<TAB>pol:CP1250...", one column per
language; after a colon a header cell names the code page (any name iconv
knows) its language's texts are written in, ISO-8859-1 when none is named.
Then one row per key. Keys and language names are written in ISO-8859-1.
Cells may hold the escapes \n, \r, \t, \0 and \\. Keys are unique regardless
of ASCII case; language names have at most 31 bytes.
)";

// A wrong command line, as opposed to a failed job: main adds a pointer to --help for this type
// only.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The errors thrown here hold just the system's reason; Build and Dump put the path in front.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error(std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(std::strerror(errno));
    return bytes;
}

void WriteFile(const std::string& path, const ByteString& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close(), so that a failure to write out buffered bytes is noticed as well. A
    // failed open also ends up here, as the stream stays in its failed state.
    if (!out) throw std::runtime_error(path + ": " + std::strerror(errno));
}

void Build(const std::vector<std::string>& args) {
    // Thrown outside the try block, which would turn it into a plain runtime_error and lose the
    // usage hint.
    if (args.size() != 2) throw UsageError("build takes a TSV file and an output file");
    ByteString table;
    try {
        // The table is complete before the output file is opened, so a faulty TSV leaves an
        // existing output untouched.
        table = BuildStringTable(SourceFromTsv(ReadFile(args[0])));
    } catch (const std::exception& e) {
        throw std::runtime_error(args[0] + ": " + e.what());
    }
    // Kept out of the try block because WriteFile names its own path; the input's name would
    // mislead here.
    WriteFile(args[1], table);
}

// "LANG=CODEPAGE"
std::pair<std::string, std::string> ParseCodePageOption(const std::string& value) {
    // Splits at the first equals sign and needs text on both sides: "pol=CP1250" gives "pol" and
    // "CP1250", while "=CP1250" and "pol=" are refused.
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
        throw UsageError("--codepage takes LANG=CODEPAGE, not \"" + value + "\"");
    }
    return {value.substr(0, equals), value.substr(equals + 1)};
}

// Options may stand before or after the file name, and exactly one file is taken.
void Dump(const std::vector<std::string>& args) {
    std::string input;
    std::map<std::string, std::string> codePages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--codepage") {
            // Moves on to the option's value, so the loop does not see it as an argument of its
            // own.
            if (++i == args.size()) throw UsageError("--codepage needs LANG=CODEPAGE");
            auto [language, codePage] = ParseCodePageOption(args[i]);
            // When a language is named twice, the last code page wins.
            codePages.insert_or_assign(language, codePage);
        } else if (input.empty() && !args[i].starts_with("--")) {
            input = args[i];
        } else {
            throw UsageError("unexpected argument \"" + args[i] + "\"");
        }
    }
    if (input.empty()) throw UsageError("dump takes a table file");
    std::string tsv;
    try {
        const std::string bytes = ReadFile(input);
        // The view points into bytes, which must stay alive until ReadStringTable has copied what
        // it needs.
        tsv = TsvFromSource(ReadStringTable({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
                            codePages);
    } catch (const std::exception& e) {
        throw std::runtime_error(input + ": " + e.what());
    }
    // Printed only once the whole table is converted, so a failed conversion writes no partial
    // TSV. The flush brings out write errors in time for the check below.
    std::cout << tsv << std::flush;
    if (!std::cout) throw std::runtime_error("cannot write to standard output");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Also answers an empty command line, which is why args.front() below has an element to
    // return.
    if (const auto answered = bm::tools::AnswerCommonOptions(args, "strtool", kUsage)) return *answered;
    try {
        const std::string& command = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (command == "build") {
            Build(rest);
        } else if (command == "dump") {
            Dump(rest);
        } else {
            throw UsageError("unknown command \"" + command + "\"");
        }
        return 0;
    } catch (const UsageError& e) {
        // This handler must come before the one for std::exception, the base class, which would
        // otherwise catch usage errors too.
        std::cerr << "strtool: " << e.what() << "\nRun \"strtool --help\" for usage.\n";
    } catch (const std::exception& e) {
        std::cerr << "strtool: " << bm::tools::ToolErrorText(e) << '\n';
    }
    return 1;
}
