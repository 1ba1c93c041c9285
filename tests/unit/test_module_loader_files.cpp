// Loading and rendering modules leaves no files behind: DUMB's reader writes debugging notes of
// its own, which the host routes away.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sound/formats/tracker_renderer.h"
#include "tests/unit/temp_folder.h"

namespace bm::sound {
namespace {

// Takes one module through load, render and teardown, with isXm choosing the reader. Input that
// fails to load skips the rendering, but the teardown still runs.
void LoadAndRender(const std::vector<std::uint8_t>& bytes, bool isXm) {
    ModulePlayer player{};
    player.module = LoadModule(bytes.data(), static_cast<std::uint32_t>(bytes.size()), isXm);
    player.renderVolume = 1.0f;
    // The step per output frame, in units of 1/65536 second, for output at 22,050 Hz.
    player.renderDelta = 65536.0f / 22050.0f;
    player.loops = 1;
    if (player.module && StartRenderer(player, 0) && EnsureRenderBlock(player)) {
        std::vector<std::uint8_t> out(kModuleBlockFrames * 4);
        std::uint32_t count = static_cast<std::uint32_t>(out.size());
        RefillFromModule(out.data(), count, &player);
    }
    // Teardown runs in reverse order of setup, with the module last because the renderer works
    // from it. After a failed load these calls get a player that was never fully set up.
    EndRenderer(player);
    DestroyRenderBlock(player);
    UnloadModule(player);
}

// Runs in a fresh working folder and goes back to the one before.
class InFreshWorkingFolder {
public:
    // The folder member is declared first, so it exists before the switch, and the previous path
    // is saved before the body changes it.
    InFreshWorkingFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time that object goes.
    ~InFreshWorkingFolder() { std::filesystem::current_path(previous_); }
    const std::string& path() const { return folder_.path(); }

private:
    bm::test::TempFolder folder_;
    std::filesystem::path previous_;
};

TEST(ModuleLoaderFiles, LoadingTheFuzzCorpusLeavesTheWorkingFolderUntouched) {
    std::vector<std::vector<std::uint8_t>> modules;
    for (const auto& entry : std::filesystem::directory_iterator(BM_MODULE_CORPUS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        modules.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without modules the loop below would do nothing and the test would pass without checking
    // anything.
    ASSERT_FALSE(modules.empty()) << BM_MODULE_CORPUS_DIR;
    ConfigureModuleRendering();
    InFreshWorkingFolder working;
    for (const auto& bytes : modules) {
        // Each file goes through both readers, so each reader also meets data of the wrong format.
        LoadAndRender(bytes, true);
        LoadAndRender(bytes, false);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(working.path())) left.push_back(entry.path().string());
    // The message is evaluated only on failure, so front is not called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
}  // namespace bm::sound
