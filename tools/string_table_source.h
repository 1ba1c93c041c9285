#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bm::tools {

using ByteString = std::basic_string<std::uint8_t>;

// One language of a string table: its name and one text per key, in the order of the keys.
struct StringTableLanguage {
    ByteString name;
    std::vector<ByteString> texts;
};

// The contents of "strings.bin": keys and texts as bytes, in the code page of their language.
struct StringTableSource {
    std::vector<ByteString> keys;
    std::vector<StringTableLanguage> languages;
};

// Contents that cannot be written as a table, or bytes that do not read as one.
class StringTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace bm::tools
