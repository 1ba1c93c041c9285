/*
 * Starts the embedded Python interpreter, runs the game's Main module in it and shuts it down.
 * start must come before addModule and runMain, since both use the live interpreter. modules_
 * holds one reference per added module until finalize, and running_ tells finalize whether there
 * is anything to end.
 */
#include "host/script_host.h"

#include "host/custom_import.h"
#include "host/stream_encoding.h"

#ifndef BM_PYTHON_HOME
#error "BM_PYTHON_HOME names the installation the interpreter takes its standard library from"
#endif

namespace bm::host {

namespace {

// Under AddressSanitizer the interpreter allocates with malloc, so that the sanitizer sees inside
// script objects and the leak checker can follow pointers the host keeps in them.
void ChooseAllocator() {
#if defined(BM_ADDRESS_SANITIZER)
    PyPreConfig preconfig;
    PyPreConfig_InitIsolatedConfig(&preconfig);
    preconfig.allocator = PYMEM_ALLOCATOR_MALLOC;
    // Must precede the configuration calls, which would otherwise preinitialize Python with its
    // default allocator.
    const PyStatus status = Py_PreInitialize(&preconfig);
    if (PyStatus_Exception(status)) Py_ExitStatusException(status);
#endif
}

}  // namespace

std::string LibraryCacheFolder(const std::string& cacheHome) {
    // An empty result tells StartIsolatedInterpreter to write no bytecode.
    return cacheHome.empty() ? std::string() : cacheHome + "/brightmine/python";
}

void StartIsolatedInterpreter(const std::string& libraryCacheFolder, bool fixedHashes) {
    ChooseAllocator();
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.optimization_level = 2;
    config.use_environment = 0;
    config.site_import = 0;
    config.verbose = 0;
    config.parse_argv = 0;
    config.write_bytecode = libraryCacheFolder.empty() ? 0 : 1;
    config.user_site_directory = 0;
    config.pathconfig_warnings = 0;
    if (fixedHashes) {
        // Seed 0 turns hash randomization off, so string hashes repeat from one process to the
        // next.
        config.use_hash_seed = 1;
        config.hash_seed = 0;
    }
    // Each later step runs only while status is good, so the first error survives to the check
    // after the config is cleared.
    PyStatus status = PyConfig_SetBytesString(&config, &config.home, BM_PYTHON_HOME);
    if (!PyStatus_Exception(status) && !libraryCacheFolder.empty())
        status = PyConfig_SetBytesString(&config, &config.pycache_prefix, libraryCacheFolder.c_str());
    // Printing a game's Latin-1 text must never raise, whatever the locale.
    const std::string stream_encoding = UserStreamEncoding();
    if (!PyStatus_Exception(status))
        status = PyConfig_SetBytesString(&config, &config.stdio_encoding, stream_encoding.c_str());
    if (!PyStatus_Exception(status))
        status = PyConfig_SetBytesString(&config, &config.stdio_errors, "backslashreplace");
    if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) Py_ExitStatusException(status);
}

void ScriptHost::start(core::Storage& storage, const std::string& libraryCacheFolder, bool fixedHashes) {
    StartIsolatedInterpreter(libraryCacheFolder, fixedHashes);
    // Set before the importer is installed, so finalize still ends the interpreter if that fails.
    running_ = true;
    lastTraceback_.clear();
    if (!InstallCustomImport(storage, lastTraceback_)) PyErr_Print();
}

void ScriptHost::addModule(const char* name, PyObject* module) {
    // Takes over the caller's reference, dropping it on failure. The module dictionary holds its
    // own, so the one in modules_ is separate.
    if (!module || PyDict_SetItemString(PyImport_GetModuleDict(), name, module) != 0) {
        PyErr_Print();
        Py_XDECREF(module);
        return;
    }
    modules_.push_back(module);
}

bool ScriptHost::runMain() {
    // A failure here is printed but does not keep Main from running.
    if (!RecordModulesAtGameStart() && PyErr_Occurred()) PyErr_Print();
    // PyRun_SimpleString prints an escaped exception itself, so false comes back with no error
    // pending.
    return PyRun_SimpleString("import Main") == 0;
}

void ScriptHost::finalize() {
    if (!running_) return;
    // References must go while the interpreter still lives, hence before Py_FinalizeEx.
    for (PyObject* module : modules_) Py_DECREF(module);
    modules_.clear();
    Py_FinalizeEx();
    running_ = false;
}

}  // namespace bm::host
