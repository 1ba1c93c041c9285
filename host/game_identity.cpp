/*
 * Parses the text of a game description into a GameIdentity and derives the lock name from the
 * result. ReadGameDescription walks the lines and gives each to ReadLine, which finds the key in
 * kKeys, runs that key's check on the value and stores it through a member pointer. Failures
 * travel back as text: an empty string means success at each level, and the first reason found
 * ends the reading.
 */
#include "host/game_identity.h"

#include <array>
#include <cctype>

namespace bm::host {

namespace {

constexpr std::size_t kMaxTitleBytes = 80;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxPageBytes = 200;
// Has to equal the default of GameIdentity::settingsName, or lockName would no longer recognise
// the sample game.
constexpr std::string_view kSampleSettings = "Kestrelworks/Brightmine";
constexpr const char* kSampleLockName = "BrightmineWindowClass";

// A carriage return is dropped only at the back, which is where files with CRLF line ends leave
// one after the split at '\n'.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Well-formed UTF-8 with no control characters: what a window title may hold.
bool IsPrintableUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // An overlong form spells a code in more bytes than it needs: E0 80 AF decodes to 0x2F,
        // below the 0x800 where three-byte codes begin. The range D800 to DFFF is reserved for
        // UTF-16 surrogates.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        // The second range is DEL and the C1 controls, which arrive as two bytes: C2 85 decodes to
        // 0x85 and is refused.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        i += length;
    }
    return true;
}

// One folder or file name that becomes part of a path: letters, digits, '.', '_' and '-',
// starting with a letter or digit, so that it can be neither "..", hidden, nor a separator.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (!std::isalnum(static_cast<unsigned char>(name.front()))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

// Names joined by `separators`; between `fewest` and `most` of them.
bool IsSafePath(std::string_view path, std::string_view separators, int fewest, int most) {
    int names = 0;
    while (true) {
        const std::size_t end = path.find_first_of(separators);
        // An empty name fails here, so a leading, trailing or doubled separator refuses the whole
        // path: "a//b" stops at its second name.
        if (!IsSafeName(path.substr(0, end))) return false;
        ++names;
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return names >= fewest && names <= most;
}

std::string CheckTitle(std::string_view value) {
    if (value.empty() || value.size() > kMaxTitleBytes) return "title must be 1 to 80 bytes";
    if (!IsPrintableUtf8(value)) return "title must be UTF-8 text without control characters";
    return {};
}

std::string CheckSettings(std::string_view value) {
    if (!IsSafePath(value, "/", 2, 2))
        return "settings must be Company/Game: two names of letters, digits, '.', '_' or '-'";
    return {};
}

std::string CheckData(std::string_view value) {
    if (!IsSafePath(value, "/", 1, 2))
        return "data must be Company/Game or Game: names of letters, digits, '.', '_' or '-'";
    return {};
}

std::string CheckIcon(std::string_view value) {
    // The total is capped as well, because eight names of 64 bytes could reach 519 bytes with
    // their separators.
    if (value.size() > kMaxPageBytes || !IsSafePath(value, "/\\", 1, 8))
        return "icon must be a page in the archives, such as Gfx/Icon (no extension, no '..')";
    return {};
}

// One accepted key: `check` returns the reason a value is refused, or an empty string, and `field`
// is where an accepted value goes.
struct Key {
    std::string_view name;
    std::string (*check)(std::string_view);
    std::string GameIdentity::*field;
};

// Names must be in lower case, since SameKey folds only the text from the file. The position in
// this table is also the index into `seen`.
constexpr std::array<Key, 4> kKeys{{
    {"title", CheckTitle, &GameIdentity::title},
    {"settings", CheckSettings, &GameIdentity::settingsName},
    {"data", CheckData, &GameIdentity::dataFolder},
    {"icon", CheckIcon, &GameIdentity::iconPage},
}};

// Ignores ASCII case in `a` only; `b` must already be lower case.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

// The reason a line cannot be used, empty when it was taken; `seen` marks the keys given.
std::string ReadLine(std::string_view line, GameIdentity& identity, std::array<bool, kKeys.size()>& seen) {
    line = Trimmed(line);
    // Comment marks count only at the start of a line: "title = A # B" gives the title "A # B".
    if (line.empty() || line.front() == '#' || line.front() == ';' || SameKey(line, "[game]")) return {};
    // Splits at the first '=', so a value may contain more of them.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return "no '=' (lines are key = value)";
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (!SameKey(key, kKeys[i].name)) continue;
        if (seen[i]) return std::string(kKeys[i].name) + " is given twice";
        seen[i] = true;
        // An empty value reaches the check too, and all four refuse it; to keep a default, the key
        // has to be left out.
        if (std::string reason = kKeys[i].check(value); !reason.empty()) return reason;
        identity.*kKeys[i].field = std::string(value);
        return {};
    }
    return "unknown key \"" + std::string(key) + "\" (known: title, settings, data, icon)";
}

}  // namespace

std::string GameIdentity::lockName() const {
    if (settingsName == kSampleSettings) return kSampleLockName;
    std::string name = settingsName;
    for (char& c : name) {
        if (c == '/') c = '+';
    }
    return name;
}

std::string ReadGameDescription(std::string_view text, GameIdentity& identity) {
    // Left in place, the mark would become part of the first line and spoil its key or heading.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors that mark UTF-8
    // Lines fill a copy, so a failure on a later line leaves the caller's identity as it was.
    GameIdentity read = identity;
    std::array<bool, kKeys.size()> seen{};
    // Skipped lines are counted too, so the number in a reason matches what an editor shows.
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.find('\0') != std::string_view::npos) return "line " + std::to_string(number) + ": not text";
        if (std::string reason = ReadLine(line, read, seen); !reason.empty())
            return "line " + std::to_string(number) + ": " + reason;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    identity = std::move(read);
    return {};
}

}  // namespace bm::host
