#pragma once
#include <cstdint>

#include "sound/sound_records.h"

struct DUH;
struct DUH_SIGRENDERER;
struct DUMB_IT_SIGRENDERER;

namespace bm::sound {

// Frames rendered at a time: 200 ms at the output rate.
inline constexpr long kModuleBlockFrames = 4410;

// A tracker module's playing state, rendered by DUMB into 16-bit stereo for a stream.
struct ModulePlayer {
    DUH* module;
    DUH_SIGRENDERER* renderer;
    DUMB_IT_SIGRENDERER* itRenderer;
    StreamRecord stream;
    float renderVolume;
    int** renderBlock;  // two channels of kModuleBlockFrames 24-bit samples, or null
    long renderPosition;
    long renderCount;
    float renderDelta;  // 65,536 / output rate, renderer units per output frame
    std::uint8_t loops;
    std::uint8_t inDriver;
};

// Sets DUMB's process-wide rendering choices: linear resampling, at most 64 voices mixed.
void ConfigureModuleRendering();
// Loads the module from the file's bytes with the quick reader for its kind; null when it
// does not load, when its headers would hurt DUMB (see HeadersAreSafeForDumb), or when its
// initial tempo is outside 1..255, which DUMB cannot render.
DUH* LoadModule(const std::uint8_t* bytes, std::uint32_t size, bool isXm);
void UnloadModule(ModulePlayer& player);
void EndRenderer(ModulePlayer& player);
// Starts a renderer at `order` with the callbacks set, with no frames of an earlier one left to
// copy; false when the module has no such order.
bool StartRenderer(ModulePlayer& player, int order);
bool EnsureRenderBlock(ModulePlayer& player);
void DestroyRenderBlock(ModulePlayer& player);
// The stream's refill: 16-bit stereo frames; false once the module has ended.
bool RefillFromModule(std::uint8_t* destination, std::uint32_t& count, void* user);

}  // namespace bm::sound
