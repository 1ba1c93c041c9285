#pragma once
#include <Python.h>

#include <string>
#include <vector>

namespace bm::core {
class Storage;
}

namespace bm::host {

// The embedded interpreter of one run: started with the host's settings and the archive
// importer, given the host's modules, and finalized at the end of the run.
class ScriptHost {
public:
    ScriptHost() = default;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;
    ~ScriptHost() { finalize(); }

    // Starts the interpreter and installs the importer. Fatal when the interpreter cannot start.
    // The interpreter keeps its own library's compiled modules below `libraryCacheFolder`
    // (nothing is written when it is empty). With `fixedHashes` the string hashes are not
    // randomized, so that sets and dicts iterate alike in a recorded and a replayed process.
    void start(core::Storage& storage, const std::string& libraryCacheFolder, bool fixedHashes = false);
    bool running() const { return running_; }
    // Registers a host module under `name` in sys.modules and keeps a reference for the run.
    // Takes over the reference; a null module (its creation failed) is reported and skipped.
    void addModule(const char* name, PyObject* module);
    // Executes "import Main" in __main__; false when an exception escaped it (printed by then).
    // A SystemExit ends the process inside the interpreter.
    bool runMain();
    // Drops the host's module references and finalizes the interpreter.
    void finalize();
    // The last traceback the interpreter printed in this run; empty when none was.
    const std::string& lastTraceback() const { return lastTraceback_; }

private:
    std::string lastTraceback_;
    std::vector<PyObject*> modules_;
    bool running_ = false;
};

// Starts an interpreter configured as the host configures it: isolated, optimization level 2,
// no site import, no sys.argv. Shared by the host and the archive tool so they compile alike.
// With a cache folder the interpreter writes the compiled modules of its own library there
// (its installation ships none for optimization level 2), so later starts load them instead of
// compiling; game modules come from the archives and are never written.
void StartIsolatedInterpreter(const std::string& libraryCacheFolder = {}, bool fixedHashes = false);

// The folder below the user's cache folder for the interpreter library's compiled modules;
// empty when the user has no cache folder.
std::string LibraryCacheFolder(const std::string& cacheHome);

}  // namespace bm::host
