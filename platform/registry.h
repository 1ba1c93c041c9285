#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm::platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// A registry value type by its Windows number. The host reads and writes the three named ones;
// any other number found in a stored file is carried as it is, so that it is written back unchanged.
enum class RegistryType : std::uint32_t { String = 1, Binary = 3, Dword = 4 };

// What became of a value written. The numbers are kept in recordings.
enum class RegistryWrite : std::uint8_t {
    Failed = 0,    // the root cannot be written; nothing changed
    Stored = 1,
    TooLarge = 2,  // the root cannot hold it beside what it holds; nothing changed
};

struct RegistryValue {
    RegistryType type = RegistryType::Binary;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RegistryValue&) const = default;
};

// One registry root. Key paths use backslashes ("SOFTWARE\\Kestrelworks\\Brightmine")
// and compare without regard to ASCII case, as the Windows registry does.
class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key, creating it when missing; false when the root cannot be written or read.
    virtual bool createKey(const std::string& key) = 0;
    virtual std::optional<RegistryValue> query(const std::string& key, const std::string& name) = 0;
    // Stores the value and persists it.
    virtual RegistryWrite set(const std::string& key, const std::string& name, const RegistryValue& value) = 0;
};

}  // namespace bm::platform
