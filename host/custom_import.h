#pragma once
#include <Python.h>

#include <string>

namespace bm::core {
class Storage;
}

namespace bm::host {

// Replaces builtins.__import__ in the running interpreter with the archive importer.
// Game modules and __main__ import from the archives; the interpreter's own library modules,
// and what that library imports for itself, go through the interpreter's importer. Every
// traceback the interpreter prints is also kept, as text, in `lastTraceback`, which must outlive
// the interpreter.
bool InstallCustomImport(core::Storage& storage, std::string& lastTraceback);
// From here on the module table answers the game only for the modules it held now, the game's
// own and those it may import without the archives. Called once, as the game begins; false
// when no archive importer is installed, or (with the error set) when memory runs out.
bool RecordModulesAtGameStart();

}  // namespace bm::host
