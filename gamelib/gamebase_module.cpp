#include "gamelib/gamebase_module.h"

#include <memory>
#include <new>

#include "core/script_module.h"
#include "gamelib/gamebase_state.h"
#include "gamelib/gamebase_types.h"
#include "gamelib/math_functions.h"
#include "gamelib/queue_node.h"
#include "gamelib/obj_base.h"

namespace bm::gamelib {

namespace {

using TypeEntry = core::ModuleType<GameBaseState>;

// The type fields of the state, in the order the types are added to the module.
constexpr TypeEntry kTypes[] = {
    {&kQueueTypeSpec, &GameBaseState::queueType},
    {&kQueueIterTypeSpec, &GameBaseState::queueIterType},
    {&kArray2DTypeSpec, &GameBaseState::array2DType},
    {&kObjBaseTypeSpec, &GameBaseState::objBaseType},
    {&kObjListTypeSpec, &GameBaseState::objListType},
    {&kObjListIterTypeSpec, &GameBaseState::objListIterType},
    {&kCoinFieldTypeSpec, &GameBaseState::coinFieldType},
};

constexpr core::ModuleConstant kEventConstants[] = {
    {"EvAnimEnd", EvAnimEnd},   {"EvOnKill", EvOnKill},       {"EvOutLeft", EvOutLeft}, {"EvOutTop", EvOutTop},
    {"EvOutRight", EvOutRight}, {"EvOutBottom", EvOutBottom}, {"EvTimeEnd", EvTimeEnd}, {"EvTimeOut", EvTimeOut},
};

using Types = core::ModuleTypeTable<kTypes>;

GameBaseState& StateOf(PyObject* module) { return *Types::StateOf(module); }

void ModuleFree(void* module) {
    Types::Free(module);
    GameBaseState* state = Types::StateOf(static_cast<PyObject*>(module));
    // Python may free a module whose state was never allocated, for instance when creation failed
    // early.
    if (!state) return;
    // Deletes the module's shared_ptr, not necessarily the pool: that lives on while a queue holds
    // another share. After a failed Exec the pointer may be null, which delete accepts.
    delete state->nodePool;
    state->nodePool = nullptr;
}


// The node pool first: the queue type's objects draw from it.
int Exec(PyObject* module) {
    StateOf(module).nodePool = new (std::nothrow) std::shared_ptr<QueueNodePool>(std::make_shared<QueueNodePool>());
    if (!StateOf(module).nodePool) {
        PyErr_NoMemory();
        return -1;
    }
    return Types::AddTypes(module) && core::AddConstants(module, kEventConstants) ? 0 : -1;
}

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

}  // namespace

PyModuleDef kGameBaseModuleDef = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "GameBase",
    .m_doc = nullptr,
    .m_size = sizeof(GameBaseState),
    .m_methods = kMathFunctions,
    .m_slots = kSlots,
    .m_traverse = Types::Traverse,
    .m_clear = Types::Clear,
    .m_free = ModuleFree,
};

GameBaseState* GameBaseStateOf(PyTypeObject* type) { return Types::LiveStateOf(type, kGameBaseModuleDef); }

// The callback is empty because the setup is done by the exec slot.
PyObject* CreateGameBaseModule() { return core::MakeScriptModule(kGameBaseModuleDef, [](PyObject*) {}); }

}  // namespace bm::gamelib
