#pragma once
#include <Python.h>

namespace bm::core {
class Storage;
}

namespace bm::host {

// Replaces builtins.__import__ in the running interpreter with the archive importer.
// Game modules and __main__ import from the archives; the interpreter's own library modules,
// and what that library imports for itself, go through the interpreter's importer.
bool InstallCustomImport(core::Storage& storage);

}  // namespace bm::host
