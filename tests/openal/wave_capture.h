#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bm::test {

// OpenAL Soft's wave-file backend as this process's only device: what the process plays goes
// to `wavePath`, as 32-bit float stereo with nothing added (no dither, no limiter, no head
// filters). OpenAL reads its configuration once, at its first call, so one process captures
// to one file.
inline void CaptureOpenAlTo(const std::string& folder, const std::string& wavePath) {
    const std::string conf = folder + "/alsoft.conf";
    std::ofstream out(conf);
    out << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=float32\nstereo-mode=speakers\n"
           "hrtf=false\ndither=false\noutput-limiter=false\n[wave]\nfile="
        << wavePath << "\n";
    out.close();
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
}

// The two channels of a float stereo wave file; empty when the file is not one.
struct StereoCapture {
    std::uint32_t rate = 0;
    std::vector<float> left;
    std::vector<float> right;

    // The first frame at or after `from` where either side is not silent; size() when none.
    std::size_t onset(std::size_t from = 0, float floor = 1e-6f) const {
        for (std::size_t i = from; i < left.size(); ++i) {
            if (left[i] > floor || left[i] < -floor || right[i] > floor || right[i] < -floor) return i;
        }
        return left.size();
    }
};

inline std::uint32_t WaveWord(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

inline StereoCapture ReadStereoCapture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    StereoCapture capture;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return capture;
    std::size_t at = 12;
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = WaveWord(bytes, at + 4, 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            channels = WaveWord(bytes, at + 10, 2);
            capture.rate = WaveWord(bytes, at + 12, 4);
            bits = WaveWord(bytes, at + 22, 2);
        }
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (channels != 2 || bits != 32) return capture;
            const std::size_t frames = (bytes.size() - at - 8) / 8;
            capture.left.resize(frames);
            capture.right.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                std::memcpy(&capture.left[i], &bytes[at + 8 + i * 8], 4);
                std::memcpy(&capture.right[i], &bytes[at + 12 + i * 8], 4);
            }
            return capture;
        }
        at += 8 + size + (size & 1);
    }
    return capture;
}

}  // namespace bm::test
