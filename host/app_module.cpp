/*
 * Defines the Python module App and creates it for a given host. CreateAppModule passes the
 * definition to core::MakeScriptModule, along with a callback that stores the host's address in
 * the module's state. The Exec slot fills the module with functions from three tables, the
 * constants and the timer type. The functions reach the host through that state, so the host must
 * outlive the module.
 */
#include "host/app_module.h"

#include <utility>

#include "core/script_module.h"
#include "core/settings_layout.h"
#include "host/app_host.h"
#include "host/app_module_state.h"
#include "host/prof_timer_type.h"
#include "host/score_record.h"
#include "platform/virtual_keys.h"

namespace bm::host {

namespace {

// The names scripts know, taken from the host's own enumerations so that the two cannot drift.
constexpr core::ModuleConstant kConstants[] = {
    {"RstCfg", RstCfg},
    {"RstNone", RstNone},
    {"CtrlMouseLeft", MouseButtonLeft},
    {"CtrlMouseRight", MouseButtonRight},
    {"CtrlMouseMid", MouseButtonMiddle},
    {"CtrlKeyLeft", core::CtrlKeyLeft},
    {"CtrlKeyRight", core::CtrlKeyRight},
    {"CtrlKeyTop", core::CtrlKeyTop},
    {"CtrlKeyBottom", core::CtrlKeyBottom},
    {"CtrlKeyFire", core::CtrlKeyFire},
    {"CtrlJoyLeft", core::CtrlJoyLeft},
    {"CtrlJoyTop", core::CtrlJoyTop},
    {"CtrlJoyRight", core::CtrlJoyRight},
    {"CtrlJoyBottom", core::CtrlJoyBottom},
    {"CtrlJoyFire", core::CtrlJoyFire},
    {"HScoreNumb", kScoreEntryCount},
    {"HScoreNameLen", kScoreTypedNameLength},
    {"VK_BACK", platform::VK_BACK},
    {"VK_TAB", platform::VK_TAB},
    {"VK_RETURN", platform::VK_RETURN},
    {"VK_SHIFT", platform::VK_SHIFT},
    {"VK_CONTROL", platform::VK_CONTROL},
    {"VK_MENU", platform::VK_MENU},
    {"VK_PAUSE", platform::VK_PAUSE},
    {"VK_ESCAPE", platform::VK_ESCAPE},
    {"VK_SPACE", platform::VK_SPACE},
    {"VK_END", platform::VK_END},
    {"VK_HOME", platform::VK_HOME},
    {"VK_LEFT", platform::VK_LEFT},
    {"VK_UP", platform::VK_UP},
    {"VK_RIGHT", platform::VK_RIGHT},
    {"VK_DOWN", platform::VK_DOWN},
    {"VK_DELETE", platform::VK_DELETE},
    {"VK_F1", platform::VK_F1},
    {"VK_F2", platform::VK_F1 + 1},
    {"VK_F3", platform::VK_F1 + 2},
    {"VK_F4", platform::VK_F1 + 3},
    {"VK_F5", platform::VK_F1 + 4},
    {"VK_F6", platform::VK_F1 + 5},
    {"VK_F7", platform::VK_F1 + 6},
    {"VK_F8", platform::VK_F1 + 7},
    {"VK_F9", platform::VK_F1 + 8},
    {"VK_F10", platform::VK_F1 + 9},
    {"VK_F11", platform::VK_F1 + 10},
    {"VK_F12", platform::VK_F1 + 11},
};

// Pairs a type's spec with the state field that holds the created type. The same table drives
// creation and the traverse, clear and free hooks below, so a further type needs an entry here and
// a field in AppModuleState.
constexpr core::ModuleType<AppModuleState> kTypes[] = {{&kProfTimerTypeSpec, &AppModuleState::profTimerType}};

using Types = core::ModuleTypeTable<kTypes>;

// Stops at the first step that fails; Exec turns that into the -1 Python expects.
bool AddContents(PyObject* module) {
    for (PyMethodDef* table : {kAppRunMethods, kAppScoreMethods, kAppUtilityMethods}) {
        if (PyModule_AddFunctions(module, table) != 0) return false;
    }
    return core::AddConstants(module, kConstants) && Types::AddTypes(module);
}

int Exec(PyObject* module) { return AddContents(module) ? 0 : -1; }

// The zero entry ends the list.
PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

}  // namespace

// A positive m_size gives each module object its own state, so nothing is shared between two App
// modules. m_methods is null because it takes a single table, and AddContents adds three.
PyModuleDef kAppModuleDef = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "App",
    .m_doc = nullptr,
    .m_size = sizeof(AppModuleState),
    .m_methods = nullptr,
    .m_slots = kSlots,
    .m_traverse = Types::Traverse,
    .m_clear = Types::Clear,
    .m_free = Types::Free,
};

PyObject* CreateAppModule(AppHost& host) {
    return core::MakeScriptModule(kAppModuleDef, [&host](PyObject* module) { AppStateOf(module).host = &host; });
}

}  // namespace bm::host
