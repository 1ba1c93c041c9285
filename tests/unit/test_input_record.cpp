/*
 * Builds recordings in memory with the encoder and checks that the parser returns equal entries,
 * or refuses the bytes with a message that names the reason. EveryKind() supplies a complete
 * recording, which the damage tests overwrite, cut or extend. Further tests pin the byte layout,
 * the limits on clock steps, the comparison of questions and the text that describes an entry.
 */
#include <gtest/gtest.h>

#include "core/input_record.h"

namespace bm::host {
namespace {

// One entry of every kind, values reaching each field's full width.
std::vector<core::RecordEntry> EveryKind() {
    // Each row holds a kind, its numbers and its texts. The End row must stay last: the parser
    // refuses a file without it as well as bytes after it.
    return {
        {core::RecordKind::UserName, {}, {"miner"}},
        {core::RecordKind::Archive, {1, 123456789012ull, 0xFEDCBA9876543210ull}, {"Brightmine.stg"}},
        {core::RecordKind::Clock, {0xFFFFFFFFu}, {}},
        {core::RecordKind::Counter, {0xFFFFFFFFFFFFFFFFull}, {}},
        {core::RecordKind::CounterFrequency, {1000000000}, {}},
        {core::RecordKind::WindowCreated, {1}, {}},
        {core::RecordKind::Message, {6, 37, 1, 0xFFFFFFF6u, 600, 2, 1}, {}},
        {core::RecordKind::Message, {10, 0, 0, 0, 0, 0, 0}, {}},  // a stop asked for
        {core::RecordKind::NoMessage, {}, {}},
        {core::RecordKind::Cursor, {0xFFFFFFFFu, 7}, {}},
        {core::RecordKind::MousePresent, {1}, {}},
        {core::RecordKind::CapsLock, {0}, {}},
        {core::RecordKind::LayoutCharacter, {0x41, 1, 0, 1, 0xC4}, {}},
        {core::RecordKind::JoystickCount, {2}, {}},
        {core::RecordKind::JoystickOpen, {1, 1}, {}},
        {core::RecordKind::JoystickPosition, {1, 0, 65535, 32768, 9}, {}},
        {core::RecordKind::JoystickCaps, {0, 65535, 0, 65535, 0, 255}, {}},
        {core::RecordKind::RegistryCreateKey, {0, 1}, {"SOFTWARE\\Kestrelworks\\Brightmine"}},
        {core::RecordKind::RegistryQuery, {0, 1, 3}, {"SOFTWARE\\Kestrelworks\\Brightmine", "Game", std::string("\0\x01\xff", 3)}},
        {core::RecordKind::RegistrySet, {1, 4, 0}, {"SOFTWARE\\Kestrelworks\\Brightmine", "Lang", ""}},
        {core::RecordKind::OtherInstance, {0}, {""}},
        {core::RecordKind::RunStart, {2}, {}},
        {core::RecordKind::FrameEnd, {0x12345678, 99, 16}, {}},
        {core::RecordKind::DialogSettings, {}, {std::string(15, 'g'), "snd", "fx"}},
        {core::RecordKind::End, {}, {}},
    };
}

// Adds the header but no end entry, so a caller that wants a readable recording has to pass one.
std::vector<std::uint8_t> Encode(const std::vector<core::RecordEntry>& entries) {
    std::vector<std::uint8_t> bytes = core::EncodeRecordHeader();
    for (const core::RecordEntry& entry : entries) core::AppendRecordEntry(bytes, entry);
    return bytes;
}

TEST(InputRecord, EveryKindReadsBackAsWritten) {
    const std::vector<core::RecordEntry> written = EveryKind();
    std::vector<core::RecordEntry> read;
    std::string error;
    ASSERT_TRUE(core::ParseRecord(Encode(written), read, error)) << error;
    EXPECT_EQ(read, written);
}

// Entries are read by the row at their kind's place, so a row out of place would read another
// kind's fields.
TEST(InputRecord, EachShapeSitsAtItsKindsPlace) {
    // Starts at 1 because tag 0 names no kind. A kind numbered after DialogSettings would go
    // unchecked until this bound is raised.
    for (int number = 1; number <= static_cast<int>(core::RecordKind::DialogSettings); ++number) {
        const auto kind = static_cast<core::RecordKind>(number);
        const core::RecordShape* shape = core::ShapeOf(kind);
        ASSERT_NE(shape, nullptr) << number;
        EXPECT_EQ(shape->kind, kind) << shape->what;
    }
    // The constant and the row's widths both tell how many numbers a message has, so they must
    // agree.
    EXPECT_EQ(core::ShapeOf(core::RecordKind::Message)->widths.size(), core::kMessageNumberCount);
}

TEST(InputRecord, NumbersAreLittleEndianAtTheirWidth) {
    const std::vector<std::uint8_t> bytes = Encode({{core::RecordKind::Clock, {0x11223344}, {}}, {core::RecordKind::End, {}, {}}});
    // Eight bytes of mark, the version 1 in four bytes, tag 2 for the clock, its value with the
    // lowest byte first, then tag 1 for the end.
    const std::vector<std::uint8_t> expected{'B', 'M', 'R', 'E', 'C', 'O', 'R', 'D', 1, 0, 0, 0, 2, 0x44, 0x33, 0x22, 0x11, 1};
    EXPECT_EQ(bytes, expected);
}

// The last field is a part of the expected error, not the whole text; the name only labels a
// failure.
struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
};

// Overwrites without growing, so the replacement must fit between the offset and the end of the
// bytes. The argument is a copy, which leaves the caller's recording intact for the next case.
std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t at, std::vector<std::uint8_t> replacement) {
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

std::vector<std::uint8_t> Appended(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

TEST(InputRecord, DamagedOrForeignFilesAreRefusedSayingWhy) {
    const std::vector<std::uint8_t> good = Encode(EveryKind());
    const std::vector<std::uint8_t> header = core::EncodeRecordHeader();
    // The user name's length field sits right after the header and the entry's tag.
    const std::size_t nameLength = header.size() + 1;
    // The header takes 12 bytes, so an appended tag sits at offset 12 and the name's length at 13.
    // A cut at 14 leaves the tag and one byte of the entry. The overlong length reads as
    // 0x7FFFFFF0, far more than the file holds. The foreign bytes outnumber the header's, so it is
    // their content that is refused. The two message rows pad the kind with zeros and close with
    // the end tag, leaving the kind as the reason for refusal.
    const std::vector<Refusal> cases{
        {"empty", {}, "not a Bright Mine input recording"},
        {"foreign", {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0, 0, 0}, "not a Bright Mine input recording"},
        {"header cut", {'B', 'M', 'R', 'E', 'C', 'O', 'R', 'D', 1, 0}, "ends inside its header"},
        {"newer version", With(good, 8, {2, 0, 0, 0}), "version 2; this host reads version 1"},
        {"no entries", header, "no end entry"},
        {"cut before the end entry", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "no end entry"},
        {"cut inside an entry", std::vector<std::uint8_t>(good.begin(), good.begin() + 14), "ends inside an entry (the user's name)"},
        {"length past the end", With(good, nameLength, {0xF0, 0xFF, 0xFF, 0x7F}), "reaches past the end of the file"},
        {"unknown tag", Appended(header, {0x7E}), "unknown entry tag 126 at offset 12"},
        {"tag zero", Appended(header, {0}), "unknown entry tag 0"},
        {"bytes after the end", Appended(good, {2, 0, 0, 0, 0}), "bytes follow the end entry"},
        {"message kind past the last", Appended(header, {8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
         "a window message of unknown kind 12"},
        {"unknown message kind", Appended(header, {8, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
         "a window message of unknown kind 200"},
    };
    for (const Refusal& refusal : cases) {
        std::vector<core::RecordEntry> entries;
        std::string error;
        EXPECT_FALSE(core::ParseRecord(refusal.bytes, entries, error)) << refusal.name;
        EXPECT_NE(error.find(refusal.says), std::string::npos) << refusal.name << ": " << error;
    }
}

// Successive clock readings, and whether a recording that holds them may be replayed.
struct ClockSteps {
    const char* name;
    std::vector<std::uint32_t> readings;
    bool replayable;
};

// Between two readings of the millisecond clock a recorder can wait for a message while the game
// is in the background; a step of more than a day, or back, only a damaged file holds.
TEST(InputRecord, ClockStepsNoRecorderWritesAreRefused) {
    // 86,400,000 ms. The limit is inclusive: a step of exactly a day passes and one millisecond
    // more is refused.
    constexpr std::uint32_t kDay = 24u * 60 * 60 * 1000;
    // In 32-bit unsigned arithmetic the step from 0xFFFFFFF0 to 0x10 is 32 ms, so the wrap is an
    // ordinary step, while going from 5000 back to 4999 is a step of 4,294,967,295 ms. Ten days
    // are 864,000,000 ms, which still fits without wrapping.
    const std::vector<ClockSteps> cases{
        {"frame after frame", {1000, 1016, 1033, 1033}, true},
        {"a day in the background", {1000, 1000 + kDay, 1000 + kDay + 16}, true},
        {"across the wrap of the clock", {0xFFFFFFF0u, 0x10, 0x20}, true},
        {"ten days ahead", {1000, 1016, 1016 + 10 * kDay, 1016 + 10 * kDay + 16}, false},
        {"a day and a millisecond", {5, 5 + kDay + 1}, false},
        {"a step back", {5000, 4999}, false},
    };
    for (const ClockSteps& steps : cases) {
        std::vector<core::RecordEntry> written;
        for (std::uint32_t reading : steps.readings) {
            written.push_back({core::RecordKind::Clock, {reading}, {}});
            // Repeats the reading as the frame's second number, so the frame does not contradict
            // the clock entry before it.
            written.push_back({core::RecordKind::FrameEnd, {1, reading, 0}, {}});
        }
        written.push_back({core::RecordKind::End, {}, {}});
        std::vector<core::RecordEntry> read;
        std::string error;
        EXPECT_EQ(core::ParseRecord(Encode(written), read, error), steps.replayable) << steps.name << ": " << error;
        // The reason is checked too, since a refusal for something else would also return false.
        if (!steps.replayable) {
            EXPECT_NE(error.find("the clock jumps from"), std::string::npos) << steps.name << ": " << error;
        }
    }
}

// A recording cut anywhere, as by a process killed while writing it, is refused as a whole.
TEST(InputRecord, EveryShorterPrefixIsRefused) {
    const std::vector<std::uint8_t> good = Encode(EveryKind());
    // Stops one short of the full size, which does parse. The longest prefix lacks only the end
    // tag: all its other entries are whole, and the missing end entry alone shows that the
    // recording was not completed.
    for (std::size_t length = 0; length < good.size(); ++length) {
        std::vector<core::RecordEntry> entries;
        std::string error;
        EXPECT_FALSE(core::ParseRecord(std::span(good).first(length), entries, error)) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

TEST(InputRecord, QuestionsCompareOnlyTheQuestionsValues) {
    // The first three numbers are the question and the last two the answer, so an entry with only
    // the question matches a full one. Message and NoMessage are two answers to one question and
    // match each other. A frame's end has no answer part, so a difference in its third number
    // counts.
    const core::RecordEntry asked{core::RecordKind::LayoutCharacter, {0x41, 1, 0}, {}};
    EXPECT_TRUE(core::SameQuestion(asked, {core::RecordKind::LayoutCharacter, {0x41, 1, 0, 1, 0x41}, {}}));
    EXPECT_FALSE(core::SameQuestion(asked, {core::RecordKind::LayoutCharacter, {0x41, 0, 0, 1, 0x61}, {}}));
    EXPECT_TRUE(core::SameQuestion({core::RecordKind::Message, {}, {}}, {core::RecordKind::NoMessage, {}, {}}));
    EXPECT_FALSE(core::SameQuestion({core::RecordKind::Clock, {}, {}}, {core::RecordKind::Counter, {5}, {}}));
    EXPECT_FALSE(core::SameQuestion({core::RecordKind::FrameEnd, {1, 2, 3}, {}}, {core::RecordKind::FrameEnd, {1, 2, 4}, {}}));
}

TEST(InputRecord, DescriptionsShowValuesAndEscapeBytes) {
    // Numbers print in hex and texts in quotes. The explicit length 3 keeps the zero byte, at
    // which a plain literal would end.
    EXPECT_EQ(core::DescribeEntry({core::RecordKind::RegistryQuery, {0, 1, 3}, {"K", "Lang", std::string("en\0", 3)}}),
              "a registry value (0x0 0x1 0x3 \"K\" \"Lang\" \"en\\x00\")");
}

}  // namespace
}  // namespace bm::host
