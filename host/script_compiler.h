#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm::host {

// Compiles script source into the bytes of a compiled module file (.pyo), exactly as the
// running interpreter writes them: its 16-byte header, then the marshalled code.
// Needs a started interpreter. On a syntax error the interpreter's error stays set and the
// result is empty.
std::optional<std::basic_string<std::uint8_t>> CompileModule(std::string_view source, const std::string& fileName);

}  // namespace bm::host
