#include "host/interpreter_run.h"

#include <utility>

#include "gamelib/gamebase_module.h"
#include "gamelib/strhost_module.h"
#include "host/app_module.h"
#include "host/error_screen.h"
#include "host/score_service.h"
#include "host/script_host.h"
#include "core/settings_layout.h"
#include "host/window_setup.h"
#include "graphics/script/ddraw_module.h"
#include "sound/script/dsound_module.h"
#include "sound/script/soundmod_module.h"

namespace bm::host {

namespace {

// The host modules, in the order the scripts may rely on, and the score service between them.
void CreateModules(AppHost& host, ScriptHost& script) {
    script.addModule("App", CreateAppModule(host));
    script.addModule("DDraw", graphics::CreateDDrawModule(host.video, host.storage, host.settings.graphics));
    script.addModule("StrHost", gamelib::CreateStrHostModule(host.storage));
    script.addModule("DSound", sound::CreateDSoundModule(host.soundEngine, host.storage, host.settings.sound));
    script.addModule("SoundMod", sound::CreateSoundModModule(host.soundEngine, host.storage));
    host.scoreService = BindScoreService(host.platform);
    script.addModule("GameBase", gamelib::CreateGameBaseModule());
}

constexpr std::uint32_t kSoundOutputRate = 22050;

// Sound comes with the window; a run without a sound driver is simply silent.
void StartSound(AppHost& host) {
    const auto& soundSettings = host.settings.sound;
    host.soundEngine.start(host.window.window->nativeHandle(), kSoundOutputRate,
                           (soundSettings[core::kSoundFlagsOffset] & core::kSoundFlagDirectSound) != 0);
    host.soundEngine.setVolumeLevel(sound::VolTypeSnd, soundSettings[core::kSoundEffectsVolumeOffset]);
    host.soundEngine.setVolumeLevel(sound::VolTypeMus, soundSettings[core::kSoundMusicVolumeOffset]);
    host.window.focusPause = [&engine = host.soundEngine](bool paused) { engine.focusPause(paused); };
}

void TearDown(AppHost& host) {
    host.scoreService.reset();  // the library's shutdown call, then it is unloaded
    host.window.focusPause = nullptr;
    host.soundEngine.stop();
    host.video.close();
    DestroyGameWindow(host);
}

}  // namespace

void RunGameOnce(AppHost& host, platform::InstanceGate* instances) {
    ScriptHost script;
    script.start(host.storage, LibraryCacheFolder(host.platform.cacheHome()), host.journal != nullptr);
    // Without a video device the run ends quietly, as without a window.
    const bool windowCreated = CreateGameWindow(host) && OpenVideoDevice(host);
    // The name of the running copy is held while its window exists.
    std::unique_ptr<platform::InstanceClaim> claim = windowCreated && instances ? instances->claim() : nullptr;
    host.window.instances = claim.get();
    if (windowCreated) {
        StartSound(host);
        CreateModules(host, script);
        if (!script.runMain()) {
            host.mainRaised = true;
            if (ErrorScreenWanted(host)) ShowErrorScreen(host, script.lastTraceback());
        }
    }
    script.finalize();
    host.window.instances = nullptr;
    TearDown(host);
}

platform::InstanceGate* GameRunServices::instances() {
    if (!instances_ && makeInstances_) instances_ = std::exchange(makeInstances_, nullptr)();
    return instances_.get();
}

void GameRunServices::performRun(AppHost& host) { RunGameOnce(host, instances()); }

void GameRunServices::showConfigDialog(AppHost& host) { configDialog_(host); }

std::optional<std::string> GameRunServices::restoreOtherInstance() {
    platform::InstanceGate* gate = instances();
    if (!gate) return std::nullopt;
    return gate->restoreRunningInstance();
}

}  // namespace bm::host
