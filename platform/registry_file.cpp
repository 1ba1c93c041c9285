/*
 * Turns the text of a registry export into a map of keys and their values for one root, and turns
 * such a map back into text. Reading goes line by line: the header comes first, a key line selects
 * the map that the value lines after it fill, and one bad line makes the whole text be refused.
 * Writing walks the map in its own order and emits the same syntax. Both directions apply the same
 * checks to key paths and value names, so a name that the reader would refuse is not written
 * either.
 */
#include "platform/registry_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/little_endian.h"

namespace bm::platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kContinuationIndent = "  ";
// Wrapped lines stay within this width, their closing '\' included, as regedit's do.
constexpr std::size_t kMaxLineWidth = 80;
constexpr std::size_t kDwordDigits = 8;
constexpr std::size_t kMaxTypeDigits = 8;

// Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
// names would count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// '\r' is among the blanks so that trimming a line's end also removes the first half of a CRLF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole of `text` as a hexadecimal number of minDigits to maxDigits digits.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    // The upper limit also protects the shift below: eight digits fill the 32 bits exactly, and a
    // ninth would push the first one out.
    if (text.size() < minDigits || text.size() > maxDigits) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// "01,ab,ff": two digits per byte, commas between, nothing after the last.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // A value may hold no data at all: "hex:" gives an empty byte list, not an error.
    if (text.empty()) return bytes;
    for (;;) {
        // substr stops at the end of the text, so a lone last digit, or nothing after a final
        // comma, fails the two-digit minimum.
        auto byte = ParseHexNumber(text.substr(0, 2), 2, 2);
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        text.remove_prefix(2);
        if (text.empty()) return bytes;
        if (text.front() != ',') return std::nullopt;
        text.remove_prefix(1);
    }
}

// The bytes are a view into the text that was parsed, so that text must stay alive while they are
// read.
struct HexTypePrefix {
    RegistryType type;
    std::string_view bytes;
};

// "hex:" for binary data, "hex(N):" for the type numbered N (hexadecimal).
std::optional<HexTypePrefix> ParseHexTypePrefix(std::string_view data) {
    constexpr std::string_view kBinary = "hex:";
    constexpr std::string_view kTyped = "hex(";
    if (data.starts_with(kBinary)) return HexTypePrefix{RegistryType::Binary, data.substr(kBinary.size())};
    if (!data.starts_with(kTyped)) return std::nullopt;
    auto close = data.find("):", kTyped.size());
    if (close == std::string_view::npos) return std::nullopt;
    auto number = ParseHexNumber(data.substr(kTyped.size(), close - kTyped.size()), 1, kMaxTypeDigits);
    if (!number) return std::nullopt;
    // For "hex(7):41,00" the type is 7 and the rest is "41,00"; the 2 skips the "):".
    return HexTypePrefix{static_cast<RegistryType>(*number), data.substr(close + 2)};
}

// "@" or a quoted name in which only \" and \\ are escapes. Moves `line` past the name.
std::optional<std::string> ParseValueName(std::string_view& line) {
    if (line.starts_with('@')) {
        line.remove_prefix(1);
        return std::string();
    }
    if (!line.starts_with('"')) return std::nullopt;
    std::string name;
    for (std::size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return name;
        }
        if (c == '\\') {
            // The length is tested before the escaped character is read, so a line ending in a
            // backslash is refused and not read past. The text "a\"b" in its quotes gives the name
            // a"b.
            if (++i == line.size() || (line[i] != '"' && line[i] != '\\')) return std::nullopt;
            c = line[i];
        }
        name += c;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> DwordBytes(std::uint32_t value) {
    std::vector<std::uint8_t> bytes(4);
    StoreLe32(bytes.data(), value);
    return bytes;
}

// Reads four bytes without looking at the size, so the caller must have checked it.
std::uint32_t DwordValue(const std::vector<std::uint8_t>& bytes) { return LoadLe32(bytes.data()); }

// Hands out the lines of a text without their line ends and trailing blanks.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    // A last line without '\n' is still handed out, while a '\n' at the very end does not produce
    // one more empty line.
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        auto end = rest_.find('\n');
        line = TrimTrailingBlanks(rest_.substr(0, end));
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        return true;
    }

private:
    std::string_view rest_;
};

// Good for a single parse(): the lines are used up and the keys are moved out. It keeps only views
// of the text, which must outlive it.
class RegistryFileParser {
public:
    RegistryFileParser(std::string_view text, RegistryRoot root) : lines_(text), rootName_(RegistryRootName(root)) {}

    std::optional<RegistryKeys> parse() {
        std::string_view line;
        if (!lines_.next(line) || line != kRegistryFileHeader) return std::nullopt;
        while (lines_.next(line)) {
            // A comment is recognised only by ';' in the first column; an indented one is taken
            // for a value line and refused.
            if (line.empty() || line.front() == ';') continue;
            bool parsed = line.front() == '[' ? parseKeyLine(line) : parseValueLine(line);
            if (!parsed) return std::nullopt;
        }
        return std::move(keys_);
    }

private:
    // "[ROOT]" or "[ROOT\path]". A deletion entry "[-ROOT...]" fails the root comparison.
    bool parseKeyLine(std::string_view line) {
        if (line.size() < 2 || line.back() != ']') return false;
        std::string_view path = line.substr(1, line.size() - 2);
        // The first backslash divides the root from the key: "HKEY_CURRENT_USER\A\B" gives the key
        // "A\B". Without one the line names the root itself, whose key is empty.
        auto separator = path.find('\\');
        if (!EqualsIgnoringAsciiCase(path.substr(0, separator), rootName_)) return false;
        std::string_view key;
        if (separator != std::string_view::npos) {
            key = path.substr(separator + 1);
            // An empty key passes the storable check because it stands for the root, so "[ROOT\]"
            // has to be refused here.
            if (key.empty()) return false;
        }
        if (!IsStorableKeyPath(key)) return false;
        // A key listed twice goes on filling the same map, and a key without values still gets an
        // entry. Entries are added only here, where the pointer is replaced too, so it cannot go
        // stale between key lines.
        currentKey_ = &keys_[std::string(key)];
        return true;
    }

    bool parseValueLine(std::string_view line) {
        if (!currentKey_) return false;
        auto name = ParseValueName(line);
        // ParseValueName has moved the line on to what follows the name, and no blank is allowed
        // before the '='.
        if (!name || !IsStorableValueName(*name) || !line.starts_with('=')) return false;
        auto value = parseValueData(line.substr(1));
        if (!value) return false;
        // When a name comes twice under a key, the later value wins.
        currentKey_->insert_or_assign(std::move(*name), std::move(*value));
        return true;
    }

    std::optional<RegistryValue> parseValueData(std::string_view data) {
        constexpr std::string_view kDword = "dword:";
        if (data.starts_with(kDword)) {
            auto number = ParseHexNumber(data.substr(kDword.size()), kDwordDigits, kDwordDigits);
            if (!number) return std::nullopt;
            return RegistryValue{RegistryType::Dword, DwordBytes(*number)};
        }
        // Everything that is not a dword has to be hex data; a quoted string finds no prefix and
        // is refused.
        auto joined = joinContinuationLines(data);
        if (!joined) return std::nullopt;
        auto prefix = ParseHexTypePrefix(*joined);
        if (!prefix) return std::nullopt;
        auto bytes = ParseHexBytes(prefix->bytes);
        if (!bytes) return std::nullopt;
        return RegistryValue{prefix->type, std::move(*bytes)};
    }

    // Hex data goes on over the following lines while a line ends with '\'.
    std::optional<std::string> joinContinuationLines(std::string_view first) {
        std::string data(first);
        while (!data.empty() && data.back() == '\\') {
            data.pop_back();
            std::string_view next;
            // A '\' on the last line promises more data than there is, which means the text was
            // cut off.
            if (!lines_.next(next)) return std::nullopt;
            data += TrimLeadingBlanks(next);
        }
        return data;
    }

    LineReader lines_;
    std::string_view rootName_;
    RegistryKeys keys_;
    RegistryValues* currentKey_ = nullptr;
};


void AppendValueName(std::string& out, std::string_view name) {
    if (name.empty()) {
        out += '@';
        return;
    }
    out += '"';
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// "01,02,...", broken before a byte that would not leave room for the '\' on its line.
void AppendWrappedHexBytes(std::string& out, std::size_t lineStart, const std::vector<std::uint8_t>& bytes) {
    std::size_t column = out.size() - lineStart;
    // The first byte stays on the name's line even when a long name has used up the width. After
    // that a break always leaves room for more, so this is never reset.
    bool lineHasByte = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bool last = i + 1 == bytes.size();
        std::size_t width = last ? 2 : 3;
        if (lineHasByte && column + width + 1 > kMaxLineWidth) {
            out += "\\\n";
            out += kContinuationIndent;
            column = kContinuationIndent.size();
        }
        AppendHex(out, bytes[i], 2);
        if (!last) out += ',';
        column += width;
        lineHasByte = true;
    }
}

void AppendValueLine(std::string& out, std::string_view name, const RegistryValue& value) {
    std::size_t lineStart = out.size();
    AppendValueName(out, name);
    out += '=';
    // A Dword value that is not four bytes long is written as hex(4): instead, which keeps its
    // bytes as they are.
    if (value.type == RegistryType::Dword && value.bytes.size() == 4) {
        out += "dword:";
        AppendHex(out, DwordValue(value.bytes), kDwordDigits);
    } else {
        if (value.type == RegistryType::Binary) {
            out += "hex:";
        } else {
            out += "hex(";
            AppendHex(out, static_cast<std::uint32_t>(value.type), 1);
            out += "):";
        }
        AppendWrappedHexBytes(out, lineStart, value.bytes);
    }
    out += '\n';
}

}  // namespace

std::string_view RegistryRootName(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool IsStorableKeyPath(std::string_view key) {
    if (key.empty()) return true;
    if (std::any_of(key.begin(), key.end(), IsControl)) return false;
    // A doubled backslash would mean an empty component, as in "A\\B".
    return key.front() != '\\' && key.back() != '\\' && key.find("\\\\") == std::string_view::npos;
}

bool IsStorableValueName(std::string_view name) { return std::none_of(name.begin(), name.end(), IsControl); }

std::optional<RegistryKeys> ParseRegistryFile(std::string_view text, RegistryRoot root) {
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    return RegistryFileParser(text, root).parse();
}

std::optional<std::string> FormatRegistryFile(const RegistryKeys& keys, RegistryRoot root) {
    std::string out(kRegistryFileHeader);
    out += "\n\n";
    for (const auto& [key, values] : keys) {
        if (!IsStorableKeyPath(key)) return std::nullopt;
        out += '[';
        out += RegistryRootName(root);
        if (!key.empty()) {
            out += '\\';
            out += key;
        }
        // Written for keys without values as well, so that they still exist after reading.
        out += "]\n";
        for (const auto& [name, value] : values) {
            if (!IsStorableValueName(name)) return std::nullopt;
            AppendValueLine(out, name, value);
        }
        out += '\n';
    }
    return out;
}

}  // namespace bm::platform
