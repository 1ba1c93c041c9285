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
// From here on the module table answers the game only for the modules it held now, the game's
// own and those it may import without the archives. Called once, as the game begins; false
// when no archive importer is installed, or (with the error set) when memory runs out.
bool RecordModulesAtGameStart();

}  // namespace bm::host
