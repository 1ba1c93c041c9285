#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bm::host {

// What the program's first argument asks for beyond the game's own command line. Only an
// argument starting with "--" is an option here: "/c", "-c" and whatever follows them keep the
// game's rule (process_entry.h), and "--" alone ends the options as everywhere.
enum class OptionRequest {
    None,     // run the game (or its dialog) by the game's rule
    Help,     // "--help": the usage on standard output
    Version,  // "--version": the program's name and version on standard output
    Unknown,  // any other "--" option: the usage on standard error, and a usage failure
};

OptionRequest RequestedOption(const std::vector<std::string_view>& arguments);

// The usage: the command line, the environment variables the host reads, and where the settings,
// scores and the game's data live.
std::string UsageText();
// "brightmine (Bright Mine) VERSION".
std::string VersionText();

}  // namespace bm::host
