#pragma once
#include <Python.h>

#include <vector>

namespace bm::host {

class Storage;

// The embedded interpreter of one run: started with the host's settings and the archive
// importer, given the host's modules, and finalized at the end of the run.
class ScriptHost {
public:
    ScriptHost() = default;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;
    ~ScriptHost() { finalize(); }

    // Starts the interpreter and installs the importer. Fatal when the interpreter cannot start.
    void start(Storage& storage);
    bool running() const { return running_; }
    // Registers a host module under `name` in sys.modules and keeps a reference for the run.
    // Takes over the reference; a null module (its creation failed) is reported and skipped.
    void addModule(const char* name, PyObject* module);
    // Executes "import Main" in __main__; a SystemExit ends the process inside the interpreter.
    void runMain();
    // Drops the host's module references and finalizes the interpreter.
    void finalize();

private:
    std::vector<PyObject*> modules_;
    bool running_ = false;
};

// Starts an interpreter configured as the host configures it: isolated, optimization level 2,
// no site import, no sys.argv. Shared by the host and the archive tool so they compile alike.
void StartIsolatedInterpreter();

}  // namespace bm::host
