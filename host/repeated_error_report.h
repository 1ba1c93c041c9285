#pragma once
#include <cstdint>
#include <string>

namespace bm::host {

// Prints what a script callback raised, as the interpreter does, except that an error identical
// to the one printed last (same type, message and place in the code) is only counted: a callback
// that fails every frame would otherwise bury its first traceback under thousands of copies.
// The count is printed when the run of repeats reaches 10, 100, 1000, ... and when it ends.
// Needs the interpreter lock, also when it is destroyed.
class RepeatedErrorReport final {
public:
    RepeatedErrorReport() = default;
    RepeatedErrorReport(const RepeatedErrorReport&) = delete;
    RepeatedErrorReport& operator=(const RepeatedErrorReport&) = delete;
    ~RepeatedErrorReport();

    // Reports the pending exception and clears it.
    void printAndClear();

private:
    void reportRepeats(bool final);

    std::string last_;
    std::uint64_t repeats_ = 0;
};

}  // namespace bm::host
