/*
 * Runs Python snippets against the StrHost module and compares the repr of the value, or the type
 * and message of the exception, with the expected text. The fixture puts two string tables into an
 * archive on a fake platform, mounts it in a Storage and creates the module over that Storage, so
 * module and host work on one table and one current language. A parameterized case may first
 * change that state with its setup statements. A separate test starts and ends the interpreter
 * itself, over one mounted Storage.
 */
#include "gamelib/strhost_module.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <string>

#include "core/storage.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/script_module_test.h"
#include "tests/unit/string_table_test_support.h"
#include "tools/archive_writer.h"
#include "tools/string_table_writer.h"

namespace bm::test {
namespace {

using tools::BuildStringTable;

// Language 0 is not "eng", so that a load without a language name shows which one it selects.
ByteString MainTable() {
    // Texts stand in the order of the key list, so the third text belongs to "a". The last key and
    // its text in "eng" hold bytes above 127, which the StrGet cases expect back as Latin-1
    // letters.
    return BuildStringTable({{TextBytes("ab"), TextBytes("B"), TextBytes("a"), TextBytes("Empty"), TextBytes("caf\xE9")},
                             {{TextBytes("fra"),
                               {TextBytes("texte ab"), TextBytes("texte B"), TextBytes("texte a"), TextBytes(""), TextBytes("fra")}},
                              {TextBytes("eng"),
                               {TextBytes("text ab"), TextBytes("text B"), TextBytes("text a"), TextBytes(""),
                                TextBytes("caf\xE9 cr\xE8me \xFF")}}}});
}

ByteString OtherTable() {
    // Shares no key and no language with MainTable, so the answer 'polski' shows that ModInit has
    // replaced the table.
    return BuildStringTable({{TextBytes("k")}, {{TextBytes("deu"), {TextBytes("deutsch")}}, {TextBytes("pol"), {TextBytes("polski")}}}});
}

// A mounted product archive holding the tables, the module over it, and a script namespace
// that has imported it. The interpreter lives for the whole suite, as for one run of the host.
class StrHostModuleTest : public ScriptModuleTest {
protected:
    void SetUp() override {
        // The archive must be on the platform before the mount, and the mount comes before the
        // module. After these steps "strings.bin" is loaded in "eng", although that is language 1
        // and not the first one.
        platform_.addFile(platform_.exeDir + "Brightmine.stg",
                          tools::BuildArchive({{"strings.bin", MainTable()}, {"Data/other.bin", OtherTable()}}));
        ASSERT_TRUE(storage_.mount(platform_));
        importModule("StrHost", gamelib::CreateStrHostModule(storage_));
    }

    void TearDown() override {
        // The script side goes first, while the storage under the module is still mounted.
        ScriptModuleTest::TearDown();
        storage_.unmount();
    }

    platform::FakePlatform platform_;
    core::Storage storage_;
};

// GoogleTest makes a new fixture for each case, with its own platform and storage, so a language
// or table chosen in setup does not carry over to the next case.
struct CallCase {
    std::string setup;  // statements run first
    std::string expression;
    std::string expected;  // repr of the value, or "Type: message"
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.setup << " | " << c.expression; }

class StrHostCallTest : public StrHostModuleTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(StrHostCallTest, GivesTheResultOrTheError) {
    if (!GetParam().setup.empty()) exec(GetParam().setup);
    EXPECT_EQ(eval(GetParam().expression), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    StrGet, StrHostCallTest,
    ::testing::Values(
        CallCase{"", "StrHost.StrGet('AB')", "'text ab'"},
        CallCase{"", "StrHost.StrGet(b'ab')", "'text ab'"},
        CallCase{"", "StrHost.StrGet('Empty')", "''"},
        CallCase{"", "StrHost.StrGet('caf\\xe9')", "'caf\u00e9 cr\u00e8me \u00ff'"},
        CallCase{"", "StrHost.StrGet(b'CAF\\xe9').encode('latin-1')", "b'caf\\xe9 cr\\xe8me \\xff'"},
        CallCase{"", "StrHost.StrGet('CAF\\xc9', 'letters above 127 keep their case')",
                 "'letters above 127 keep their case'"},
        CallCase{"", "StrHost.StrGet('missing', None)", "None"},
        CallCase{"", "StrHost.StrGet('missing', 0)", "0"},
        CallCase{"fallback = []", "StrHost.StrGet('missing', fallback) is fallback", "True"},
        CallCase{"", "StrHost.StrGet(b'a\\x00b', 7)", "7"},
        CallCase{"", "StrHost.StrGet('missing')", "ValueError: str \"missing\" not found"},
        CallCase{"", "StrHost.StrGet(b'mis\\xe9')", "ValueError: str \"mis\u00e9\" not found"},
        CallCase{"", "StrHost.StrGet('\\u20ac')",
                 "UnicodeEncodeError: 'latin-1' codec can't encode character '\\u20ac' in position 0: "
                 "ordinal not in range(256)"},
        CallCase{"", "StrHost.StrGet()", "TypeError: StrGet() takes at least 1 argument (0 given)"},
        CallCase{"", "StrHost.StrGet('a', 1, 2)", "TypeError: StrGet() takes at most 2 arguments (3 given)"},
        CallCase{"", "StrHost.StrGet(1)", "TypeError: StrGet() argument 1 must be str or bytes, not int"}));

// LangNameGet takes its argument as a 32-bit signed integer: -2**31 still converts and is then
// refused as an id, while 2**31 raises OverflowError. LangIdSet ignores case, and '' selects
// language 0, here 'fra'. A zero byte in the name is an error of its own, not an unknown language.
INSTANTIATE_TEST_SUITE_P(
    Languages, StrHostCallTest,
    ::testing::Values(
        CallCase{"", "StrHost.LangNumb()", "2"},
        CallCase{"", "StrHost.LangCurrNameGet()", "'eng'"},
        CallCase{"", "StrHost.LangNameGet(0), StrHost.LangNameGet(1)", "('fra', 'eng')"},
        CallCase{"", "StrHost.LangNameGet(-1)", "ValueError: lang id -1 not valid"},
        CallCase{"", "StrHost.LangNameGet(2)", "ValueError: lang id 2 not valid"},
        CallCase{"", "StrHost.LangNameGet(-2**31)", "ValueError: lang id -2147483648 not valid"},
        CallCase{"", "StrHost.LangNameGet('0')", "TypeError: lang name() argument 1 must be int, not str"},
        CallCase{"", "StrHost.LangNameGet(1.0)", "TypeError: lang name() argument 1 must be int, not float"},
        CallCase{"", "StrHost.LangNameGet(2**31)",
                 "OverflowError: lang name() argument 1: signed integer is greater than maximum"},
        CallCase{"", "StrHost.LangNameGet(-2**31 - 1)",
                 "OverflowError: lang name() argument 1: signed integer is less than minimum"},
        CallCase{"", "StrHost.LangNameGet()", "TypeError: lang name() takes exactly 1 argument (0 given)"},
        CallCase{"", "StrHost.LangNumb(1)", "TypeError: StrHost.LangNumb() takes no arguments (1 given)"},
        CallCase{"StrHost.LangIdSet('FRA')", "StrHost.LangCurrNameGet(), StrHost.StrGet('a')", "('fra', 'texte a')"},
        CallCase{"StrHost.LangIdSet('fra'); StrHost.LangIdSet(b'ENG')", "StrHost.LangCurrNameGet()", "'eng'"},
        CallCase{"StrHost.LangIdSet('')", "StrHost.LangCurrNameGet()", "'fra'"},
        CallCase{"", "StrHost.LangIdSet('deu')", "ValueError: Not valid lang : deu"},
        CallCase{"", "StrHost.LangIdSet('d\\xe9u')", "ValueError: Not valid lang : d\u00e9u"},
        CallCase{"", "StrHost.LangIdSet('e\\x00ng')",
                 "ValueError: LangIdSet() argument 1 must be str without null characters"},
        CallCase{"", "StrHost.LangIdSet(None)",
                 "TypeError: LangIdSet() argument 1 must be str or bytes, not NoneType"}));

// Without a language name, or with an empty one, ModInit selects language 0 and not the 'eng' that
// the fixture starts with. File names ignore case and accept a backslash for the slash, so
// 'data\Other.bin' opens "Data/other.bin". A missing file and an unknown language give the same
// message. After a failure on the language the old table is gone too: LangNumb gives 0 and StrGet
// finds nothing.
INSTANTIATE_TEST_SUITE_P(
    ModInit, StrHostCallTest,
    ::testing::Values(
        CallCase{"StrHost.ModInit('strings.bin')", "StrHost.LangCurrNameGet()", "'fra'"},
        CallCase{"StrHost.ModInit('strings.bin', '')", "StrHost.LangCurrNameGet()", "'fra'"},
        CallCase{"StrHost.ModInit(b'STRINGS.bin', b'Eng')", "StrHost.StrGet('b')", "'text B'"},
        CallCase{"StrHost.ModInit('data\\\\Other.bin', 'POL')", "StrHost.StrGet('K'), StrHost.LangNumb()",
                 "('polski', 2)"},
        CallCase{"", "StrHost.ModInit('missing.bin')", "ValueError: can't init strings"},
        CallCase{"", "StrHost.ModInit('strings.bin', 'deu')", "ValueError: can't init strings"},
        CallCase{"", "StrHost.ModInit('strings.eng.bin')", "ValueError: can't init strings"},
        CallCase{"try:\n    StrHost.ModInit('strings.bin', 'deu')\nexcept ValueError:\n    pass",
                 "StrHost.LangNumb(), StrHost.StrGet('a', None)", "(0, None)"},
        CallCase{"", "StrHost.ModInit('a', 'b', 'c')", "TypeError: ModInit() takes at most 2 arguments (3 given)"},
        CallCase{"", "StrHost.ModInit(5)", "TypeError: ModInit() argument 1 must be str or bytes, not int"},
        CallCase{"", "StrHost.ModInit('strings.bin', 5)",
                 "TypeError: ModInit() argument 2 must be str or bytes, not int"},
        CallCase{"", "StrHost.ModInit('strings\\x00.bin')",
                 "ValueError: ModInit() argument 1 must be str without null characters"},
        CallCase{"StrHost.ModFInit(); StrHost.ModInit('strings.bin', 'eng')", "StrHost.StrGet('ab')",
                 "'text ab'"}));

// With no table loaded the module answers as for a table without keys or languages.
INSTANTIATE_TEST_SUITE_P(
    NoTable, StrHostCallTest,
    ::testing::Values(CallCase{"StrHost.ModFInit(); StrHost.ModFInit()", "StrHost.StrGet('a')",
                               "ValueError: str \"a\" not found"},
                      CallCase{"StrHost.ModFInit()", "StrHost.StrGet('a', None)", "None"},
                      CallCase{"StrHost.ModFInit()", "StrHost.LangNumb()", "0"},
                      CallCase{"StrHost.ModFInit()", "StrHost.LangNameGet(0)", "ValueError: lang id 0 not valid"},
                      CallCase{"StrHost.ModFInit()", "StrHost.LangCurrNameGet()", "''"},
                      CallCase{"StrHost.ModFInit()", "StrHost.LangIdSet('')", "ValueError: Not valid lang : "},
                      CallCase{"StrHost.ModFInit()", "StrHost.LangIdSet('eng')",
                               "ValueError: Not valid lang : eng"}));

TEST_F(StrHostModuleTest, ScriptChangesReachTheHostTable) {
    exec("StrHost.LangIdSet('fra')");
    // Read from the C++ side: the script has switched the language of the storage's own table, not
    // of a copy.
    EXPECT_STREQ(storage_.strings().textZ("AB"), "texte ab");
    exec("StrHost.ModFInit()");
    EXPECT_FALSE(storage_.strings().loaded());
}

// The host finalizes the interpreter after every run and starts a new one; the module must be
// creatable again each time.
TEST(StrHostModuleLifecycleTest, SurvivesRepeatedInterpreterRuns) {
    platform::FakePlatform platform;
    platform.addFile(platform.exeDir + "Brightmine.stg", tools::BuildArchive({{"strings.bin", MainTable()}}));
    core::Storage storage;
    ASSERT_TRUE(storage.mount(platform));
    for (int run = 0; run < 3; ++run) {
        // Py_InitializeEx does nothing while an interpreter is running, so each later pass depends
        // on the Py_FinalizeEx of the one before. The argument 0 leaves out Python's signal
        // handlers.
        Py_InitializeEx(0);
        PyObject* module = gamelib::CreateStrHostModule(storage);
        ASSERT_NE(module, nullptr);
        // The import statement in the script looks in sys.modules first and finds the module
        // there. The dictionary takes its own reference, so the one from CreateStrHostModule can
        // be released right after.
        ASSERT_EQ(PyDict_SetItemString(PyImport_GetModuleDict(), "StrHost", module), 0);
        Py_DECREF(module);
        PyObject* globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        // Runs 0, 1 and 2 select eng, fra and eng. The storage outlives the interpreters, so runs
        // 1 and 2 begin with the language left by the run before and must change it.
        const std::string code = "import StrHost\nStrHost.LangIdSet('" + std::string(run % 2 ? "fra" : "eng") +
                                 "')\n";
        EXPECT_EQ(test::DescribeResult(PyRun_String(code.c_str(), Py_file_input, globals, globals)), "None");
        EXPECT_EQ(test::DescribeResult(PyRun_String("StrHost.StrGet('a')", Py_eval_input, globals, globals)),
                  run % 2 ? "'texte a'" : "'text a'");
        // Python objects must be released before the interpreter ends.
        Py_DECREF(globals);
        Py_FinalizeEx();
    }
    storage.unmount();
}

}  // namespace
}  // namespace bm::test
