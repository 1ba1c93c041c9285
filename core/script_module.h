#pragma once
#include <Python.h>

#include <cstring>
#include <functional>
#include <span>
#include <type_traits>

namespace bm::core {

// The end of every dealloc of a script type: frees the instance of a heap type and drops the
// instance's reference to its type.
inline void FreeHeapInstance(PyObject* self) {
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

// The state of a module whose definition reserves a `State` (m_size). Services set in it stay set
// for the module object's life, which its types (and so every instance) keep going; only the
// types are let go of when the collector tears a module down, which LiveStateOf below checks.
template <class State>
State& ModuleStateOf(PyObject* module) {
    return *static_cast<State*>(PyModule_GetState(module));
}

// An integer a module offers scripts under a name.
struct ModuleConstant {
    const char* name;
    long value;
};

// Adds each constant to the module; false with the error set.
bool AddConstants(PyObject* module, std::span<const ModuleConstant> constants);

// Makes a module of a multi-phase definition (its contents added by Py_mod_exec slots) for one
// run of the host, outside the import system: the exec slots run on a zeroed state, then
// `setServices` puts the module's services into it, before any script can call the module. A
// new reference, or null with the error set.
PyObject* MakeScriptModule(PyModuleDef& definition, const std::function<void(PyObject* module)>& setServices);

// One type a script module makes, kept in a PyTypeObject* field of the module's state.
template <class StateType>
struct ModuleType {
    using State = StateType;
    PyType_Spec* typeSpec;
    PyTypeObject* State::*field;
    // The name the module offers it under; null for the type's own name after its last dot.
    const char* exposedName = nullptr;
};

// Everything a module does with the types of its state, driven by one table: making them, the
// collector's traverse and clear, the free, and the state accessor for script calls. `kTypes`
// is an array of ModuleType. The collector's clear empties every field at once, so a state whose
// first type is gone has been torn down.
template <const auto& kTypes>
struct ModuleTypeTable {
    using Entry = std::remove_cvref_t<decltype(kTypes[0])>;
    using State = typename Entry::State;

    static State* StateOf(PyObject* module) { return static_cast<State*>(PyModule_GetState(module)); }

    static int Traverse(PyObject* module, visitproc visit, void* arg) {
        State* state = StateOf(module);
        if (!state) return 0;
        for (const Entry& entry : kTypes) Py_VISIT(state->*entry.field);
        return 0;
    }

    static int Clear(PyObject* module) {
        State* state = StateOf(module);
        if (!state) return 0;
        for (const Entry& entry : kTypes) Py_CLEAR(state->*entry.field);
        return 0;
    }

    static void Free(void* module) { Clear(static_cast<PyObject*>(module)); }

    // Makes every type with the module as its module, keeps it in the state and adds it to the
    // module under its exposed name. False with the error set.
    static bool AddTypes(PyObject* module) {
        for (const Entry& entry : kTypes) {
            PyObject* type = PyType_FromModuleAndSpec(module, entry.typeSpec, nullptr);
            if (!type) return false;
            StateOf(module)->*entry.field = reinterpret_cast<PyTypeObject*>(type);
            const char* name = entry.exposedName ? entry.exposedName : std::strrchr(entry.typeSpec->name, '.') + 1;
            if (PyModule_AddObjectRef(module, name, type) < 0) return false;
        }
        return true;
    }

    // The state of the module that made `type` (or the type a script subclassed), for a call from
    // a script. A module being torn down by the collector may still have instances in its
    // garbage: null with RuntimeError "<module> module has ended" then.
    static State* LiveStateOf(PyTypeObject* type, PyModuleDef& definition) {
        PyObject* module = PyType_GetModuleByDef(type, &definition);
        if (!module) return nullptr;
        State* state = StateOf(module);
        if (!state || !(state->*kTypes[0].field)) {
            PyErr_Format(PyExc_RuntimeError, "%s module has ended", definition.m_name);
            return nullptr;
        }
        return state;
    }
};

}  // namespace bm::core
