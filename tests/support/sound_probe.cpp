// Runs the host's own sound decoders outside the game, for tests that predict what the game
// plays or compare it with other tools:
//   bm_sound_probe decode FILE.ogg OUT.raw
//       decodes with OggMemoryDecoder; writes 16-bit PCM and prints the channel count.
//   bm_sound_probe render-module FILE (xm|it) FRAMES VOLUME OUT.raw
//       renders 16-bit stereo at 22,050 Hz as the module stream does, looping; prints the
//       frames written. Exits 1 when the module does not load or renders nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/formats/tracker_renderer.h"
#include "sound/formats/ogg_memory_decoder.h"

namespace {

constexpr float kOutputRate = 22050.0f;
constexpr std::uint32_t kReadRoom = 4096;

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Decode(const char* input, const char* output) {
    std::vector<std::uint8_t> file;
    if (!ReadFile(input, file)) return 2;
    bm::sound::OggMemoryDecoder decoder;
    const int channels = decoder.open(file.data(), static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> pcm;
    std::uint8_t room[kReadRoom];
    for (std::uint32_t got; (got = decoder.read(room, kReadRoom)) != 0;) pcm.insert(pcm.end(), room, room + got);
    if (!WriteFile(output, pcm)) return 2;
    std::printf("%d\n", channels);
    return 0;
}

int RenderModule(const char* input, const std::string& kind, long frames, float volume, const char* output) {
    std::vector<std::uint8_t> file;
    if (!ReadFile(input, file)) return 2;
    bm::sound::ConfigureModuleRendering();
    bm::sound::ModulePlayer player{};
    player.module = bm::sound::LoadModule(file.data(), static_cast<std::uint32_t>(file.size()), kind == "xm");
    player.renderVolume = volume;
    player.renderDelta = 65536.0f / kOutputRate;
    player.loops = 1;
    int status = 1;
    if (player.module && bm::sound::StartRenderer(player, 0) && bm::sound::EnsureRenderBlock(player)) {
        std::vector<std::uint8_t> pcm(static_cast<std::size_t>(frames) * 4);
        std::uint32_t count = static_cast<std::uint32_t>(pcm.size());
        bm::sound::RefillFromModule(pcm.data(), count, &player);
        pcm.resize(count);
        status = count > 0 && WriteFile(output, pcm) ? 0 : 1;
        std::printf("%u\n", count / 4);
    }
    bm::sound::EndRenderer(player);
    bm::sound::DestroyRenderBlock(player);
    bm::sound::UnloadModule(player);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "decode" && argc == 4) return Decode(argv[2], argv[3]);
    const long frames = argc == 7 ? std::atol(argv[4]) : 0;
    if (command == "render-module" && frames > 0) {
        return RenderModule(argv[2], argv[3], frames, std::strtof(argv[5], nullptr), argv[6]);
    }
    std::fprintf(stderr, "usage: bm_sound_probe decode FILE OUT | render-module FILE xm|it FRAMES VOLUME OUT\n");
    return 2;
}
