#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/shared_library.h"

namespace bm::platform {
class Platform;
}

namespace bm::host {

// The service's file name, looked for in the executable's folder.
inline constexpr const char* kScoreServiceFileName = "HScoreDll.so";

// The optional score-service library beside the executable, bound for one run. Every call goes
// straight to the library's export of the same name.
class ScoreService {
public:
    // Loads the library and binds all thirteen exports; only then calls PXHScoreInit(5, 1, "Empty").
    // Null when the library is missing or lacks any export.
    static std::unique_ptr<ScoreService> Bind(std::unique_ptr<platform::SharedLibrary> library);
    // Calls PXHScoreFInit, then the library is unloaded.
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    void send();
    void look();
    void clear(const char* defaultName);
    std::int32_t score(std::int32_t place);
    // The library's name for a place, copied; empty when it answers with null.
    std::string name(std::int32_t place);
    void setName(std::int32_t place, const char* name);
    void gameNew();
    void gameScoreAdd(std::int32_t points);
    std::int32_t gameScore();
    std::int32_t gameEndPlace();

private:
    struct Exports;
    ScoreService(std::unique_ptr<platform::SharedLibrary> library, std::unique_ptr<Exports> exports);
    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<Exports> exports_;
};

// Loads kScoreServiceFileName from the executable's folder and binds it; null when it is missing,
// does not load or lacks an export.
std::unique_ptr<ScoreService> BindScoreService(platform::Platform& platform);

}  // namespace bm::host
