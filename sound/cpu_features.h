#pragma once

namespace bm::sound {

// What the processor offers to the vector loops, read once on first use.
struct CpuFeatureSet {
    bool mmx = false;
    bool sse = false;
};

const CpuFeatureSet& CpuFeatures();

}  // namespace bm::sound
