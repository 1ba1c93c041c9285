/*
 * Encodes input recordings to bytes and reads them back, with one table of shapes driving both
 * directions. ShapeOf finds a kind's row; AppendRecordEntry writes the tag, numbers and
 * length-prefixed texts it calls for, and EntryParser reads the same layout. ParseRecord checks
 * magic and version, then hands the bytes to a new EntryParser, which accepts them only if they
 * finish with an end entry. SameQuestion uses the same rows to compare what two entries asked, so
 * a changed row alters the file format and the comparison together.
 */
#include "core/input_record.h"

#include <array>
#include <cstring>
#include <optional>

#include "core/byte_reader.h"
#include "platform/window_system.h"
#include "platform/ascii_text.h"
#include "platform/little_endian.h"

namespace bm::core {

namespace {

constexpr std::uint8_t kFirstKind = static_cast<std::uint8_t>(RecordKind::End);
constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(RecordKind::DialogSettings);
constexpr std::uint32_t kMaxClockStepMs = 24u * 60 * 60 * 1000;

// Indexed by kind number minus the first (each row names its kind, and a test holds them to their
// places); a fact has every number and text in its question.
const std::array<RecordShape, kLastKind - kFirstKind + 1>& Shapes() {
    // After the description come the number widths, the text count, and how many leading numbers
    // and texts form the question. RegistryQuery, tag 19 in slot 18, holds three numbers and three
    // texts; its first number and first two texts are the question, the rest the answer.
    static const std::array<RecordShape, kLastKind - kFirstKind + 1> shapes{{
        {RecordKind::End, "the end of the process", {}, 0, 0, 0},
        {RecordKind::Clock, "the clock", {4}, 0, 0, 0},
        {RecordKind::Counter, "the performance counter", {8}, 0, 0, 0},
        {RecordKind::CounterFrequency, "the performance counter's frequency", {8}, 0, 0, 0},
        {RecordKind::UserName, "the user's name", {}, 1, 0, 0},
        {RecordKind::Archive, "an archive", {1, 8, 8}, 1, 3, 1},
        {RecordKind::WindowCreated, "the game window", {1}, 0, 0, 0},
        {RecordKind::Message, "a window message", {1, 1, 1, 4, 4, 4, 1}, 0, 0, 0},
        {RecordKind::NoMessage, "an empty message queue", {}, 0, 0, 0},
        {RecordKind::Cursor, "the cursor position", {4, 4}, 0, 0, 0},
        {RecordKind::MousePresent, "whether a mouse is present", {1}, 0, 0, 0},
        {RecordKind::CapsLock, "the caps lock state", {1}, 0, 0, 0},
        {RecordKind::LayoutCharacter, "a key's character", {1, 1, 1, 1, 1}, 0, 3, 0},
        {RecordKind::JoystickCount, "the number of joysticks", {4}, 0, 0, 0},
        {RecordKind::JoystickOpen, "a joystick", {4, 1}, 0, 1, 0},
        {RecordKind::JoystickPosition, "the joystick's position", {1, 4, 4, 4, 4}, 0, 0, 0},
        {RecordKind::JoystickCaps, "the joystick's ranges", {4, 4, 4, 4, 4, 4}, 0, 0, 0},
        {RecordKind::RegistryCreateKey, "a registry key", {1, 1}, 1, 1, 1},
        {RecordKind::RegistryQuery, "a registry value", {1, 1, 4}, 3, 1, 2},
        {RecordKind::RegistrySet, "a registry value written", {1, 4, 1}, 3, 2, 3},
        {RecordKind::OtherInstance, "another running copy", {1}, 1, 0, 0},
        {RecordKind::RunStart, "the start of a run", {4}, 0, 1, 0},
        {RecordKind::FrameEnd, "the end of a frame", {4, 4, 4}, 0, 3, 0},
        {RecordKind::DialogSettings, "the settings after the settings dialog", {}, 3, 0, 0},
    }};
    return shapes;
}

using platform::AppendLe;
using platform::LoadLe;

// Reads entries one after another, remembering where it is for the error message.
class EntryParser {
public:
    explicit EntryParser(std::span<const std::uint8_t> bytes) : file_(bytes) {}

    bool parse(std::vector<RecordEntry>& entries, std::string& error) {
        // Starts behind the 12 header bytes without looking at them, so the caller must have
        // checked them first.
        std::uint64_t at = kRecordHeaderSize;
        while (at < file_.size()) {
            RecordEntry entry;
            const std::uint64_t start = at;
            // The order matters: parseEntry fills in every number of the kind's shape, and the two
            // checks after it index them without a bounds test. Entries read before a fault stay
            // in the vector.
            if (!parseEntry(at, entry, error) || !meaningful(entry, start, error) || !clockStepPossible(entry, start, error)) {
                return false;
            }
            entries.push_back(std::move(entry));
            if (entries.back().kind == RecordKind::End) {
                // Only an end entry that stops exactly at the file's last byte succeeds; a second
                // end entry also counts as trailing bytes.
                if (at == file_.size()) return true;
                error = "bytes follow the end entry at offset " + std::to_string(at);
                return false;
            }
        }
        error = "the recording has no end entry: it was cut short (or its process did not end normally)";
        return false;
    }

private:
    bool parseEntry(std::uint64_t& at, RecordEntry& entry, std::string& error) {
        const std::uint64_t start = at;
        const std::uint8_t tag = *file_.u8(at);
        const RecordShape* shape = ShapeOf(static_cast<RecordKind>(tag));
        if (!shape) {
            error = "unknown entry tag " + std::to_string(tag) + " at offset " + std::to_string(start);
            return false;
        }
        entry.kind = static_cast<RecordKind>(tag);
        ++at;
        // A clock entry at offset 12 has one width of 4: its tag is at 12, its number at 13 to 16,
        // and at finishes on 17.
        for (std::uint8_t width : shape->widths) {
            const auto bytes = file_.range(at, width);
            if (!bytes) return truncated(*shape, start, error);
            entry.numbers.push_back(LoadLe(*bytes));
            at += width;
        }
        for (std::size_t i = 0; i < shape->texts; ++i) {
            const auto length = file_.u32(at);
            if (!length) return truncated(*shape, start, error);
            const auto bytes = file_.range(at + 4, *length);
            // A bad length gets its own message, naming the offset of the length field and not
            // that of the entry.
            if (!bytes) {
                error = "a length of " + std::to_string(*length) + " bytes at offset " + std::to_string(at) +
                        " reaches past the end of the file (" + std::to_string(file_.size()) + " bytes)";
                return false;
            }
            entry.texts.emplace_back(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            at += 4 + *length;
        }
        return true;
    }

    // Values the host would take for something they cannot be.
    static bool meaningful(const RecordEntry& entry, std::uint64_t start, std::string& error) {
        // ToggleFullScreen has to remain the last message kind: a kind numbered after it would be
        // refused here.
        constexpr auto kLastMessage = static_cast<std::uint64_t>(platform::MessageKind::ToggleFullScreen);
        if (entry.kind == RecordKind::Message && entry.numbers[kMessageKind] > kLastMessage) {
            error = "a window message of unknown kind " + std::to_string(entry.numbers[kMessageKind]) + " at offset " +
                    std::to_string(start);
            return false;
        }
        return true;
    }

    // The millisecond clock is read at least once a frame. Between two readings a recorder can
    // have waited for a message while the game was in the background, or kept the settings
    // dialog open, but it never steps back, and a day is far more than a player leaves a game
    // waiting: a longer step is a damaged file, and replaying it would wait that long.
    bool clockStepPossible(const RecordEntry& entry, std::uint64_t start, std::string& error) {
        if (entry.kind != RecordKind::Clock) return true;
        const auto reading = static_cast<std::uint32_t>(entry.numbers[0]);
        // Unsigned distances, as the clock wraps: a step back is one of more than 24 days.
        if (lastClock_ && static_cast<std::uint32_t>(reading - *lastClock_) > kMaxClockStepMs) {
            error = "the clock jumps from " + std::to_string(*lastClock_) + " ms to " + std::to_string(reading) +
                    " ms at offset " + std::to_string(start) + ": no recording steps more than a day, nor back";
            return false;
        }
        lastClock_ = reading;
        return true;
    }

    bool truncated(const RecordShape& shape, std::uint64_t start, std::string& error) const {
        error = "the file ends inside an entry (" + std::string(shape.what) + ") at offset " + std::to_string(start);
        return false;
    }

    ByteReader file_;
    std::optional<std::uint32_t> lastClock_;
};

}  // namespace

std::string HexText(std::uint64_t value) {
    std::string out = "0x";
    platform::AppendHex(out, value);
    return out;
}

namespace {

// Texts may be bytes of any kind: printable ones as they are, the others as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // The backslash is escaped too, so an escape in the output can't be mistaken for text that
        // contained one. The loop variable is unsigned so that byte 0xE9 reaches AppendHex as 233,
        // not as a negative value.
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            platform::AppendHex(out, c, 2);
        }
    }
    return out;
}

}  // namespace

const RecordShape* ShapeOf(RecordKind kind) {
    const auto number = static_cast<std::uint8_t>(kind);
    // Tags 1 to 24 map to slots 0 to 23; the test comes first because 0 would index before the
    // array. Rows are static, so callers may keep the pointer.
    if (number < kFirstKind || number > kLastKind) return nullptr;
    return &Shapes()[number - kFirstKind];
}

std::vector<std::uint8_t> EncodeRecordHeader() {
    std::vector<std::uint8_t> out(std::begin(kRecordMagic), std::end(kRecordMagic));
    AppendLe(out, kRecordVersion, 4);
    return out;
}

void AppendRecordEntry(std::vector<std::uint8_t>& out, const RecordEntry& entry) {
    // Requires a kind the table knows: the row is dereferenced directly.
    const RecordShape& shape = *ShapeOf(entry.kind);
    out.push_back(static_cast<std::uint8_t>(entry.kind));
    for (std::size_t i = 0; i < shape.widths.size(); ++i) {
        // The shape decides how much is written: a missing number goes out as 0, a missing text as
        // length 0, and surplus ones are left out, so the bytes that follow still line up for the
        // parser.
        AppendLe(out, i < entry.numbers.size() ? entry.numbers[i] : 0, shape.widths[i]);
    }
    for (std::size_t i = 0; i < shape.texts; ++i) {
        const std::string empty;
        const std::string& text = i < entry.texts.size() ? entry.texts[i] : empty;
        AppendLe(out, text.size(), 4);
        out.insert(out.end(), text.begin(), text.end());
    }
}

bool ParseRecord(std::span<const std::uint8_t> bytes, std::vector<RecordEntry>& entries, std::string& error) {
    // Cleared before any check, so a failed call leaves no entries of an earlier recording behind;
    // it can leave those read before the fault.
    entries.clear();
    if (bytes.size() < sizeof kRecordMagic || std::memcmp(bytes.data(), kRecordMagic, sizeof kRecordMagic) != 0) {
        error = "not a Bright Mine input recording (no BMRECORD at its start)";
        return false;
    }
    const ByteReader file(bytes);
    const auto version = file.u32(sizeof kRecordMagic);
    if (!version) {
        error = "the file ends inside its header";
        return false;
    }
    if (*version != kRecordVersion) {
        error = "recording version " + std::to_string(*version) + "; this host reads version " +
                std::to_string(kRecordVersion);
        return false;
    }
    return EntryParser(bytes).parse(entries, error);
}

RecordKind QuestionKind(RecordKind kind) { return kind == RecordKind::NoMessage ? RecordKind::Message : kind; }

bool SameQuestion(const RecordEntry& a, const RecordEntry& b) {
    if (QuestionKind(a.kind) != QuestionKind(b.kind)) return false;
    if (a.kind != b.kind) return true;  // a message and an empty queue: no question values
    const RecordShape& shape = *ShapeOf(a.kind);
    // Answers are skipped: two JoystickOpen entries for device 0 match though one opened and the
    // other did not. Kinds with no question values, such as Clock, match whatever they hold. The
    // at() calls throw if an entry has fewer values than its shape's question.
    for (std::size_t i = 0; i < shape.questionNumbers; ++i) {
        if (a.numbers.at(i) != b.numbers.at(i)) return false;
    }
    for (std::size_t i = 0; i < shape.questionTexts; ++i) {
        if (a.texts.at(i) != b.texts.at(i)) return false;
    }
    return true;
}

std::string DescribeEntry(const RecordEntry& entry) {
    // Unlike AppendRecordEntry, this accepts a kind outside the table and still prints its values.
    const RecordShape* shape = ShapeOf(entry.kind);
    std::string out = shape ? shape->what : "an unknown entry";
    std::string values;
    for (std::uint64_t number : entry.numbers) values += (values.empty() ? "" : " ") + HexText(number);
    for (const std::string& text : entry.texts) values += (values.empty() ? "\"" : " \"") + Printable(text) + "\"";
    return values.empty() ? out : out + " (" + values + ")";
}

std::uint64_t ContentChecksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        // The XOR comes before the multiplication, which wraps modulo 2^64; swapping them gives
        // other checksums. An Archive entry's numbers are all question, so a changed result would
        // no longer match earlier recordings. Empty input returns the starting value.
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace bm::core
