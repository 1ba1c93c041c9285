#pragma once
#include <Python.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/script_namespace.h"

namespace bm::test {

// The in-process way to test a script module: one interpreter for the whole suite, as for one
// run of the host; for each test the module under test registered in sys.modules and imported
// by a fresh script namespace, and both let go after it, with the cycles the test made.
class ScriptModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Py_InitializeEx(0); }
    static void TearDownTestSuite() { Py_FinalizeEx(); }

    // Registers `created` (a new reference, which the fixture keeps) as `name` and imports it.
    void importModule(const char* name, PyObject* created) {
        ASSERT_NE(created, nullptr);
        moduleName_ = name;
        module_ = created;
        ASSERT_EQ(PyDict_SetItemString(PyImport_GetModuleDict(), name, created), 0);
        script_.emplace();
        exec(std::string("import ") + name);
    }

    void TearDown() override {
        script_.reset();
        PyGC_Collect();
        if (!module_) return;
        if (PyDict_DelItemString(PyImport_GetModuleDict(), moduleName_.c_str()) != 0) PyErr_Clear();
        Py_CLEAR(module_);
    }

    void exec(const std::string& statements) { ASSERT_EQ(script_->exec(statements), "None") << statements; }
    std::string eval(const std::string& expression) { return script_->eval(expression); }

    PyObject* module_ = nullptr;
    std::optional<ScriptNamespace> script_;

private:
    std::string moduleName_;
};

}  // namespace bm::test
