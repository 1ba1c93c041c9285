/*
 * Supplies the plain C++ kernel table, whose entries must follow the member order of MixKernelSet:
 * store before add, stereo first.
 */
#include "sound/mix_arithmetic.h"
#include "sound/mix_kernels.h"

namespace bm::sound {

const MixKernelSet& ScalarMixKernels() {
    static constexpr MixKernelSet kernels{
        &mix::ScalarFrames<false, true>,
        &mix::ScalarFrames<true, true>,
        &mix::ScalarFrames<false, false>,
        &mix::ScalarFrames<true, false>,
    };
    return kernels;
}

}  // namespace bm::sound
