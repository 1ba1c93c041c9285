/*
 * Plays one small script game a hundred times in a single process and checks that each run gets a
 * fresh interpreter and that resident memory stays level. The scripts are compiled first, packed
 * into an archive on the fake platform and mounted once, and the same host then serves all the
 * runs. The language left behind by each run tells whether its Main really executed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "host/interpreter_run.h"
#include "host/script_compiler.h"
#include "host/script_host.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/strings_fixture.h"

namespace bm::host {
namespace {

// The second number in statm is the resident size in pages; with 4096-byte pages, 1000 pages give
// 4000 KiB. The result is 0 if the file cannot be opened.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Starts and ends an interpreter of its own, so call it only while none is running. A failed
// compilation is recorded and gives empty bytes.
test::Bytes Compiled(const char* source, const char* name) {
    StartIsolatedInterpreter();
    auto bytes = CompileModule(source, name);
    Py_FinalizeEx();
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(test::Bytes{});
}

// Each run flips the current language, which lives in the process; a run whose interpreter still
// held the previous run's Main would import nothing and flip nothing.
constexpr const char* kMain =
    "import StrHost, Helper\n"
    "Helper.runs += 1\n"
    "if Helper.runs == 1:\n"
    "    StrHost.LangIdSet('deu' if StrHost.LangCurrNameGet() == 'eng' else 'eng')\n"
    "garbage = [{'n': i, 's': str(i) * 10} for i in range(2000)]\n"
    "class Node:\n"
    "    def __init__(self): self.me = self\n"
    "cycles = [Node() for i in range(500)]\n";

#if defined(BM_ADDRESS_SANITIZER)
constexpr bool kMeasuresMemory = false;  // the sanitizer's quarantine holds freed memory on purpose
#else
constexpr bool kMeasuresMemory = true;
#endif

TEST(RunRepeat, HundredRunsWithFreshInterpretersKeepMemoryFlat) {
    platform::FakePlatform fake;
    fake.addFile("/fake/bin/Brightmine.stg",
                 tools::BuildArchive({{"Main.pyo", Compiled(kMain, "Main.py")},
                                      {"Lib/Helper.pyo", Compiled("runs = 0\n", "Helper.py")},
                                      {"strings.bin", test::StringsBin({"eng", "deu"}, {{"Key", {"a", "b"}}})}}));
    AppHost host(fake);
    ASSERT_TRUE(host.storage.mount(fake));

    long afterTen = 0;
    for (int run = 1; run <= 100; ++run) {
        // Each run leaves 500 nodes that refer to themselves, which reference counting alone
        // cannot free.
        RunGameOnce(host, nullptr);
        // From "eng", odd runs end in "deu" and even ones in "eng", so a run that did nothing
        // fails at once.
        ASSERT_EQ(host.storage.strings().currentLanguageName(), run % 2 ? "deu" : "eng") << "run " << run;
        if (run == 10) afterTen = ResidentKiB();
    }
    const long afterHundred = ResidentKiB();
    RecordProperty("rss_after_run_10_kib", std::to_string(afterTen));
    RecordProperty("rss_after_run_100_kib", std::to_string(afterHundred));
    std::cout << "resident memory after run 10: " << afterTen << " KiB, after run 100: " << afterHundred << " KiB\n";
    if (kMeasuresMemory) {
        // The limit of 5120 KiB over 90 runs allows about 57 KiB of growth per run.
        EXPECT_LE(afterHundred - afterTen, 5 * 1024);
    }
}

}  // namespace
}  // namespace bm::host
