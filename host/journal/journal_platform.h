#pragma once
#include <memory>

#include "host/journal/input_journal.h"
#include "platform/platform.h"

namespace bm::host {

class JournalWindowSystem;
class JournalRegistry;

// The platform as the host sees it while a process is recorded or replayed: every answer that
// reaches the game goes through the journal. Recording, the real platform answers and the
// journal writes it down; replaying, the journal answers, and the real platform is used only
// for what the game puts out (the window to draw in, the archives' bytes, the sound device).
// A replay never writes the registry and never moves the cursor.
//
// Not recorded: the folders (executable, data, cache), the environment, development folders
// standing in for archives, and an outside score-service library, whose answers cannot be written
// down: while the journal is active no library is loaded, so the host keeps its own score table.
// A game read from development folders is replayed from them as they are then; a file changed
// there shows as a divergence at the first frame that differs rather than before the first run.
class JournalPlatform : public platform::Platform {
public:
    JournalPlatform(platform::Platform& inner, InputJournal& journal);
    ~JournalPlatform() override;

    std::string executableDir() override { return inner_.executableDir(); }
    std::unique_ptr<platform::MappedRegion> mapFile(const std::string& path) override;
    platform::Registry& registry(platform::RegistryRoot root) override;
    void nameSettingsFiles(const std::string& settingsName) override { inner_.nameSettingsFiles(settingsName); }
    std::uint32_t clockMs() override;
    std::string userName() override;
    std::string dataHome() override { return inner_.dataHome(); }
    std::string cacheHome() override { return inner_.cacheHome(); }
    std::uint64_t performanceCounter() override;
    std::uint64_t performanceFrequency() override;
    platform::WindowSystem& windowSystem() override;
    std::unique_ptr<platform::SharedLibrary> openLibrary(const std::string& path) override;
    std::unique_ptr<platform::FolderTree> openFolderTree(const std::string& path) override {
        return inner_.openFolderTree(path);
    }
    std::optional<std::string> environmentValue(const std::string& name) override {
        return inner_.environmentValue(name);
    }

private:
    platform::Platform& inner_;
    InputJournal& journal_;
    std::unique_ptr<JournalWindowSystem> windows_;
    std::unique_ptr<JournalRegistry> currentUser_;
    std::unique_ptr<JournalRegistry> localMachine_;
};

}  // namespace bm::host
