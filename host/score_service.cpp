/*
 * Connects the host to an optional score library loaded at run time. Bind looks up the exports,
 * starts the library and only then creates a ScoreService, whose methods forward to the bound
 * functions. The destructor shuts the library down before it is unloaded.
 */
#include "host/score_service.h"

#include <utility>

#include "platform/platform.h"

namespace bm::host {

namespace {

// The exports' C signatures. Results the host ignores are still declared, as the library
// returns them.
using InitFn = std::int32_t (*)(std::int32_t count, std::int32_t flag, const char* defaultName);
using NoArgumentFn = std::int32_t (*)();
using NameFn = std::int32_t (*)(const char* name);
using PlaceValueFn = std::int32_t (*)(std::int32_t place, std::int32_t zero);
using PlaceNameFn = const char* (*)(std::int32_t place, std::int32_t zero);
using NameSetFn = std::int32_t (*)(std::int32_t place, const char* name, std::int32_t zero);
using IntegerFn = std::int32_t (*)(std::int32_t value);

// The lookup knows only the name, so nothing checks that the library's function has the declared
// signature. A missing name leaves out null.
template <typename Function>
bool Find(platform::SharedLibrary& library, const char* name, Function& out) {
    void* address = library.symbol(name);
    out = reinterpret_cast<Function>(address);
    return address != nullptr;
}

}  // namespace

// Pointers are null until bind fills them. A ScoreService is created only after every lookup
// succeeded, so its methods call them without a null check.
struct ScoreService::Exports {
    InitFn init = nullptr;
    NoArgumentFn finit = nullptr;
    NoArgumentFn send = nullptr;
    NoArgumentFn look = nullptr;
    NameFn clear = nullptr;
    PlaceValueFn valueGet = nullptr;
    PlaceNameFn nameGet = nullptr;
    NameSetFn nameSet = nullptr;
    IntegerFn gameNew = nullptr;
    IntegerFn gameScoreAdd = nullptr;
    NoArgumentFn gameScoreGet = nullptr;
    NoArgumentFn gameEndOk = nullptr;

    bool bind(platform::SharedLibrary& library) {
        // Every lookup runs, so the outcome never depends on the order of the names.
        bool found = Find(library, "PXHScoreInit", init);
        found &= Find(library, "PXHScoreFInit", finit);
        found &= Find(library, "PXHScoreSend", send);
        found &= Find(library, "PXHScoreLook", look);
        found &= Find(library, "PXHScoreClear", clear);
        found &= Find(library, "PXHScoreValGet", valueGet);
        found &= Find(library, "PXHScoreNameGet", nameGet);
        found &= Find(library, "PXHScoreNameSet", nameSet);
        // Never called, but a library without it is not a complete service.
        found &= library.symbol("PXHScoreLastNameGet") != nullptr;
        found &= Find(library, "PXHScoreGameNew", gameNew);
        found &= Find(library, "PXHScoreGameScoreAdd", gameScoreAdd);
        found &= Find(library, "PXHScoreGameScoreGet", gameScoreGet);
        found &= Find(library, "PXHScoreGameEndOk", gameEndOk);
        return found;
    }
};

// Owns the library from the start: on an early return it is released without init or finit having
// been called.
std::unique_ptr<ScoreService> ScoreService::Bind(std::unique_ptr<platform::SharedLibrary> library) {
    if (!library) return nullptr;
    auto exports = std::make_unique<Exports>();
    if (!exports->bind(*library)) return nullptr;
    // From here the library is started, and the destructor's finit is the counterpart.
    exports->init(5, 1, "Empty");
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<ScoreService>(new ScoreService(std::move(library), std::move(exports)));
}

// Members are destroyed in reverse order of declaration, so the function pointers go before the
// library they point into.
ScoreService::ScoreService(std::unique_ptr<platform::SharedLibrary> library, std::unique_ptr<Exports> exports)
    : library_(std::move(library)), exports_(std::move(exports)) {}

// The library unloads after this, when library_ is destroyed.
ScoreService::~ScoreService() { exports_->finit(); }

void ScoreService::send() { exports_->send(); }

void ScoreService::look() { exports_->look(); }

void ScoreService::clear(const char* defaultName) { exports_->clear(defaultName); }

// The trailing argument of the calls that take a place is fixed at 0 and not offered to callers.
std::int32_t ScoreService::score(std::int32_t place) { return exports_->valueGet(place, 0); }

std::string ScoreService::name(std::int32_t place) {
    // The text is copied at once, so callers do not depend on how long the library keeps its
    // buffer. Null is caught because std::string cannot be built from it.
    const char* text = exports_->nameGet(place, 0);
    return text ? std::string(text) : std::string();
}

void ScoreService::setName(std::int32_t place, const char* name) { exports_->nameSet(place, name, 0); }

void ScoreService::gameNew() { exports_->gameNew(0); }

void ScoreService::gameScoreAdd(std::int32_t points) { exports_->gameScoreAdd(points); }

std::int32_t ScoreService::gameScore() { return exports_->gameScoreGet(); }

// Hands on the result of PXHScoreGameEndOk unchanged, with no range check on the place.
std::int32_t ScoreService::gameEndPlace() { return exports_->gameEndOk(); }

std::unique_ptr<ScoreService> BindScoreService(platform::Platform& platform) {
    // Folder and file name are joined without a separator, so executableDir() has to end with one.
    // A null library passes through Bind as a null service, which callers must expect.
    return ScoreService::Bind(platform.openLibrary(platform.executableDir() + kScoreServiceFileName));
}

}  // namespace bm::host
