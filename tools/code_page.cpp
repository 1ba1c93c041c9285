/*
 * Converts text between UTF-8 and one named code page through a pair of iconv descriptors that a
 * CodePage opens in its constructor and closes in its destructor. Both directions run through
 * Convert, which yields the whole result or the offset where conversion stopped. Converting
 * changes the state held in a descriptor, so one CodePage must not convert on two threads at once.
 */
#include "tools/code_page.h"

#include <cerrno>
#include <cstdio>

namespace bm::tools {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Runs `converter` over all of the input, flushing its shift state at the end.
std::optional<std::string> Convert(iconv_t converter, const char* input, std::size_t size,
                                   std::size_t& failedAt) {
    // Clears any shift state a failed earlier call left in the descriptor.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* in = const_cast<char*>(input);
    std::size_t inLeft = size;
    char buffer[256];
    bool flushing = false;
    while (true) {
        char* outPos = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = flushing ? iconv(converter, nullptr, nullptr, &outPos, &outLeft)
                                            : iconv(converter, &in, &inLeft, &outPos, &outLeft);
        // Output is kept before the result is tested, because a full buffer (E2BIG) still holds
        // converted bytes.
        out.append(buffer, static_cast<std::size_t>(outPos - buffer));
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing) return out;
            flushing = true;
        } else if (errno != E2BIG) {
            // iconv leaves `in` at the start of the sequence it could not convert.
            failedAt = static_cast<std::size_t>(in - input);
            return std::nullopt;
        }
    }
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    toCodePage_ = iconv_open(name_.c_str(), "UTF-8");
    toUtf8_ = iconv_open("UTF-8", name_.c_str());
    if (toCodePage_ == kNoConverter || toUtf8_ == kNoConverter) {
        // A throwing constructor never reaches the destructor, so a descriptor that did open is
        // closed here.
        if (toCodePage_ != kNoConverter) iconv_close(toCodePage_);
        if (toUtf8_ != kNoConverter) iconv_close(toUtf8_);
        throw CodePageError("unknown code page \"" + name_ + "\"");
    }
}

CodePage::~CodePage() {
    iconv_close(toCodePage_);
    iconv_close(toUtf8_);
}

std::optional<ByteString> CodePage::encode(std::string_view utf8, std::size_t& failedAt) {
    auto converted = Convert(toCodePage_, utf8.data(), utf8.size(), failedAt);
    if (!converted) return std::nullopt;
    return ByteString(converted->begin(), converted->end());
}

std::optional<std::string> CodePage::decode(std::span<const std::uint8_t> bytes, std::size_t& failedAt) {
    return Convert(toUtf8_, reinterpret_cast<const char*>(bytes.data()), bytes.size(), failedAt);
}

std::string CodePointName(std::string_view utf8, std::size_t offset) {
    const auto lead = static_cast<std::uint8_t>(utf8[offset]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: E2 82 AC has length 3, so E2 & 0F = 2, and the two
    // following bytes make it 0x82, then 0x20AC.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && offset + i < utf8.size(); ++i) {
        code = code << 6 | (static_cast<std::uint8_t>(utf8[offset + i]) & 0x3F);
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

}  // namespace bm::tools
