#pragma once
#include <iconv.h>

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/string_table_source.h"

namespace bm::tools {

// Texts of a language with no code page named are written in Latin-1.
inline constexpr std::string_view kDefaultCodePage = "ISO-8859-1";

class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts between UTF-8 and one code page known to the C library's iconv.
class CodePage {
public:
    // Throws CodePageError when iconv does not know the name.
    explicit CodePage(std::string name);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    const std::string& name() const { return name_; }

    // UTF-8 to the code page; nothing when a character cannot be converted (or the input is not
    // UTF-8), with `failedAt` set to that character's offset in `utf8`.
    std::optional<ByteString> encode(std::string_view utf8, std::size_t& failedAt);
    // The code page to UTF-8; nothing when a byte is not a character of the code page, with
    // `failedAt` set to its offset.
    std::optional<std::string> decode(std::span<const std::uint8_t> bytes, std::size_t& failedAt);

private:
    std::string name_;
    iconv_t toCodePage_;
    iconv_t toUtf8_;
};

// "U+20AC" for the UTF-8 character starting at `offset`, for messages.
std::string CodePointName(std::string_view utf8, std::size_t offset);

}  // namespace bm::tools
