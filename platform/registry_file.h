#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/memory_registry.h"
#include "platform/registry.h"

namespace bm::platform {

// The first line of every registry file.
inline constexpr std::string_view kRegistryFileHeader = "Windows Registry Editor Version 5.00";

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::string_view RegistryRootName(RegistryRoot root);

// A key path is storable when it is empty (the root itself) or made of non-empty components
// separated by single backslashes; names of keys and values must hold no control characters
// (bytes below 0x20), since one line of the file holds each of them.
bool IsStorableKeyPath(std::string_view key);
bool IsStorableValueName(std::string_view name);

// Reads the keys of one root from the text of a registry file in the Windows export format.
// Accepts a UTF-8 byte-order mark, CRLF line ends, blank lines, comment lines starting with ';',
// "@" for the default value and values written as hex:, hex(N): or dword:, wrapped over
// continuation lines ending with '\'. Gives nullopt for text that is damaged (missing header,
// truncated or malformed lines, bad hex) or that holds a key of another root or a deletion entry.
std::optional<RegistryKeys> ParseRegistryFile(std::string_view text, RegistryRoot root);

// The text of a registry file holding `keys` under `root`, the same for the same keys: keys and
// values in name order, binary data wrapped to lines of at most 80 columns, '\n' line ends.
// Gives nullopt when a key path or value name is not storable.
std::optional<std::string> FormatRegistryFile(const RegistryKeys& keys, RegistryRoot root);

}  // namespace bm::platform
