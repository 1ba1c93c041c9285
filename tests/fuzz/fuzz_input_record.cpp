// Reads arbitrary bytes as an input recording. What parses must describe itself and encode back
// to exactly the bytes it came from: a reader that took more or less than the entries hold
// would replay answers the game was never given.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/input_record.h"

namespace {

volatile std::size_t g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<bm::core::RecordEntry> entries;
    std::string error;
    if (!bm::core::ParseRecord({data, size}, entries, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<std::uint8_t> encoded = bm::core::EncodeRecordHeader();
    for (const bm::core::RecordEntry& entry : entries) {
        g_sink = bm::core::DescribeEntry(entry).size();
        bm::core::AppendRecordEntry(encoded, entry);
    }
    if (encoded != std::vector<std::uint8_t>(data, data + size)) __builtin_trap();
    return 0;
}
