#include <string>

#include "host/interpreter_run.h"
#include "platform/instance_gate.h"
#include "platform/posix_platform.h"
#include "platform/sdl_audio_device.h"
#include "platform/sdl_window_system.h"

namespace {

// The program's arguments as the one command line the entry judges.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    bm::platform::PosixPlatform platform(bm::platform::MakeSdlWindowSystem());
    bm::host::AppHost host(platform);
    host.soundEngine.setAudioDevices(bm::platform::MakeSdlAudioDevice);
    bm::host::GameRunServices services(bm::platform::MakeSocketInstanceGate(bm::platform::InstanceSocketFolder()));
    return bm::host::ProcessEntry(host, JoinArguments(argc, argv), services);
}
