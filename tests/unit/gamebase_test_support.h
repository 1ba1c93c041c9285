#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gamelib/gamebase_module.h"
#include "tests/support/script_module_test.h"

namespace bm::test {

// The GameBase module; each test gets a fresh one, in a namespace that has done
// "from GameBase import *".
class GameBaseTest : public ScriptModuleTest {
protected:
    void SetUp() override {
        ScriptModuleTest::SetUp();
        registerModule("GameBase", gamelib::CreateGameBaseModule());
        exec("import gc, GameBase\nfrom GameBase import *");
    }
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
