#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm::platform {

// Texts of the file formats: names compared without regard to ASCII case (as the registry
// compares them), and numbers written as lower-case hex digits.

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

inline bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
    });
}

// Appends `value` in lower-case hex, with leading zeros up to `minDigits`.
inline void AppendHex(std::string& out, std::uint64_t value, std::size_t minDigits = 1) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    if (count < minDigits) out.append(minDigits - count, '0');
    while (count > 0) out += digits[--count];
}

}  // namespace bm::platform
