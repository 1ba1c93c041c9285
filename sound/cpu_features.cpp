#include "sound/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace bm::sound {

namespace {

CpuFeatureSet DetectCpuFeatures() {
    CpuFeatureSet features;
#if defined(__x86_64__)
    // Every x86-64 processor executes MMX and SSE (SSE2 is part of the architecture), so the
    // identification bits are taken as they are: trying an instruction under a fault guard
    // could only confirm them.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        features.mmx = (edx & (1u << 23)) != 0;
        features.sse = (edx & (1u << 25)) != 0;
    }
#endif
    return features;
}

}  // namespace

const CpuFeatureSet& CpuFeatures() {
    static const CpuFeatureSet features = DetectCpuFeatures();
    return features;
}

}  // namespace bm::sound
