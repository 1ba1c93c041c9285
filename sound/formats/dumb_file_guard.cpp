// DUMB 0.9.3's IT/XM reader appends its own debugging notes about some pattern entries to a file
// "dupentry.txt" in the current folder. The link routes fopen through this wrapper (the linker's
// --wrap), which hands that one name a stream that swallows what is written, so the host never
// leaves files that nobody asked for. Every other name opens as usual. The notes the reader
// writes to standard error go to a swallowing stream too: the link's copy of DUMB names it in
// place of stderr.
#include <stdio.h>

#include <cstring>

namespace {

constexpr const char* kDumbDebugFile = "dupentry.txt";

ssize_t Discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

FILE* DiscardingStream(const char* mode) {
    cookie_io_functions_t functions{};
    functions.write = Discard;
    return fopencookie(nullptr, mode, functions);
}

}  // namespace

extern "C" {

FILE* bm_dumb_debug_text = DiscardingStream("w");

FILE* __real_fopen(const char* path, const char* mode);

FILE* __wrap_fopen(const char* path, const char* mode) {
    if (path && std::strcmp(path, kDumbDebugFile) == 0) return DiscardingStream(mode);
    return __real_fopen(path, mode);
}

}  // extern "C"
