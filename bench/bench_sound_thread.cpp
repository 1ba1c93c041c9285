// The sound service thread's share of one core while one Ogg music stream and 8 effects play,
// for the mixer driver on the real SDL device and the buffer driver on OpenAL, in one run (run
// with SDL_AUDIODRIVER=dummy or disk for no sound card, and an OpenAL that has a device, or
// ALSOFT_DRIVERS=null; all play in real time). The thread's own CPU time is read by the thread
// itself when it ends; the whole process's CPU time is given beside it, since OpenAL mixes on a
// thread of its own.
//   bench_sound_thread [seconds] [music.ogg]
// Without a file, the music is 10 s of generated stereo noise-like tones encoded here.
//   bench_sound_thread latency FOLDER
// The time from play to the effect's first frame in the captured output of each driver: SDL's
// disk driver and OpenAL Soft's wave-file backend write into FOLDER.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/openal/openal_soft_output.h"
#include "platform/sdl/sdl_audio_device.h"
#include "sound/drivers/direct_sound_driver.h"
#include "sound/drivers/mixer_driver.h"
#include "sound/formats/ogg_memory_decoder.h"
#include "tests/openal/wave_capture.h"
#include "tests/support/ogg_vorbis_fixture.h"

namespace {

using namespace std::chrono_literals;
using bm::sound::DriverState;
using bm::sound::OutputDriver;

constexpr std::uint32_t kRate = 22050;
constexpr int kEffects = 8;
constexpr auto kEffectInterval = 250ms;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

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

// The environment both drivers are opened with.
DriverState OpenableState() {
    DriverState state;
    state.environment.audioDevices = bm::platform::MakeSdlAudioDevice;
    state.environment.openAlOutputs = bm::platform::MakeOpenAlSoftOutput;
    state.environment.frameClock = [] { return 0u; };
    return state;
}

// One stream and 8 effects for `seconds` on the open driver; prints its share of a core.
void MeasureLoad(const char* name, const OutputDriver& driver, DriverState& state, double seconds,
                 const std::vector<std::uint8_t>& musicFile) {
    MusicSource music;
    music.file = musicFile;
    const int musicChannels = music.decoder.open(music.file.data(), static_cast<std::uint32_t>(music.file.size()));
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
    const double processBefore = ProcessCpuSeconds();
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
    const double process = ProcessCpuSeconds() - processBefore;

    driver.releaseStream(state, stream);
    for (Effect& effect : effects) driver.freeSample(state, effect.sample, &effect.voice, 1);
    std::printf("%s: service thread %.1f ms CPU over %.1f s wall = %.2f%% of one core; whole process %.2f%%\n", name,
                serviceCpu * 1e3, wall, 100.0 * serviceCpu / wall, 100.0 * process / wall);
}

// Plays a loud effect 300 ms after the driver opened, with the service thread running, and
// returns how long after play its first frame lies in the output, by the output's own frame
// count since it opened.
double PlayToSoundSeconds(const OutputDriver& driver, DriverState& state, const std::function<std::size_t()>& onset,
                          const std::chrono::steady_clock::time_point opened) {
    std::vector<std::uint8_t> pcm(4 * kRate / 10 * 2, 0x40);
    Effect effect;
    effect.pcm = pcm;
    driver.createSample(state, effect.sample, &effect.voice, 1, false, static_cast<std::uint32_t>(pcm.size()),
                        &Effect::Fill, &effect);
    bm::sound::StopEvent stop;
    std::thread service([&] { driver.service(state, stop); });
    std::this_thread::sleep_until(opened + 300ms);
    const auto played = std::chrono::steady_clock::now();
    driver.play(state, effect.sample, &effect.voice, 1, 128, 128, bm::sound::ReUseTime);
    std::this_thread::sleep_for(600ms);
    stop.signal();
    service.join();
    driver.freeSample(state, effect.sample, &effect.voice, 1);
    driver.close(state);
    return static_cast<double>(onset()) / kRate - std::chrono::duration<double>(played - opened).count();
}

// The first non-zero frame of a raw signed 16-bit stereo file.
std::size_t RawOnset(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadFile(path.c_str());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != 0 || bytes[i + 1] != 0) return i / 4;
    }
    return bytes.size() / 4;
}

int MeasureLatency(const std::string& folder) {
    const std::string raw = folder + "/mixer.raw";
    const std::string wave = folder + "/openal.wav";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    bm::test::CaptureOpenAlTo(folder, wave);
    const struct {
        const char* name;
        const OutputDriver& driver;
        std::function<std::size_t()> onset;
    } drivers[] = {
        {"mixer driver (SDL disk)", bm::sound::MixerDriver(), [&] { return RawOnset(raw); }},
        {"buffer driver (OpenAL wave)", bm::sound::DirectSoundDriver(),
         [&] { return bm::test::ReadStereoCapture(wave).onset(); }},
    };
    for (const auto& entry : drivers) {
        DriverState state = OpenableState();
        if (!entry.driver.open(state, nullptr, kRate)) {
            std::fprintf(stderr, "bench_sound_thread: %s did not open\n", entry.name);
            return 1;
        }
        const double latency = PlayToSoundSeconds(entry.driver, state, entry.onset, std::chrono::steady_clock::now());
        std::printf("%s: play to sound %.1f ms\n", entry.name, latency * 1e3);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "latency") return MeasureLatency(argv[2]);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::vector<std::uint8_t> musicFile =
        argc > 2 ? ReadFile(argv[2]) : bm::test::EncodeOggVorbis(2, 10 * static_cast<int>(kRate));
    const struct {
        const char* name;
        const OutputDriver& driver;
    } drivers[] = {{"mixer driver", bm::sound::MixerDriver()}, {"buffer driver", bm::sound::DirectSoundDriver()}};
    for (const auto& entry : drivers) {
        DriverState state = OpenableState();
        entry.driver.init();
        if (!entry.driver.open(state, nullptr, kRate)) {
            std::fprintf(stderr, "bench_sound_thread: %s did not open (try SDL_AUDIODRIVER=dummy, ALSOFT_DRIVERS=null)\n",
                         entry.name);
            entry.driver.close(state);
            return 1;
        }
        MeasureLoad(entry.name, entry.driver, state, seconds, musicFile);
        entry.driver.close(state);
    }
    return 0;
}
