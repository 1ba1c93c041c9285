#include "sound/formats/tracker_renderer.h"

#include <dumb.h>

#include <cstring>
#include <vector>

#include "sound/formats/it_pattern_effects.h"
#include "sound/formats/tracker_header_guard.h"
#include "sound/formats/xm_pattern_cells.h"

namespace bm::sound {

namespace {

constexpr int kRenderChannels = 2;
constexpr int kResamplingLinear = 1;
constexpr int kMostVoicesMixed = 64;

// A module that runs past its last order starts over.
int KeepLooping(void*) { return 0; }

// Speed zero in an XM pattern ends the module unless it is to loop.
int StopAtSpeedZero(void* data) { return static_cast<ModulePlayer*>(data)->loops ? 0 : 1; }

// DUMB takes the header's tempo as given, keeps it in 8 bits while rendering and divides by it
// on the first tick: a tempo of 0, or one that is 0 in 8 bits, would end the process with a
// division fault. Such a header is damaged, so the module does not load.
bool HasRenderableTempo(DUH* module) {
    DUMB_IT_SIGDATA* data = duh_get_it_sigdata(module);
    if (!data) return false;
    const int tempo = dumb_it_sd_get_initial_tempo(data);
    return tempo >= 1 && tempo <= 255;
}

// The block's 24-bit samples shifted down to 16 bits, wrapping rather than saturating.
std::int16_t ToOutputSample(sample_t value) { return static_cast<std::int16_t>(value >> 8); }

}  // namespace

void ConfigureModuleRendering() {
    dumb_resampling_quality = kResamplingLinear;
    dumb_it_max_to_mix = kMostVoicesMixed;
}

DUH* LoadModule(const std::uint8_t* bytes, std::uint32_t size, bool isXm) {
    if (!HeadersAreSafeForDumb(bytes, size, isXm)) return nullptr;
    if (!isXm && !ItEffectsAreSafeForDumb(bytes, size)) return nullptr;
    // DUMB copies what it keeps, so the rewritten cells need to live only while it reads.
    std::vector<std::uint8_t> safeCells;
    if (isXm) {
        safeCells = XmWithSafeCells(bytes, size);
        bytes = safeCells.data();
        size = static_cast<std::uint32_t>(safeCells.size());
    }
    DUMBFILE* file = dumbfile_open_memory(reinterpret_cast<const char*>(bytes), static_cast<long>(size));
    if (!file) return nullptr;
    DUH* module = isXm ? dumb_read_xm_quick(file) : dumb_read_it_quick(file);
    dumbfile_close(file);
    if (module && !HasRenderableTempo(module)) {
        unload_duh(module);
        return nullptr;
    }
    return module;
}

void UnloadModule(ModulePlayer& player) {
    if (player.module) unload_duh(player.module);
    player.module = nullptr;
}

void EndRenderer(ModulePlayer& player) {
    if (player.renderer) duh_end_sigrenderer(player.renderer);
    player.renderer = nullptr;
    player.itRenderer = nullptr;
}

bool StartRenderer(ModulePlayer& player, int order) {
    // Frames left from an earlier renderer would otherwise play before the new start.
    player.renderPosition = 0;
    player.renderCount = 0;
    // DUMB takes any order: one past the end plays nothing, and a negative one reads before the
    // order list.
    DUMB_IT_SIGDATA* data = duh_get_it_sigdata(player.module);
    if (!data || order < 0 || order >= dumb_it_sd_get_n_orders(data)) return false;
    player.renderer = dumb_it_start_at_order(player.module, kRenderChannels, order);
    if (!player.renderer) return false;
    player.itRenderer = duh_get_it_sigrenderer(player.renderer);
    if (!player.itRenderer) return false;
    dumb_it_set_loop_callback(player.itRenderer, KeepLooping, &player);
    dumb_it_set_xm_speed_zero_callback(player.itRenderer, StopAtSpeedZero, &player);
    return true;
}

// The two-channel block form (channel 0 left, channel 1 right) is the older DUMB interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

bool EnsureRenderBlock(ModulePlayer& player) {
    if (!player.renderBlock) player.renderBlock = create_sample_buffer(kRenderChannels, kModuleBlockFrames);
    return player.renderBlock != nullptr;
}

namespace {

void RenderNextBlock(ModulePlayer& player) {
    dumb_silence(player.renderBlock[0], kModuleBlockFrames);
    dumb_silence(player.renderBlock[1], kModuleBlockFrames);
    player.renderCount = duh_sigrenderer_get_samples(player.renderer, player.renderVolume, player.renderDelta,
                                                     kModuleBlockFrames, player.renderBlock);
    player.renderPosition = 0;
}

}  // namespace

#pragma GCC diagnostic pop

void DestroyRenderBlock(ModulePlayer& player) {
    if (player.renderBlock) destroy_sample_buffer(player.renderBlock);
    player.renderBlock = nullptr;
}

bool RefillFromModule(std::uint8_t* destination, std::uint32_t& count, void* user) {
    ModulePlayer& player = *static_cast<ModulePlayer*>(user);
    std::uint8_t* out = destination;
    std::uint8_t* const end = destination + (count & ~3u);
    while (out < end) {
        if (player.renderPosition < player.renderCount) {
            for (; player.renderPosition < player.renderCount && out < end; ++player.renderPosition) {
                const std::int16_t frame[2] = {ToOutputSample(player.renderBlock[0][player.renderPosition]),
                                               ToOutputSample(player.renderBlock[1][player.renderPosition])};
                std::memcpy(out, frame, sizeof frame);
                out += sizeof frame;
            }
            continue;
        }
        RenderNextBlock(player);
        if (player.renderCount <= 0) {
            player.renderCount = 0;
            count = static_cast<std::uint32_t>(out - destination);
            return false;
        }
    }
    count = static_cast<std::uint32_t>(out - destination);
    return true;
}

}  // namespace bm::sound
