// DUMB's resampler steps a voice by its pitch in whole 65,536ths of a sample per output frame
// and divides by that step. A pitch below half a step rounds to 0, a division fault that ends
// the process; a pitch past 32,768 samples a frame overflows the step and the resampler never
// finishes its span. Both come from damaged or extreme modules: a sample speed of 0, a huge
// one, or a slide that runs the pitch down. The link routes DUMB's own calls to its resampler
// through these wrappers (the linker's --wrap), which keep the step within what it can take: a
// voice too slow to step is held, one too fast plays at the fastest step.
#include <dumb.h>

namespace {

constexpr float kSlowestDelta = 1.0f / 65536.0f;  // one step
constexpr float kFastestDelta = 16384.0f;         // 2^30 steps, far from the overflow

float SteppableDelta(float delta) {
    if (!(delta >= kSlowestDelta)) return kSlowestDelta;  // NaN as well
    return delta > kFastestDelta ? kFastestDelta : delta;
}

}  // namespace

extern "C" {

long __real_dumb_resample_n_1_1(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume,
                                float delta);
long __real_dumb_resample_n_1_2(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta);
long __real_dumb_resample_n_2_1(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta);
long __real_dumb_resample_n_2_2(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta);

long __wrap_dumb_resample_n_1_1(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume,
                                float delta) {
    return __real_dumb_resample_n_1_1(n, resampler, dst, dst_size, volume, SteppableDelta(delta));
}

long __wrap_dumb_resample_n_1_2(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta) {
    return __real_dumb_resample_n_1_2(n, resampler, dst, dst_size, volume_left, volume_right, SteppableDelta(delta));
}

long __wrap_dumb_resample_n_2_1(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta) {
    return __real_dumb_resample_n_2_1(n, resampler, dst, dst_size, volume_left, volume_right, SteppableDelta(delta));
}

long __wrap_dumb_resample_n_2_2(int n, DUMB_RESAMPLER* resampler, sample_t* dst, long dst_size, float volume_left,
                                float volume_right, float delta) {
    return __real_dumb_resample_n_2_2(n, resampler, dst, dst_size, volume_left, volume_right, SteppableDelta(delta));
}

}  // extern "C"
