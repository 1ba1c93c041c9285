#include "sound/formats/ogg_memory_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bm::sound {

namespace {

constexpr std::uint32_t kFeedBytes = 4096;
constexpr int kConvertedSamples = 4096;
constexpr int kHeaderPackets = 3;
constexpr float kSampleScale = 32767.0f;

// Rounds half to even, as the default rounding mode does; values past the 16-bit range saturate.
std::int16_t ToSample(float value) {
    // Full scale 1.0 becomes 32767; 0.5 gives 16383.5, a tie that goes to the even 16384.
    const float scaled = std::nearbyint(value * kSampleScale);
    if (!(scaled > -32768.0f)) return scaled < 0.0f ? -32768 : 0;  // also NaN, which becomes 0
    if (scaled > 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);
}

}  // namespace

bool OggMemoryDecoder::feed() {
    const auto left = static_cast<std::uint32_t>(sourceEnd_ - source_);
    // A 10000-byte source is fed as 4096, 4096 and 1808 bytes; the next call returns false.
    const std::uint32_t take = std::min(kFeedBytes, left);
    if (take == 0) return false;
    char* buffer = ogg_sync_buffer(&sync_, take);
    if (!buffer) return false;
    std::memcpy(buffer, source_, take);
    ogg_sync_wrote(&sync_, take);
    source_ += take;
    return true;
}

int OggMemoryDecoder::open(const std::uint8_t* bytes, std::uint32_t size) {
    close();
    source_ = bytes;
    sourceEnd_ = bytes + size;
    open_ = true;
    endOfData_ = true;  // until the headers are read, reads give nothing
    channels_ = 0;
    ogg_sync_init(&sync_);
    if (!readHeaders()) return 0;
    channels_ = std::min(info_.channels, 2);  // further channels are dropped
    // The cap is shared between the channels: 4096 frames for mono, 2048 for stereo. The header
    // check has ruled out zero channels, so the division holds.
    conversionCap_ = kConvertedSamples / channels_;
    if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
        channels_ = 0;
        return 0;
    }
    vorbis_block_init(&dsp_, &block_);
    synthesisReady_ = true;
    endOfData_ = false;
    return channels_;
}

// Each pass takes a page or feeds bytes, so a file that ends or breaks early ends the loop.
bool OggMemoryDecoder::readHeaders() {
    int status;
    while ((status = ogg_sync_pageout(&sync_, &page_)) != 1) {
        if (status == 0 && !feed()) return false;
    }
    ogg_stream_init(&stream_, ogg_page_serialno(&page_));
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    streamReady_ = true;
    int headers = 0;
    for (;;) {
        ogg_stream_pagein(&stream_, &page_);
        while (headers < kHeaderPackets && ogg_stream_packetout(&stream_, &packet_) == 1) {
            if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) != 0) return false;
            ++headers;
        }
        if (headers == kHeaderPackets) {
            // Sound begins on the page after the last header, as the reference decoder and
            // every player built on it have it: audio packets that share the last header's
            // page are dropped, or such files would play their first pages' worth of sound
            // more than those players do (and a loop would start that much earlier).
            ogg_stream_reset(&stream_);
            return info_.channels > 0;
        }
        while ((status = ogg_sync_pageout(&sync_, &page_)) != 1) {
            if (status == 0 && !feed()) return false;
        }
    }
}

void OggMemoryDecoder::decodeNextPacket() {
    const int packet = ogg_stream_packetout(&stream_, &packet_);
    if (packet == 1) {
        // A packet that cannot be decoded is dropped and decoding goes on with the next.
        if (vorbis_synthesis(&block_, &packet_) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
        return;
    }
    if (packet < 0) return;  // a gap in the stream; go on with what follows
    const int page = ogg_sync_pageout(&sync_, &page_);
    if (page == 1) {
        ogg_stream_pagein(&stream_, &page_);
    } else if (page == 0 && !feed()) {
        // Reached only when no whole page is buffered and the source is used up.
        endOfData_ = true;
    }
}

std::uint32_t OggMemoryDecoder::convert(std::uint8_t* destination, std::uint8_t* end, float** pcm, int frames) {
    const auto frameBytes = static_cast<std::ptrdiff_t>(2 * channels_);
    const int fit = static_cast<int>((end - destination) / frameBytes);
    const int count = std::min(frames, fit);
    for (int frame = 0; frame < count; ++frame) {
        for (int channel = 0; channel < channels_; ++channel) {
            const std::int16_t sample = ToSample(pcm[channel][frame]);
            std::memcpy(destination, &sample, sizeof sample);
            destination += sizeof sample;
        }
    }
    // Only the frames written are marked as used; the rest are offered again on the next pass.
    vorbis_synthesis_read(&dsp_, count);
    return static_cast<std::uint32_t>(count);
}

std::uint32_t OggMemoryDecoder::read(std::uint8_t* destination, std::uint32_t room) {
    if (!open_ || channels_ == 0) return 0;
    std::uint8_t* out = destination;
    std::uint8_t* const end = destination + room;
    const auto frameBytes = static_cast<std::ptrdiff_t>(2 * channels_);
    // A tail too small for a whole frame stays unwritten: stereo with room for 10 bytes gets 8.
    while (end - out >= frameBytes) {
        float** pcm = nullptr;
        const int ready = std::min(conversionCap_, vorbis_synthesis_pcmout(&dsp_, &pcm));
        if (ready > 0) {
            out += convert(out, end, pcm, ready) * frameBytes;
            continue;
        }
        // Tested after the decoded samples are drained, so the last ones are not lost.
        if (endOfData_) break;
        decodeNextPacket();
    }
    return static_cast<std::uint32_t>(out - destination);
}

void OggMemoryDecoder::close() {
    if (!open_) return;
    open_ = false;
    if (streamReady_) ogg_stream_clear(&stream_);
    if (synthesisReady_) {
        // The block goes before the synthesis state it was set up on, and the info that state
        // refers to goes after both.
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
    }
    if (streamReady_) {
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    ogg_sync_clear(&sync_);
    streamReady_ = false;
    synthesisReady_ = false;
    channels_ = 0;
}

}  // namespace bm::sound
