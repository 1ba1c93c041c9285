#pragma once
#include <Python.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/script_namespace.h"

namespace bm::test {

// The in-process way to test script modules: one interpreter for the whole suite, as for one run
// of the host; for each test the modules under test registered in sys.modules, a fresh script
// namespace that defines err(f, *args) ("Type: message" of what the call raises, or "no error"),
// and all of it let go after the test, with the cycles the test made.
class ScriptModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Py_InitializeEx(0); }
    static void TearDownTestSuite() { Py_FinalizeEx(); }

    void SetUp() override {
        ASSERT_EQ(script.exec("def err(f, *args):\n"
                              "    try:\n"
                              "        f(*args)\n"
                              "    except Exception as e:\n"
                              "        return type(e).__name__ + ': ' + str(e)\n"
                              "    return 'no error'\n"),
                  "None");
    }

    void TearDown() override {
        script.clear();
        PyGC_Collect();
        for (auto& [name, module] : modules_) {
            if (PyDict_DelItemString(PyImport_GetModuleDict(), name.c_str()) != 0) PyErr_Clear();
            Py_CLEAR(module);
        }
        modules_.clear();
        PyGC_Collect();
    }

    // Registers `created` (a new reference, which the fixture keeps) as `name`.
    void registerModule(const char* name, PyObject* created) {
        ASSERT_NE(created, nullptr) << name << ": " << DescribeResult(nullptr);
        modules_.emplace_back(name, created);
        ASSERT_EQ(PyDict_SetItemString(PyImport_GetModuleDict(), name, created), 0);
    }
    // Registers the module and imports it into the script namespace.
    void importModule(const char* name, PyObject* created) {
        registerModule(name, created);
        exec(std::string("import ") + name);
    }

    void exec(const std::string& statements) { ASSERT_EQ(script.exec(statements), "None") << statements; }
    std::string eval(const std::string& expression) { return script.eval(expression); }
    // The module registered first.
    PyObject* module() const { return modules_.empty() ? nullptr : modules_.front().second; }

    ScriptNamespace script;

private:
    std::vector<std::pair<std::string, PyObject*>> modules_;
};

}  // namespace bm::test
