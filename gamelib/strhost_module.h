#pragma once
#include <Python.h>

namespace bm::core {
class Storage;
}

namespace bm::gamelib {

// Creates the script module "StrHost" over the storage's string table: a new reference, or null
// with an exception set. The module keeps only a pointer to the storage, which must outlive the
// interpreter run; the caller enters the module into sys.modules.
PyObject* CreateStrHostModule(core::Storage& storage);

}  // namespace bm::gamelib
