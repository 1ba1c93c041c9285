#pragma once
#include <Python.h>

namespace bm::host {
struct AppHost;
}

namespace bm::graphics {

extern PyModuleDef kDDrawModuleDef;

// Creates the script module "DDraw" for one run: drawing on the host's video device, pages from
// its storage, the page, anim, particle and light types. A new reference, or null with the error
// set; the caller registers it.
PyObject* CreateDDrawModule(host::AppHost& host);

}  // namespace bm::graphics
