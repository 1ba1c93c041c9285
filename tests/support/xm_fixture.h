#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bm::test {

// An XM module with two channels and one looped square-wave instrument, whose `orders` orders
// all play one pattern of `rows` rows made of `cells` (the pattern data as stored).
inline std::vector<std::uint8_t> XmWithPattern(int orders, int rows, const std::vector<std::uint8_t>& cells) {
    std::vector<std::uint8_t> xm;
    auto u8 = [&xm](int value) { xm.push_back(static_cast<std::uint8_t>(value)); };
    auto u16 = [&u8](int value) {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    };
    auto u32 = [&u16](int value) {
        u16(value & 0xFFFF);
        u16((value >> 16) & 0xFFFF);
    };
    auto text = [&u8](const std::string& value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) u8(i < value.size() ? value[i] : 0);
    };

    text("Extended Module: ", 17);
    text("test tune", 20);
    u8(0x1A);
    text("bm tests", 20);
    u16(0x0104);
    u32(276);      // header size from here on
    u16(orders);   // song length
    u16(0);        // restart position
    u16(2);        // channels
    u16(1);        // patterns
    u16(1);        // instruments
    u16(1);        // linear frequencies
    u16(6);        // speed
    u16(125);      // tempo
    for (int i = 0; i < 256; ++i) u8(0);  // every order plays pattern 0

    u32(9);
    u8(0);
    u16(rows);
    u16(static_cast<int>(cells.size()));
    xm.insert(xm.end(), cells.begin(), cells.end());

    constexpr int kInstrumentSize = 263;
    const std::size_t instrumentStart = xm.size();
    u32(kInstrumentSize);
    text("square", 22);
    u8(0);
    u16(1);   // samples
    u32(40);  // sample header size
    while (xm.size() < instrumentStart + kInstrumentSize) u8(0);  // keymap, envelopes, vibrato: none

    constexpr int kSampleLength = 32;
    u32(kSampleLength);
    u32(0);              // loop start
    u32(kSampleLength);  // loop length
    u8(64);              // volume
    u8(0);               // finetune
    u8(1);               // forward loop, 8-bit
    u8(128);             // panning
    u8(0);               // relative note
    u8(0);
    text("square", 22);
    int previous = 0;
    for (int i = 0; i < kSampleLength; ++i) {
        const int value = i < kSampleLength / 2 ? 100 : -100;
        u8((value - previous) & 0xFF);  // samples are stored as differences
        previous = value;
    }
    return xm;
}

// A minimal XM module: `orders` orders all playing one 4-row pattern in which channel 0 plays
// the instrument from row 0. With `speedZero` row 1 sets the speed to 0 (effect F00), which ends
// the module unless the player says to go on.
inline std::vector<std::uint8_t> MinimalXm(int orders = 1, bool speedZero = false) {
    std::vector<std::uint8_t> cells = {0x83, 49, 1, 0x80};  // C-4 with instrument 1, empty
    if (speedZero) {
        cells.insert(cells.end(), {0x98, 0x0F, 0x00, 0x80});
    } else {
        cells.insert(cells.end(), {0x80, 0x80});
    }
    cells.insert(cells.end(), {0x80, 0x80, 0x80, 0x80});
    return XmWithPattern(orders, 4, cells);
}

}  // namespace bm::test
