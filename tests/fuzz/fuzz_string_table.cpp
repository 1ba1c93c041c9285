// Loads arbitrary bytes as "strings.bin" and, when they load, reads everything a script or the
// host could ask of the table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "core/string_table.h"

namespace {

using bm::core::StringTable;

// Being volatile, it makes the compiler keep the reads whose results are stored here.
volatile std::size_t g_sink;

// Reads each byte of a returned span, so that one reaching outside its memory shows up under a
// memory checker.
void Touch(std::span<const std::uint8_t> bytes) {
    std::size_t sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    g_sink = sum;
}

void LookUpKeys(const StringTable& table) {
    for (std::string_view key : {"a", "AB", "CfgTitle", "", "CfgCfxMode"}) {
        if (auto text = table.text({reinterpret_cast<const std::uint8_t*>(key.data()), key.size()})) Touch(*text);
        // strlen runs on to the terminator, so textZ must end its text inside readable memory.
        if (const char* text = table.textZ(key)) g_sink = std::strlen(text);
    }
}

void ReadEverything(StringTable& table) {
    LookUpKeys(table);
    for (std::uint32_t language = 0; language < table.languageCount(); ++language) {
        const std::string_view name = *table.languageName(language);
        g_sink = name.size();
        table.selectLanguage(name);
        // text and textZ take no language argument, so the same keys are looked up again after
        // each selection.
        LookUpKeys(table);
        for (std::uint32_t number = 0; number < table.keyCount(); ++number) {
            auto key = *table.key(number);
            Touch(key);
            Touch(*table.textAt(language, number));
            // A listed key that findKey does not find is passed over, since the result of
            // text(key) is dereferenced unchecked.
            if (table.findKey(key)) Touch(*table.text(key));
        }
    }
    g_sink = table.currentLanguageName().size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::string_view language : {"", "eng"}) {
        StringTable table;
        if (table.load({data, size}, language)) ReadEverything(table);
    }
    return 0;
}
