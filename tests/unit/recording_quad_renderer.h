#pragma once
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/quad_renderer.h"

namespace bm::graphics::test {

// What a RecordingQuadRenderer was asked, kept by the test so that it outlives the renderer.
struct QuadRecording {
    struct Draw {
        platform::QuadMode mode;
        std::uint32_t texture;   // bound when drawn
        std::uint32_t contents;  // the first pixel of the bound texture's last upload
        std::uint32_t first;
        std::uint32_t count;
        std::vector<platform::QuadVertex> vertices;
    };
    // "map FIRST COUNT discard|keep", "bind T", "mode M", "draw FIRST COUNT", "upload T", "present".
    std::vector<std::string> calls;
    std::vector<Draw> draws;
    std::map<std::uint32_t, std::uint32_t> contents;
    int texturesLeft = -1;  // negative: unlimited
    bool opens = true;
    std::vector<platform::TextureFormat> formats{platform::TextureFormat::Rgba8888, platform::TextureFormat::Rgba4444,
                                                 platform::TextureFormat::Rgb5a1};
    std::uint32_t frameColour = 0xFF102030;  // what readFrame reports for every pixel
    int frames = 0;

    std::vector<std::string> callsStarting(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) matching.push_back(call);
        return matching;
    }
};

// The drawing calls of the accelerated backend, recorded; the vertex ring is kept in memory so
// that every draw can be read back with the vertices it drew.
class RecordingQuadRenderer final : public platform::QuadRenderer {
public:
    explicit RecordingQuadRenderer(QuadRecording& record) : record_(record) {}

    bool open(void*, bool, int, int) override { return record_.opens; }
    std::vector<platform::TextureFormat> textureFormats() override { return record_.formats; }
    bool canAddColours() override { return true; }
    std::uint32_t createTexture(platform::TextureFormat format) override {
        if (record_.texturesLeft == 0) return 0;
        if (record_.texturesLeft > 0) --record_.texturesLeft;
        bytes_[++lastTexture_] = format == platform::TextureFormat::Rgba8888 ? 4 : 2;
        return lastTexture_;
    }
    void releaseTexture(std::uint32_t texture) override { bytes_.erase(texture); }
    void uploadTexture(std::uint32_t texture, const std::uint8_t* pixels) override {
        std::uint32_t first = 0;
        std::memcpy(&first, pixels, static_cast<std::size_t>(bytes_.at(texture)));
        record_.contents[texture] = first;
        record_.calls.push_back("upload " + std::to_string(texture));
    }
    platform::QuadVertex* mapQuads(std::uint32_t first, std::uint32_t count, bool discard) override {
        record_.calls.push_back("map " + std::to_string(first) + " " + std::to_string(count) +
                                (discard ? " discard" : " keep"));
        return ring_.data() + 4 * first;
    }
    void unmapQuads() override {}
    void bindTexture(std::uint32_t texture) override {
        bound_ = texture;
        record_.calls.push_back("bind " + std::to_string(texture));
    }
    void setMode(platform::QuadMode mode) override {
        mode_ = mode;
        record_.calls.push_back("mode " + std::to_string(static_cast<int>(mode)));
    }
    void drawQuads(std::uint32_t first, std::uint32_t count) override {
        record_.calls.push_back("draw " + std::to_string(first) + " " + std::to_string(count));
        record_.draws.push_back({mode_, bound_, record_.contents[bound_], first, count,
                                 {ring_.begin() + 4 * first, ring_.begin() + 4 * (first + count)}});
    }
    void readFrame(std::uint8_t* pixels, int pitch) override {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) std::memcpy(pixels + y * pitch + 4 * x, &record_.frameColour, 4);
    }
    void present() override {
        ++record_.frames;
        record_.calls.push_back("present");
    }

private:
    QuadRecording& record_;
    std::array<platform::QuadVertex, 4 * platform::kQuadRingSize> ring_{};
    std::map<std::uint32_t, int> bytes_;
    std::uint32_t lastTexture_ = 0;
    std::uint32_t bound_ = 0;
    platform::QuadMode mode_ = platform::QuadMode::SolidFill;
};

}  // namespace bm::graphics::test
