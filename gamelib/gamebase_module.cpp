#include "gamelib/gamebase_module.h"

#include <cstring>
#include <memory>
#include <new>

#include "gamelib/gamebase_state.h"
#include "gamelib/gamebase_types.h"
#include "gamelib/math_functions.h"
#include "gamelib/node_pool.h"
#include "gamelib/obj_base.h"

namespace bm::gamelib {

namespace {

GameBaseState& StateOf(PyObject* module) { return *static_cast<GameBaseState*>(PyModule_GetState(module)); }

// The type fields of the state, in the order the types are added to the module.
struct TypeEntry {
    PyType_Spec* spec;
    PyTypeObject* GameBaseState::*field;
};

constexpr TypeEntry kTypes[] = {
    {&kQueueTypeSpec, &GameBaseState::queueType},
    {&kQueueIterTypeSpec, &GameBaseState::queueIterType},
    {&kArray2DTypeSpec, &GameBaseState::array2DType},
    {&kObjBaseTypeSpec, &GameBaseState::objBaseType},
    {&kObjListTypeSpec, &GameBaseState::objListType},
    {&kObjListIterTypeSpec, &GameBaseState::objListIterType},
    {&kCoinFieldTypeSpec, &GameBaseState::coinFieldType},
};

struct EventConstant {
    const char* name;
    EventId id;
};

constexpr EventConstant kEventConstants[] = {
    {"EvAnimEnd", EvAnimEnd},   {"EvOnKill", EvOnKill},       {"EvOutLeft", EvOutLeft}, {"EvOutTop", EvOutTop},
    {"EvOutRight", EvOutRight}, {"EvOutBottom", EvOutBottom}, {"EvTimeEnd", EvTimeEnd}, {"EvTimeOut", EvTimeOut},
};

int ModuleTraverse(PyObject* module, visitproc visit, void* arg) {
    GameBaseState* state = static_cast<GameBaseState*>(PyModule_GetState(module));
    if (!state) return 0;
    for (const TypeEntry& entry : kTypes) Py_VISIT(reinterpret_cast<PyObject*>(state->*entry.field));
    return 0;
}

int ModuleClear(PyObject* module) {
    GameBaseState* state = static_cast<GameBaseState*>(PyModule_GetState(module));
    if (!state) return 0;
    for (const TypeEntry& entry : kTypes) Py_CLEAR(state->*entry.field);
    return 0;
}

void ModuleFree(void* module) {
    ModuleClear(static_cast<PyObject*>(module));
    GameBaseState* state = static_cast<GameBaseState*>(PyModule_GetState(static_cast<PyObject*>(module)));
    if (!state) return;
    delete state->nodePool;
    state->nodePool = nullptr;
}

bool AddTypes(PyObject* module) {
    for (const TypeEntry& entry : kTypes) {
        PyObject* type = PyType_FromModuleAndSpec(module, entry.spec, nullptr);
        if (!type) return false;
        StateOf(module).*entry.field = reinterpret_cast<PyTypeObject*>(type);
        const char* name = std::strrchr(entry.spec->name, '.') + 1;
        if (PyModule_AddObjectRef(module, name, type) < 0) return false;
    }
    return true;
}

bool AddConstants(PyObject* module) {
    for (const EventConstant& constant : kEventConstants) {
        if (PyModule_AddIntConstant(module, constant.name, constant.id) < 0) return false;
    }
    return true;
}

}  // namespace

PyModuleDef kGameBaseModuleDef = {
    PyModuleDef_HEAD_INIT, "GameBase", nullptr, sizeof(GameBaseState), kMathFunctions, nullptr,
    ModuleTraverse,        ModuleClear, ModuleFree,
};

GameBaseState* GameBaseStateOf(PyTypeObject* type) {
    PyObject* module = PyType_GetModuleByDef(type, &kGameBaseModuleDef);
    if (!module) return nullptr;
    GameBaseState& state = StateOf(module);
    // A module being torn down by the collector may still have instances in its garbage.
    if (!state.nodePool || !state.objBaseType) {
        PyErr_SetString(PyExc_RuntimeError, "GameBase module has ended");
        return nullptr;
    }
    return &state;
}

PyObject* CreateGameBaseModule() {
    PyObject* module = PyModule_Create(&kGameBaseModuleDef);
    if (!module) return nullptr;
    StateOf(module).nodePool = new (std::nothrow) std::shared_ptr<NodePool>(std::make_shared<NodePool>());
    if (!StateOf(module).nodePool || !AddTypes(module) || !AddConstants(module)) {
        if (!PyErr_Occurred()) PyErr_NoMemory();
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

}  // namespace bm::gamelib
