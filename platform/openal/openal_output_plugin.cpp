/*
 * Exports, under an unmangled C name, the factory for OpenAL Soft outputs.
 */
#include "platform/openal_output_plugin.h"

#include "platform/openal/openal_soft_output.h"

extern "C" __attribute__((visibility("default"))) const bm::platform::OpenAlOutputPlugin BmOpenAlOutputPlugin{
    bm::platform::MakeOpenAlSoftOutput};
