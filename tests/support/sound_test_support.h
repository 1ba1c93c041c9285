#pragma once
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "sound/sound_records.h"

namespace bm::sound::test {

// A stream source over fixed PCM bytes that ends when they run out; counts its calls.
struct PcmSource {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    int calls = 0;
    bool writeNothing = false;  // a source that keeps saying "more" without giving any
    // At its end, a looping source answers once with nothing and starts over, as a looping
    // file does when it reopens its decoder.
    bool loops = false;
    std::thread::id lastCaller;

    static bool Refill(std::uint8_t* destination, std::uint32_t& count, void* user) {
        auto& source = *static_cast<PcmSource*>(user);
        ++source.calls;
        source.lastCaller = std::this_thread::get_id();
        if (source.writeNothing) {
            count = 0;
            return true;
        }
        if (source.loops && source.position == source.bytes.size()) {
            source.position = 0;
            count = 0;
            return true;
        }
        const std::size_t available = source.bytes.size() - source.position;
        const std::size_t given = count < available ? count : available;
        if (given > 0) std::memcpy(destination, source.bytes.data() + source.position, given);
        source.position += given;
        count = static_cast<std::uint32_t>(given);
        return source.loops || source.position < source.bytes.size();
    }
};

// Samples that every kernel form scales to themselves at gain 65535: negative and even.
inline std::vector<std::int16_t> UnityRamp(std::size_t count, std::size_t phase = 0) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(-2 * (((i + phase) % 1000) + 1));
    return samples;
}

inline std::vector<std::uint8_t> AsBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

inline std::int16_t SampleAt(const std::uint8_t* bytes, std::size_t index) {
    std::int16_t value;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

// SampleFill over a byte vector.
inline void FillFromVector(std::uint8_t* destination, std::uint32_t offset, std::uint32_t count, void* user) {
    const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(user);
    std::memcpy(destination, bytes.data() + offset, count);
}

}  // namespace bm::sound::test
