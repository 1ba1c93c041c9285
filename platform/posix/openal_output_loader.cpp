/*
 * Builds a factory that loads an OpenAL plugin library when first called and asks it for outputs.
 * Copies of the factory share one LoadedOpenAl, so they share one load and one plugin table.
 */
#include "platform/posix/openal_output_loader.h"

#include <mutex>

#include "platform/openal_output_plugin.h"
#include "platform/shared_library.h"

namespace bm::platform {

namespace {

struct LoadedOpenAl {
    std::string path;
    std::once_flag loaded;
    std::unique_ptr<SharedLibrary> library;
    const OpenAlOutputPlugin* plugin = nullptr;

    const OpenAlOutputPlugin* get() {
        // A failed load counts as done too: plugin stays null and later calls do not try again.
        std::call_once(loaded, [this] {
            library = OpenSharedLibrary(path, LibraryLifetime::Process);
            if (library) plugin = static_cast<const OpenAlOutputPlugin*>(library->symbol(kOpenAlOutputSymbol));
        });
        return plugin;
    }
};

}  // namespace

OpenAlOutputFactory OpenAlOutputsFrom(std::string path) {
    auto loaded = std::make_shared<LoadedOpenAl>();
    loaded->path = std::move(path);
    return [loaded]() -> std::unique_ptr<OpenAlOutput> {
        const OpenAlOutputPlugin* plugin = loaded->get();
        return plugin ? plugin->makeOutput() : nullptr;
    };
}

}  // namespace bm::platform
