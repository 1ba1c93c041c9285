#include "core/script_module.h"

namespace bm::core {

namespace {

// The ModuleSpec an import would have made; the bootstrap importer is always loaded.
PyObject* MakeModuleSpec(const char* name) {
    PyObject* bootstrap = PyImport_ImportModule("_frozen_importlib");
    if (!bootstrap) return nullptr;
    PyObject* moduleSpec = PyObject_CallMethod(bootstrap, "ModuleSpec", "sO", name, Py_None);
    Py_DECREF(bootstrap);
    return moduleSpec;
}

}  // namespace

bool AddConstants(PyObject* module, std::span<const ModuleConstant> constants) {
    for (const ModuleConstant& constant : constants)
        if (PyModule_AddIntConstant(module, constant.name, constant.value) < 0) return false;
    return true;
}

PyObject* MakeScriptModule(PyModuleDef& definition, const std::function<void(PyObject* module)>& setServices) {
    PyObject* moduleSpec = MakeModuleSpec(definition.m_name);
    if (!moduleSpec) return nullptr;
    PyObject* module = PyModule_FromDefAndSpec(&definition, moduleSpec);
    Py_DECREF(moduleSpec);
    if (!module) return nullptr;
    // Creating a module from its definition does not run the exec slots, so this call has to.
    if (PyModule_ExecDef(module, &definition) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    setServices(module);
    return module;
}

}  // namespace bm::core
