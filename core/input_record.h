#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bm::core {

// An input recording: everything a process of the game learned from outside (the clock, the
// window's messages, the registry, the archives it mapped...), in the order it asked, so that a
// later process can be given the same answers. docs/recording.md describes the file.
inline constexpr char kRecordMagic[8] = {'B', 'M', 'R', 'E', 'C', 'O', 'R', 'D'};
inline constexpr std::uint32_t kRecordVersion = 1;
inline constexpr std::size_t kRecordHeaderSize = 12;

// Never renumbered: the numbers are the file's entry tags.
enum class RecordKind : std::uint8_t {
    End = 1,               // the recorded process ended normally
    Clock = 2,             // the millisecond clock
    Counter = 3,           // the performance counter
    CounterFrequency = 4,  // its ticks per second
    UserName = 5,
    Archive = 6,           // an archive file mapped: name; present, size, content checksum
    WindowCreated = 7,
    Message = 8,           // one window message removed from the queue
    NoMessage = 9,         // the queue was empty
    Cursor = 10,
    MousePresent = 11,
    CapsLock = 12,
    LayoutCharacter = 13,  // question: key, shift, AltGr; answer: present, character
    JoystickCount = 14,
    JoystickOpen = 15,     // question: device; answer: opened
    JoystickPosition = 16,
    JoystickCaps = 17,
    RegistryCreateKey = 18,
    RegistryQuery = 19,
    RegistrySet = 20,
    OtherInstance = 21,    // a running copy was asked to come forward: present; its user
    RunStart = 22,         // one run of the game begins: its number
    FrameEnd = 23,         // a frame ended: random state, frame clock, elapsed
    DialogSettings = 24,   // the settings records after the settings dialog closed
};

// The numbers of a window message entry, in their order.
enum MessageNumber : std::size_t {
    kMessageKind,
    kMessageKey,
    kMessageWasDown,
    kMessageX,
    kMessageY,
    kMessageButton,
    kMessageMinimized,
    kMessageNumberCount,
};

// One entry: its kind, then its numbers and texts in the order the kind's shape gives. The
// first numbers and texts are the question (what was asked, checked on replay); the rest the
// answer. A kind whose whole entry is question is a fact both processes must agree on.
struct RecordEntry {
    RecordKind kind = RecordKind::End;
    std::vector<std::uint64_t> numbers;
    std::vector<std::string> texts;
    bool operator==(const RecordEntry&) const = default;
};

// What one kind holds: the byte width of each number (1, 4 or 8), how many texts, and how many
// of each belong to the question.
struct RecordShape {
    RecordKind kind;
    const char* what;  // for messages: "the clock", "a window message", ...
    std::vector<std::uint8_t> widths;
    std::size_t texts;
    std::size_t questionNumbers;
    std::size_t questionTexts;
};

// The shape of a known kind; null for a number no kind has.
const RecordShape* ShapeOf(RecordKind kind);

// The file's header: magic and version.
std::vector<std::uint8_t> EncodeRecordHeader();
// Appends the entry's bytes; its numbers and texts must match its kind's shape.
void AppendRecordEntry(std::vector<std::uint8_t>& out, const RecordEntry& entry);

// Reads a whole recording: header, entries, and the end entry as the very last bytes. On any
// fault (foreign or damaged bytes, a length past the end) returns false with `error` saying
// what and where; never reads outside `bytes`.
bool ParseRecord(std::span<const std::uint8_t> bytes, std::vector<RecordEntry>& entries, std::string& error);

// The kind of question an entry answers: an empty queue answers the question for a message.
RecordKind QuestionKind(RecordKind kind);
// Whether two entries ask the same question.
bool SameQuestion(const RecordEntry& a, const RecordEntry& b);
// The entry for a person: its kind's description and its values.
std::string DescribeEntry(const RecordEntry& entry);

// A number as 0x and lower-case hex digits.
std::string HexText(std::uint64_t value);

// A 64-bit FNV-1a checksum: what an archive's contents are recognised by.
std::uint64_t ContentChecksum(std::span<const std::uint8_t> bytes);

}  // namespace bm::core
