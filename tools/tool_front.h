#pragma once
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm::tools {

// What every tool answers before its own commands: no arguments, --help, --version, and an
// option it does not know. Gives the exit code when the call is answered, nothing to go on.
inline std::optional<int> AnswerCommonOptions(const std::vector<std::string>& args, std::string_view tool,
                                              std::string_view usage) {
    if (args.empty()) {
        std::cerr << usage;
        return 1;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        std::cout << usage;
        return 0;
    }
    if (first == "--version") {
        std::cout << tool << " (Bright Mine) " << BM_VERSION << '\n';
        return 0;
    }
    if (first.size() > 1 && first.front() == '-') {
        std::cerr << tool << ": unknown option " << first << '\n' << usage;
        return 2;
    }
    return std::nullopt;
}

}  // namespace bm::tools
