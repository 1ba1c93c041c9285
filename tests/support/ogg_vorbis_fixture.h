/*
 * Builds a complete Ogg Vorbis file in a byte vector with libvorbisenc. The three header packets
 * go out first, then the tone is fed in chunks through analysis and bitrate management into Ogg
 * pages, until the last page is out. Settings the encoder refuses give an empty vector.
 */
#pragma once
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <vector>

namespace bm::test {

// Encodes `frames` frames of a sine tone (a different pitch per channel) as an Ogg Vorbis file
// in memory, so the decoder tests need no sound files of their own.
inline std::vector<std::uint8_t> EncodeOggVorbis(int channels, int frames, long rate = 22050) {
    std::vector<std::uint8_t> file;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return file;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);
    ogg_page page;
    auto append = [&file](const ogg_page& p) {
        file.insert(file.end(), p.header, p.header + p.header_len);
        file.insert(file.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // Vorbis requires the headers in this order, and the flush after them makes the audio start on
    // a fresh page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    constexpr int kChunk = 1024;
    int written = 0;
    bool ended = false;
    while (!ended) {
        // For 2500 frames the counts are 1024, 1024, 452 and then 0, which takes the branch that
        // ends the stream.
        const int count = std::min(kChunk, frames - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int channel = 0; channel < channels; ++channel) {
                for (int i = 0; i < count; ++i) {
                    // The phase uses the position in the whole tone, so chunks join without a
                    // jump. At 22050 Hz the first channel sounds at about 175 Hz, the second at
                    // twice that.
                    buffer[channel][i] = 0.5f * std::sin(0.05f * static_cast<float>((written + i) * (channel + 1)));
                }
            }
            vorbis_analysis_wrote(&dsp, count);
            written += count;
        } else {
            // Writing zero frames tells the encoder that the input is over, so it can mark the
            // last packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // If no end-of-stream page came out after the end was signalled, what is left is flushed
        // and the loop ends here.
        if (count <= 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) append(page);
            ended = true;
        }
    }
    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

}  // namespace bm::test
