// Loads arbitrary bytes as an XM and as an IT module through the host's loader, then renders a
// bounded stretch of each as the module stream does, looping. Nothing may crash, read outside
// the bytes or keep going for ever.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/formats/tracker_renderer.h"

namespace {

// Two render blocks: enough to reach the player's row and order handling.
constexpr std::uint32_t kRenderedBytes = 2 * bm::sound::kModuleBlockFrames * 4;
constexpr float kOutputRate = 22050.0f;

void LoadAndRender(const std::vector<std::uint8_t>& bytes, bool isXm, std::vector<std::uint8_t>& out) {
    bm::sound::ModulePlayer player{};
    player.module = bm::sound::LoadModule(bytes.data(), static_cast<std::uint32_t>(bytes.size()), isXm);
    player.renderVolume = 1.0f;
    player.renderDelta = 65536.0f / kOutputRate;
    player.loops = 1;
    if (player.module && bm::sound::StartRenderer(player, 0) && bm::sound::EnsureRenderBlock(player)) {
        std::uint32_t count = kRenderedBytes;
        bm::sound::RefillFromModule(out.data(), count, &player);
    }
    bm::sound::EndRenderer(player);
    bm::sound::DestroyRenderBlock(player);
    bm::sound::UnloadModule(player);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bm::sound::ConfigureModuleRendering();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<std::uint8_t> out(kRenderedBytes);
    LoadAndRender(bytes, true, out);
    LoadAndRender(bytes, false, out);
    return 0;
}
