#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gamelib/gamebase_module.h"
#include "tests/support/script_namespace.h"

namespace bm::test {

// The GameBase module in an interpreter that lives for the whole suite, as for one run of the
// host; each test gets a fresh namespace that has done "from GameBase import *".
class GameBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Py_InitializeEx(0);
        PyObject* module = gamelib::CreateGameBaseModule();
        ASSERT_NE(module, nullptr);
        PyDict_SetItemString(PyImport_GetModuleDict(), "GameBase", module);
        Py_DECREF(module);
    }
    static void TearDownTestSuite() {
        PyDict_DelItemString(PyImport_GetModuleDict(), "GameBase");
        Py_FinalizeEx();
    }
    // err(f, *args) gives "Type: message" of what the call raises, or "no error".
    void SetUp() override {
        ASSERT_EQ(script.exec("import gc, GameBase\n"
                              "from GameBase import *\n"
                              "def err(f, *args):\n"
                              "    try:\n"
                              "        f(*args)\n"
                              "    except Exception as e:\n"
                              "        return type(e).__name__ + ': ' + str(e)\n"
                              "    return 'no error'\n"),
                  "None");
    }

    ScriptNamespace script;
};

// One table row: statements to run, then an expression and the repr (or error) it must give.
struct ScriptCase {
    const char* name;
    const char* statements;
    const char* expression;
    const char* expected;
};

inline std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

class GameBaseCaseTest : public GameBaseTest, public ::testing::WithParamInterface<ScriptCase> {
protected:
    void RunCase() {
        const ScriptCase& c = GetParam();
        ASSERT_EQ(script.exec(c.statements), "None");
        EXPECT_EQ(script.eval(c.expression), c.expected);
    }
};

inline std::string CaseName(const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; }

}  // namespace bm::test
