// Lookups in an archive of 10,000 files in nested folders: found and not found, plain and with the
// language variant tried first. The baseline is a hash map holding the same paths lower-cased.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/archive_set.h"
#include "platform/mapped_region.h"
#include "tools/archive_writer.h"

namespace {

// Built once and shared by all the benchmarks here. The baseline map holds pointers into `paths`,
// so that vector must not be reordered, grown or freed once the map is filled.
struct Fixture {
    Fixture() {
        std::vector<bm::tools::ArchiveEntry> entries;
        for (int a = 0; a < 10; ++a) {
            for (int b = 0; b < 10; ++b) {
                for (int c = 0; c < 100; ++c) {
                    std::string path = "Data" + std::to_string(a) + "/Set" + std::to_string(b) + "/Item" +
                                       std::to_string(c) + ".png";
                    entries.push_back({path, {std::uint8_t(c)}});
                    paths.push_back(path);
                }
            }
        }
        // These root files go into the archive but not into `paths`: they are reached only through
        // a lookup that asks for the "eng" variant.
        for (int i = 0; i < 100; ++i) entries.push_back({"Item" + std::to_string(i) + ".eng.png", {1}});
        bytes = bm::tools::BuildArchive(entries);
        // Only the third slot's name gets data from this mapper, and no folder opener is passed,
        // so the Distr and Lang slots have no folder to fall back on.
        archives.mount("/", [this](const std::string& path) -> std::unique_ptr<bm::platform::MappedRegion> {
            if (path != "/Brightmine.stg") return nullptr;
            return std::make_unique<bm::platform::BufferRegion>(bytes);
        });
        // The fixed seed repeats the same lookup order from run to run. The shuffle has to come
        // before the baseline is filled, or its pointers would end up at other paths' strings.
        std::shuffle(paths.begin(), paths.end(), std::mt19937(7));
        for (const auto& path : paths) {
            std::string key = path;
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
            baseline.emplace(key, &path);
        }
    }
    std::basic_string<std::uint8_t> bytes;
    bm::core::ArchiveSet archives;
    std::vector<std::string> paths;
    std::unordered_map<std::string, const std::string*> baseline;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The suffixed copies are made before the timed loop, so string building is not measured. The
// index wraps at the end of the list, which lets the library run any number of iterations.
void RunLookups(benchmark::State& state, std::string_view language, std::string_view suffix) {
    auto& fixture = Shared();
    std::size_t i = 0;
    std::size_t found = 0;
    std::vector<std::string> paths;
    for (const auto& path : fixture.paths) paths.push_back(path + std::string(suffix));
    for (auto _ : state) {
        bm::core::StorageFile file;
        found += fixture.archives.locate(paths[i], language, file);
        benchmark::DoNotOptimize(file.data);
        i = (i + 1) % paths.size();
    }
    // Each hit adds 1 and the sum is divided by the iterations, so the counter reads 1 when every
    // lookup succeeds and 0 when none does.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_HashMapBaseline(benchmark::State& state) {
    auto& fixture = Shared();
    std::size_t i = 0;
    for (auto _ : state) {
        // Copying and lower-casing the key is timed on purpose with the search, since the map
        // itself compares exact bytes.
        std::string key = fixture.paths[i];
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
        benchmark::DoNotOptimize(fixture.baseline.find(key));
        i = (i + 1) % fixture.paths.size();
    }
}

void BM_PlainFound(benchmark::State& state) { RunLookups(state, "", ""); }
void BM_PlainNotFound(benchmark::State& state) { RunLookups(state, "", ".missing"); }
// Every ItemN.png has an ItemN.eng.png at the root: the variant is found first.
void BM_LocalizedFoundVariant(benchmark::State& state) { RunLookups(state, "eng", ""); }
// No "fra" variants exist: the variant search misses before the plain hit, the common case.
void BM_LocalizedFoundPlain(benchmark::State& state) { RunLookups(state, "fra", ""); }
// Two searches miss per lookup: "Data0/Set0/Item5.png.missing" is tried as
// "Item5.png.fra.missing", because the last dot starts the extension, and then under its full
// path.
void BM_LocalizedNotFound(benchmark::State& state) { RunLookups(state, "fra", ".missing"); }

BENCHMARK(BM_HashMapBaseline);
BENCHMARK(BM_PlainFound);
BENCHMARK(BM_PlainNotFound);
BENCHMARK(BM_LocalizedFoundVariant);
BENCHMARK(BM_LocalizedFoundPlain);
BENCHMARK(BM_LocalizedNotFound);

}  // namespace
