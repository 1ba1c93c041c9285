/*
 * Resamples by handing files to two child programs in turn: the input is written to a scratch
 * folder, decoded to WAV, encoded at the new rate and read back. Each step needs the previous
 * one's finished file, and any failure throws, with the scratch folder removed on the way out.
 */
#include "tools/ogg_resampler.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace bm::tools {

namespace {

namespace fs = std::filesystem;
using Bytes = std::basic_string<std::uint8_t>;

// A folder of the process's own, removed with what it holds whatever happens.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "stgtool-XXXXXX").string();
        // mkdtemp fills in the X's in place, so the path is taken from the string only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("can't make a temporary folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The overload with an error code doesn't throw, which matters in a destructor that may
        // run during unwinding.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

void Run(std::vector<std::string> args, const std::string& name) {
    std::vector<char*> argv;
    // The pointers refer to this function's own copies of the arguments, which outlive the spawn
    // call.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up on PATH and returns the error number itself instead of setting errno.
    const int spawned = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawned == ENOENT) {
        throw std::runtime_error("--resample needs " + args[0] + " (Debian's vorbis-tools), which is not installed");
    }
    if (spawned != 0) throw std::runtime_error("can't run " + args[0] + " for " + name);
    int status = 0;
    // A signal can interrupt the wait; the child is then still running, so wait again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("can't wait for " + args[0] + " for " + name);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed on " + name);
}

}  // namespace

Bytes ResampleOggVorbis(const Bytes& file, std::uint32_t rate, const std::string& name) {
    const ScratchFolder scratch;
    const fs::path source = scratch / "source.ogg";
    const fs::path decoded = scratch / "decoded.wav";
    const fs::path made = scratch / "made.ogg";
    {
        std::ofstream out(source, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Flushing brings out errors in buffered writes, and the block closes the file before
        // oggdec opens it.
        if (!out.flush()) throw std::runtime_error("can't write a copy of " + name);
    }
    Run({"oggdec", "-Q", "-o", decoded.string(), source.string()}, name);
    Run({"oggenc", "-Q", "--resample", std::to_string(rate), "-o", made.string(), decoded.string()}, name);
    std::ifstream in(made, std::ios::binary);
    Bytes result(std::istreambuf_iterator<char>(in), {});
    if (result.empty()) throw std::runtime_error("oggenc made nothing of " + name);
    return result;
}

}  // namespace bm::tools
