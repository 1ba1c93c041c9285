#include "host/app_module.h"

#include <utility>

#include "host/app_module_state.h"
#include "host/prof_timer_type.h"

namespace bm::host {

namespace {

constexpr std::pair<const char*, long> kConstants[] = {
    {"RstCfg", 0},         {"RstNone", 2},
    {"CtrlMouseLeft", 0},  {"CtrlMouseRight", 1}, {"CtrlMouseMid", 2},
    {"CtrlKeyLeft", 0},    {"CtrlKeyRight", 1},   {"CtrlKeyTop", 2},    {"CtrlKeyBottom", 3}, {"CtrlKeyFire", 4},
    {"CtrlJoyLeft", 0},    {"CtrlJoyTop", 1},     {"CtrlJoyRight", 2},  {"CtrlJoyBottom", 3}, {"CtrlJoyFire", 4},
    {"HScoreNumb", 5},     {"HScoreNameLen", 7},
    {"VK_BACK", 8},        {"VK_TAB", 9},         {"VK_RETURN", 13},    {"VK_SHIFT", 16},     {"VK_CONTROL", 17},
    {"VK_MENU", 18},       {"VK_PAUSE", 19},      {"VK_ESCAPE", 27},    {"VK_SPACE", 32},     {"VK_END", 35},
    {"VK_HOME", 36},       {"VK_LEFT", 37},       {"VK_UP", 38},        {"VK_RIGHT", 39},     {"VK_DOWN", 40},
    {"VK_DELETE", 46},     {"VK_F1", 112},        {"VK_F2", 113},       {"VK_F3", 114},       {"VK_F4", 115},
    {"VK_F5", 116},        {"VK_F6", 117},        {"VK_F7", 118},       {"VK_F8", 119},       {"VK_F9", 120},
    {"VK_F10", 121},       {"VK_F11", 122},       {"VK_F12", 123},
};

int AppTraverse(PyObject* module, visitproc visit, void* arg) {
    Py_VISIT(AppStateOf(module).profTimerType);
    return 0;
}

int AppClear(PyObject* module) {
    Py_CLEAR(AppStateOf(module).profTimerType);
    return 0;
}

void AppFree(void* module) { AppClear(static_cast<PyObject*>(module)); }

bool AddContents(PyObject* module) {
    for (PyMethodDef* table : {kAppRunMethods, kAppScoreMethods, kAppUtilityMethods}) {
        if (PyModule_AddFunctions(module, table) != 0) return false;
    }
    for (const auto& [name, value] : kConstants) {
        if (PyModule_AddIntConstant(module, name, value) != 0) return false;
    }
    PyObject* timerType = CreateProfTimerType(module);
    if (!timerType) return false;
    AppStateOf(module).profTimerType = timerType;
    return PyModule_AddObjectRef(module, "ProfTimerType", timerType) == 0;
}

}  // namespace

PyModuleDef kAppModuleDef = {
    PyModuleDef_HEAD_INIT, "App", nullptr, sizeof(AppModuleState), nullptr, nullptr, AppTraverse, AppClear, AppFree,
};

PyObject* CreateAppModule(AppHost& host) {
    PyObject* module = PyModule_Create(&kAppModuleDef);
    if (!module) return nullptr;
    AppStateOf(module).host = &host;
    if (!AddContents(module)) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

}  // namespace bm::host
