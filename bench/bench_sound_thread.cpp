// The sound service thread's share of one core while one Ogg music stream and 8 effects play
// on the real SDL device (run with SDL_AUDIODRIVER=dummy or disk for no sound card: both play in
// real time). The thread's own CPU time is read by the thread itself when it ends.
//   bench_sound_thread [seconds] [music.ogg]
// Without a file, the music is 10 s of generated stereo noise-like tones encoded here.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/sdl_audio_device.h"
#include "sound/drivers/mixer_driver.h"
#include "sound/formats/ogg_memory_decoder.h"
#include "tests/support/ogg_vorbis_fixture.h"

namespace {

using namespace std::chrono_literals;
using bm::sound::DriverState;
using bm::sound::OutputDriver;

constexpr std::uint32_t kRate = 22050;
constexpr int kEffects = 8;
constexpr auto kEffectInterval = 250ms;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> DecodeAll(const std::vector<std::uint8_t>& file, int& channels) {
    bm::sound::OggMemoryDecoder decoder;
    channels = decoder.open(file.data(), static_cast<std::uint32_t>(file.size()));
    std::vector<std::uint8_t> pcm;
    std::uint8_t room[4096];
    for (std::uint32_t got; (got = decoder.read(room, sizeof room)) != 0;) pcm.insert(pcm.end(), room, room + got);
    return pcm;
}

// The music: decoded on the service thread as the game's streams are, starting over at the end.
struct MusicSource {
    std::vector<std::uint8_t> file;
    bm::sound::OggMemoryDecoder decoder;

    static bool Refill(std::uint8_t* destination, std::uint32_t& count, void* user) {
        auto& music = *static_cast<MusicSource*>(user);
        count = music.decoder.read(destination, count);
        if (count > 0) return true;
        music.decoder.close();
        music.decoder.open(music.file.data(), static_cast<std::uint32_t>(music.file.size()));
        return true;
    }
};

struct Effect {
    std::vector<std::uint8_t> pcm;
    bm::sound::SampleRecord sample;
    bm::sound::VoiceSlot voice;

    static void Fill(std::uint8_t* destination, std::uint32_t offset, std::uint32_t bytes, void* user) {
        const auto& effect = *static_cast<const Effect*>(user);
        std::copy_n(effect.pcm.data() + offset, bytes, destination);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    MusicSource music;
    music.file = argc > 2 ? ReadFile(argv[2]) : bm::test::EncodeOggVorbis(2, 10 * static_cast<int>(kRate));
    DriverState state;
    state.environment.audioDevices = bm::platform::MakeSdlAudioDevice;
    state.environment.frameClock = [] { return 0u; };
    const OutputDriver& driver = bm::sound::MixerDriver();
    driver.init();
    if (!driver.open(state, nullptr, kRate)) {
        std::fprintf(stderr, "bench_sound_thread: no audio device (try SDL_AUDIODRIVER=dummy)\n");
        return 1;
    }
    const int musicChannels = music.decoder.open(music.file.data(), static_cast<std::uint32_t>(music.file.size()));
    if (musicChannels == 0) {
        std::fprintf(stderr, "bench_sound_thread: the music is no Ogg Vorbis file\n");
        return 1;
    }

    int effectChannels = 0;
    const std::vector<std::uint8_t> effectPcm = DecodeAll(bm::test::EncodeOggVorbis(2, kRate / 2), effectChannels);
    std::vector<Effect> effects(kEffects);
    for (Effect& effect : effects) {
        effect.pcm = effectPcm;
        driver.createSample(state, effect.sample, &effect.voice, 1, effectChannels == 2,
                            static_cast<std::uint32_t>(effect.pcm.size()), &Effect::Fill, &effect);
    }

    bm::sound::StopEvent stop;
    std::atomic<double> serviceCpu{0.0};
    const auto begin = std::chrono::steady_clock::now();
    std::thread service([&] {
        const double before = ThreadCpuSeconds();
        driver.service(state, stop);
        serviceCpu = ThreadCpuSeconds() - before;
    });
    bm::sound::StreamRecord stream;
    driver.createStream(state, stream, musicChannels >= 2);
    driver.startStream(state, stream, &MusicSource::Refill, &music, 128, 128);
    // Each effect restarts every 250 ms, so all 8 overlap the music for the whole run.
    const auto end = begin + std::chrono::duration<double>(seconds);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        Effect& effect = effects[static_cast<std::size_t>(round % kEffects)];
        driver.play(state, effect.sample, &effect.voice, 1, 100, 100, bm::sound::ReUseTime);
        std::this_thread::sleep_for(kEffectInterval / kEffects);
    }
    stop.signal();
    service.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    driver.releaseStream(state, stream);
    for (Effect& effect : effects) driver.freeSample(state, effect.sample, &effect.voice, 1);
    driver.close(state);
    std::printf("service thread: %.1f ms CPU over %.1f s wall = %.2f%% of one core\n", serviceCpu * 1e3, wall,
                100.0 * serviceCpu / wall);
    return 0;
}
