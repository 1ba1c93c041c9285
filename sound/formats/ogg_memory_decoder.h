#pragma once
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>

namespace bm::sound {

// Decodes an Ogg Vorbis file that lies in memory (the archive's bytes, read in place) to signed
// 16-bit PCM, channels interleaved, a little at a time. Not copyable: the library states point
// into themselves.
class OggMemoryDecoder {
public:
    OggMemoryDecoder() = default;
    ~OggMemoryDecoder() { close(); }
    OggMemoryDecoder(const OggMemoryDecoder&) = delete;
    OggMemoryDecoder& operator=(const OggMemoryDecoder&) = delete;

    // Reads the three Vorbis headers and returns the file's channel count. A file that ends or
    // is damaged before its headers are complete gives 0; the decoder is open all the same and
    // its reads give nothing.
    int open(const std::uint8_t* bytes, std::uint32_t size);
    // Writes whole 16-bit samples up to `room` bytes; 0 once the file has no more samples.
    std::uint32_t read(std::uint8_t* destination, std::uint32_t room);
    // Frees the library states when open; does nothing otherwise.
    void close();

    bool isOpen() const { return open_; }
    int channels() const { return channels_; }

private:
    bool feed();
    bool readHeaders();
    void decodeNextPacket();
    std::uint32_t convert(std::uint8_t* destination, std::uint8_t* end, float** pcm, int frames);

    const std::uint8_t* source_ = nullptr;
    const std::uint8_t* sourceEnd_ = nullptr;
    int channels_ = 0;
    ogg_sync_state sync_{};
    ogg_page page_{};
    ogg_stream_state stream_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    ogg_packet packet_{};
    int conversionCap_ = 0;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool endOfData_ = false;
    bool open_ = false;
    // Which library states exist, so that a file that fails half way frees exactly those.
    bool streamReady_ = false;
    bool synthesisReady_ = false;
};

}  // namespace bm::sound
