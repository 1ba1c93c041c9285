/*
 * Loads the bytes into a local StringTable and copies everything out of it: the keys first, then
 * per language the name and texts. The result owns its bytes, so it outlives both the table and
 * the input.
 */
#include "tools/string_table_reader.h"

#include "core/string_table.h"

namespace bm::tools {

namespace {

ByteString Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

StringTableSource ReadStringTable(std::span<const std::uint8_t> bytes) {
    core::StringTable table;
    if (!table.load(bytes, {})) throw StringTableError("not a valid string table");
    StringTableSource source;
    for (std::uint32_t number = 0; number < table.keyCount(); ++number) {
        source.keys.push_back(Copy(*table.key(number)));
    }
    for (std::uint32_t language = 0; language < table.languageCount(); ++language) {
        const std::string_view name = *table.languageName(language);
        StringTableLanguage read{ByteString(name.begin(), name.end()), {}};
        // Running over the same numbers as the key loop keeps texts[n] the text of keys[n].
        for (std::uint32_t number = 0; number < table.keyCount(); ++number) {
            read.texts.push_back(Copy(*table.textAt(language, number)));
        }
        source.languages.push_back(std::move(read));
    }
    return source;
}

}  // namespace bm::tools
