#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/string_table_writer.h"

namespace bm::test {

// The bytes of a "strings.bin" with the given languages; each row is a key and its text in
// every language, in order.
inline tools::ByteString StringsBin(const std::vector<std::string>& languages,
                                    const std::vector<std::pair<std::string, std::vector<std::string>>>& rows) {
    auto bytes = [](const std::string& s) { return tools::ByteString(s.begin(), s.end()); };
    tools::StringTableSource source;
    for (const auto& language : languages) source.languages.push_back({bytes(language), {}});
    for (const auto& [key, texts] : rows) {
        source.keys.push_back(bytes(key));
        for (std::size_t i = 0; i < languages.size(); ++i) source.languages[i].texts.push_back(bytes(texts.at(i)));
    }
    return tools::BuildStringTable(source);
}

}  // namespace bm::test
