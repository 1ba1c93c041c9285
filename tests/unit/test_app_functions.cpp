// The App module's high-score and utility functions, called from scripts in a live interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/app_host.h"
#include "host/app_module_state.h"
#include "host/settings.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_fixture.h"
#include "tests/support/script_module_test.h"
#include "tests/support/strings_fixture.h"
#include "tests/unit/scoped_environment.h"
#include "tests/unit/score_service_test_support.h"
#include "tests/unit/temp_folder.h"
#include "tools/archive_writer.h"

namespace bm::host {
namespace {

// Runs App functions inside a live interpreter and compares the repr of each result, or the error
// text, with an expected string. The fixture builds a module from two method tables, points its
// state at a host over a fake platform, and imports it as App. Most behaviour is pinned by tables
// of script cases that share one parameterised test. The separate tests further down are for
// effects a script can't see: the fake registry's contents, the folders on disk, the window's
// minimize count and the log written by the score library. Those tests reach into the same host
// and platform objects that the scripts are using.
PyModuleDef kTestAppModule = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "App",
    .m_doc = nullptr,
    .m_size = sizeof(AppModuleState),
    .m_methods = nullptr,
    .m_slots = nullptr,
    .m_traverse = nullptr,
    .m_clear = nullptr,
    .m_free = nullptr,
};

// An App module made of the high-score and utility tables, serving a host over the fake platform
// with a mounted product archive, imported into a script namespace. The random state starts at 0.
class AppFunctionsTest : public test::ScriptModuleTest {
protected:
    // The archive has to be in the fake platform before the mount, and the module state has to be
    // filled before a script can call App, so these steps depend on their order.
    void SetUp() override {
        // The trailing slash matters because the archive's path is made by plain concatenation
        // with exeDir. The data folder is given without one; a later test adds it to show that
        // both spellings give the same result.
        platform_.exeDir = folder_.path() + "/";
        platform_.dataFolder = folder_ / "data";
        // The entries are chosen for the StgLoadStr cases. The explicit length 7 keeps the zero
        // byte and what follows it in level.txt, since a string built from the bare literal would
        // stop after "lev". The intro text exists twice, as "plain" under Data and as "english"
        // under a name carrying the language code, so a case can tell which one was picked.
        platform_.addFile(platform_.exeDir + "Brightmine.stg",
                          tools::BuildArchive({
                              {"strings.bin", test::StringsBin({"eng"}, {{"K", {"v"}}})},
                              {"Data/level.txt", test::ToBytes(std::string("lev\0el\xff", 7))},
                              {"Data/intro.txt", test::ToBytes("plain")},
                              {"intro.eng.txt", test::ToBytes("english")},
                          }));
        ASSERT_TRUE(host_.storage.mount(platform_));
        // The Random cases expect exact draws, so nothing may use the generator between here and
        // the case's expression. Even a function that returns no number uses up a draw: after two
        // RandBool calls, RandLim(32768) gives 30441, the third value of the sequence.
        host_.randomState = 0;

        // Creating the module also allocates its per-module state, sized by m_size in the
        // definition. The definition has no methods of its own; the two tables are added below.
        PyObject* module = PyModule_Create(&kTestAppModule);
        ASSERT_NE(module, nullptr);
        // The state holds a plain pointer to the fixture's host, so scripts and test bodies work
        // on the same object, and the host must outlive every call made through the module.
        AppStateOf(module) = AppModuleState{&host_, nullptr};
        // PyModule_AddFunctions returns 0 on success, and the second table is tried only if the
        // first went in. The outcome is kept and asserted last, so that importModule receives the
        // module even when adding failed.
        const bool added = PyModule_AddFunctions(module, kAppScoreMethods) == 0 &&
                           PyModule_AddFunctions(module, kAppUtilityMethods) == 0;
        importModule("App", module);
        ASSERT_TRUE(added);
    }

    // The script side is shut down first, while the host that the module state points to is still
    // complete. Only then are the score service and the archive let go.
    void TearDown() override {
        ScriptModuleTest::TearDown();
        host_.scoreService.reset();
        host_.storage.unmount();
    }

    // Binds a copy of the complete test library as the host's score service, logging its calls.
    void bindService() {
        // The log path must be set before the service is bound, because binding already makes a
        // logged call: each expected log below starts with PXHScoreInit.
        environment_.set("HSCORE_TEST_LOG", folder_ / "calls.log");
        // The temporary folder is also the platform's exeDir, which is why the copy goes there.
        // The copy fails if the file already exists, so a test can call bindService only once.
        test::InstallScoreService(BM_HSCORE_TEST_FULL, folder_);
        host_.scoreService = BindScoreService(platform_);
        ASSERT_NE(host_.scoreService, nullptr);
    }
    // Reads the whole log from the start on each call, so an expected list has to include the
    // initialising line and everything the test has done since.
    std::vector<std::string> serviceCalls() const { return test::ServiceLogLines(folder_ / "calls.log"); }

    // Gives the host a window backed by the fake's single window record. Tests can go on changing
    // that record afterwards, for example its caps lock or layout, and the host sees the change on
    // the next call.
    void openWindow(bool capsLock) {
        platform_.windows.window.capsLock = capsLock;
        host_.window.window = platform_.windows.createWindow(false);
    }

    // Members are destroyed in reverse order, so the host goes before the platform it refers to,
    // and the folder goes last, after everything that uses files in it.
    test::TempFolder folder_;
    test::ScopedEnvironment environment_;
    platform::FakePlatform platform_;
    AppHost host_{platform_};
};

// One table row. Several calls can be put into one expression as a tuple; Python evaluates it from
// left to right, which lets a row check consecutive draws or a value read in several ways.
struct CallCase {
    std::string setup;  // statements run first
    std::string expression;
    std::string expected;  // repr of the value, or "Type: message"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CallCase. Failure messages then show the script text instead of the raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.setup << " | " << c.expression; }

// GoogleTest builds a new fixture for each row, so every row starts with random state 0, an
// untouched fake registry and the default scores, and rows can be reordered or added freely.
class AppCallTest : public AppFunctionsTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(AppCallTest, GivesTheResultOrTheError) {
    // Setup is run as statements and its result is not compared; only the expression's text is.
    // Setup is needed for class definitions and assignments, which an expression can't hold.
    if (!GetParam().setup.empty()) exec(GetParam().setup);
    EXPECT_EQ(eval(GetParam().expression), GetParam().expected);
}

// From random state 0 the draws are 29535, 10546, 30441, 21300.
INSTANTIATE_TEST_SUITE_P(
    Random, AppCallTest,
    ::testing::Values(
        CallCase{"", "App.RandLim(32768), App.RandLim(32768), App.RandLimit(32768)", "(29535, 10546, 30441)"},
        CallCase{"", "App.RandBool(), App.RandBool(), App.RandLim(32768)", "(True, False, 30441)"},
        CallCase{"", "App.RandFLim(1.0), App.RandFLimit(2), App.RandLim(32768)",
                 "(0.901336669921875, 0.6436767578125, 30441)"},
        CallCase{"", "App.RandFRange(2.0, 4.0), App.RandFRange(4, 2), App.RandLim(32768)",
                 "(3.80267333984375, 3.3563232421875, 30441)"},
        CallCase{"", "App.RandRange(0, 32768), App.RandRange(32768, 0), App.RandLim(32768)",
                 "(29535, 22222, 30441)"},
        CallCase{"", "App.RandList(list(range(32768))), App.RandList(tuple(range(32768)))", "(29535, 10546)"},
        CallCase{"", "{App.RandLim(1) for i in range(200)} | {App.RandLim(0) for i in range(200)}", "{0}"},
        CallCase{"", "{App.RandRange(5, 5) for i in range(200)}", "{5}"},
        CallCase{"", "sorted({App.RandRange(10, 0) for i in range(2000)})", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]"},
        CallCase{"", "sorted({App.RandRange(-2, 2) for i in range(2000)})", "[-2, -1, 0, 1]"},
        CallCase{"", "App.RandLim(-1), App.RandLim(2**32 - 1)", "(131071, 131071)"},
        CallCase{"", "App.RandRange(-2**31, 2**32 - 1)", "-2147418113"},
        CallCase{"", "App.RandLim(2**32)", "OverflowError: RandLim() argument 1: integer is greater than maximum"},
        CallCase{"", "App.RandLimit(-2**31 - 1)", "OverflowError: RandLimit() argument 1: integer is less than minimum"},
        CallCase{"", "App.RandLim('3')", "TypeError: RandLim() argument 1 must be int, not str"},
        CallCase{"", "App.RandLim(1.5)", "TypeError: RandLim() argument 1 must be int, not float"},
        CallCase{"", "App.RandLim()", "TypeError: RandLim() takes exactly 1 argument (0 given)"},
        CallCase{"", "App.RandRange(1, 'b')", "TypeError: RandRange() argument 2 must be int, not str"},
        CallCase{"", "App.RandRange(1)", "TypeError: RandRange() takes exactly 2 arguments (1 given)"},
        CallCase{"", "App.RandBool(1)", "TypeError: App.RandBool() takes no arguments (1 given)"},
        CallCase{"", "App.RandFLim('x')", "TypeError: RandFLim() argument 1 must be float, not str"},
        CallCase{"", "App.RandFRange(1.0, None)", "TypeError: RandFLim() argument 2 must be float, not NoneType"},
        CallCase{"", "App.RandFRange(1.0)", "TypeError: RandFLim() takes exactly 2 arguments (1 given)"},
        CallCase{"", "App.RandList([7]), App.RandList((8,))", "(7, 8)"},
        CallCase{"item = []", "App.RandList([item]) is item", "True"},
        CallCase{"class L(list): pass\nclass T(tuple): pass", "App.RandList(L([3])), App.RandList(T((4,)))", "(3, 4)"},
        CallCase{"", "App.RandList([])", "ValueError: empty list"},
        CallCase{"", "App.RandList(())", "ValueError: empty tuple"},
        CallCase{"class T(tuple): pass", "App.RandList(T())", "ValueError: empty tuple"},
        CallCase{"", "App.RandList('ab')", "ValueError: obj are not coinainer"},
        CallCase{"", "App.RandList({1: 2})", "ValueError: obj are not coinainer"},
        CallCase{"", "App.RandList()", "TypeError: Rand list() takes exactly 1 argument (0 given)"}));

// The checksum is reported as a signed 32-bit number, so one with the top bit set comes out
// negative: -1778792391 stands for 2516174905. A zero byte does not end the data. Text is turned
// into Latin-1 bytes first, so '\xe9' equals the single byte b'\xe9', while the euro sign has no
// such byte and raises an error.
INSTANTIATE_TEST_SUITE_P(
    Checksum, AppCallTest,
    ::testing::Values(CallCase{"", "App.CrcCalc('')", "0"},
                      CallCase{"", "App.CrcCalc(b'a\\x00b')", "-1778792391"},
                      CallCase{"", "App.CrcCalc('a\\x00b')", "-1778792391"},
                      CallCase{"", "App.CrcCalc('Bright Mine')", "1920732327"},
                      CallCase{"", "App.CrcCalc('\\xe9') == App.CrcCalc(b'\\xe9') == 959979", "True"},
                      CallCase{"", "App.CrcCalc(5)", "TypeError: CrcCalc() argument 1 must be str or bytes, not int"},
                      CallCase{"", "App.CrcCalc('\\u20ac')",
                               "UnicodeEncodeError: 'latin-1' codec can't encode character '\\u20ac' in position 0: "
                               "ordinal not in range(256)"}));

// Integers are read from the stored bytes in little-endian order, whatever type they were written
// as: 'abcd' is 0x64636261, or 1684234849, and the two bytes of 'ab' give 0x6261, or 25185. Five
// bytes don't fit, so the default is returned. Names ignore case. The last argument picks the
// hive: 0 is the machine, while 1, 2 or leaving it out mean the current user. It must fit an
// unsigned byte, so 256 and -1 are errors.
INSTANTIATE_TEST_SUITE_P(
    RegistryValues, AppCallTest,
    ::testing::Values(
        CallCase{"App.RCfgStrSet('Name', '')", "App.RCfgStrGet('Name')", "b'\\x00'"},
        CallCase{"App.RCfgStrSet('Name', 'a\\x00\\xff')", "App.RCfgStrGet('name')", "b'a\\x00\\xff'"},
        CallCase{"App.RCfgStrSet(b'Name', b'abcd')", "App.RCfgIntGet('Name')", "1684234849"},
        CallCase{"App.RCfgStrSet('Name', 'ab')", "App.RCfgIntGet('Name')", "25185"},
        CallCase{"App.RCfgStrSet('Name', 'abcde')", "App.RCfgIntGet('Name'), App.RCfgIntGet('Name', 7)", "(None, 7)"},
        CallCase{"App.RCfgIntSet('Level', -2)", "App.RCfgStrGet('Level'), App.RCfgIntGet('Level')",
                 "(b'\\xfe\\xff\\xff\\xff', -2)"},
        CallCase{"App.RCfgIntSet('Level', 2**32 - 1)", "App.RCfgIntGet('Level')", "-1"},
        CallCase{"App.RCfgIntSet('Level', 0x12345678)", "App.RCfgStrGet('Level')", "b'xV4\\x12'"},
        CallCase{"", "App.RCfgStrGet('Missing'), App.RCfgIntGet('Missing')", "(None, None)"},
        CallCase{"", "App.RCfgStrGet('Missing', 'dflt'), App.RCfgIntGet('Missing', -5)", "('dflt', -5)"},
        CallCase{"fallback = []", "App.RCfgStrGet('Missing', fallback) is fallback", "True"},
        CallCase{"App.RCfgStrSet('Where', 'machine', 0)",
                 "App.RCfgStrGet('Where'), App.RCfgStrGet('Where', None, 0), App.RCfgStrGet('Where', None, 1)",
                 "(None, b'machine', None)"},
        CallCase{"App.RCfgIntSet('Where', 3, 0)", "App.RCfgIntGet('Where', 0, 1), App.RCfgIntGet('Where', 0, 0)",
                 "(0, 3)"},
        CallCase{"App.RCfgIntSet('Flag2', 9, 2)", "App.RCfgIntGet('Flag2')", "9"},
        CallCase{"", "App.RCfgStrSet('a', 'b', 256)",
                 "OverflowError: RCfgStrSet() argument 3: unsigned byte integer is greater than maximum"},
        CallCase{"", "App.RCfgIntGet('a', 0, -1)",
                 "OverflowError: RCfgIntGet() argument 3: unsigned byte integer is less than minimum"},
        CallCase{"", "App.RCfgIntSet('a', 2**32)",
                 "OverflowError: RCfgIntSet() argument 2: integer is greater than maximum"},
        CallCase{"", "App.RCfgIntSet('a', '1')", "TypeError: RCfgIntSet() argument 2 must be int, not str"},
        CallCase{"", "App.RCfgStrGet(1)", "TypeError: RCfgStrGet() argument 1 must be str or bytes, not int"},
        CallCase{"", "App.RCfgStrSet('a', None)",
                 "TypeError: RCfgStrSet() argument 2 must be str or bytes, not NoneType"},
        CallCase{"", "App.RCfgStrSet('a\\x00', 'b')",
                 "ValueError: RCfgStrSet() argument 1 must be str without null characters"},
        CallCase{"", "App.RCfgIntGet()", "TypeError: RCfgIntGet() takes at least 1 argument (0 given)"},
        CallCase{"", "App.RCfgStrSet('a', 'b', 1, 2)", "TypeError: RCfgStrSet() takes at most 3 arguments (4 given)"}));

// Lookups accept either slash and ignore case. Asking for Data\intro.txt returns the "english"
// entry even though one with exactly that path exists, so the language variant wins. A missing
// entry gives None, not an error, and contents come back as bytes with zero bytes kept.
INSTANTIATE_TEST_SUITE_P(
    ArchiveFiles, AppCallTest,
    ::testing::Values(CallCase{"", "App.StgLoadStr('Data\\\\level.txt')", "b'lev\\x00el\\xff'"},
                      CallCase{"", "App.StgLoadStr(b'data/LEVEL.txt')", "b'lev\\x00el\\xff'"},
                      CallCase{"", "App.StgLoadStr('Data\\\\intro.txt')", "b'english'"},
                      CallCase{"", "App.StgLoadStr('Data\\\\none.txt')", "None"},
                      CallCase{"", "App.StgLoadStr(3)",
                               "TypeError: StgLoadStr() argument 1 must be str or bytes, not int"}));

// These rows run without a window. Code 32 is the space bar and types itself; 16 is Shift, which
// types nothing and gives None. Codes outside 0 to 255 are rejected while the argument is parsed,
// before any lookup.
INSTANTIATE_TEST_SUITE_P(
    Keys, AppCallTest,
    ::testing::Values(CallCase{"", "App.VKeyToChar(32)", "32"}, CallCase{"", "App.VKeyToChar(16)", "None"},
                      CallCase{"", "App.VKeyToChar(256)",
                               "OverflowError: vk to char() argument 1: unsigned byte integer is greater than maximum"},
                      CallCase{"", "App.VKeyToChar(-1)",
                               "OverflowError: vk to char() argument 1: unsigned byte integer is less than minimum"},
                      CallCase{"", "App.VKeyToChar('a')", "TypeError: vk to char() argument 1 must be int, not str"}));

// The local table starts as the defaults with the fake user's name, "player", as the last name.
INSTANTIATE_TEST_SUITE_P(
    LocalScores, AppCallTest,
    ::testing::Values(
        CallCase{"App.HScoreGameNew()\nApp.HScoreGameScoreAdd(12)", "App.HScoreBestPlace(), App.HScoreGet()",
                 "(3, [('Empty', '25'), ('Empty', '20'), ('Empty', '15'), ('player', '12'), ('Empty', '10')])"},
        CallCase{"App.HScoreGameScoreAdd(15)", "App.HScoreBestPlace(), [s for n, s in App.HScoreGet()]",
                 "(2, ['25', '20', '15', '15', '10'])"},
        CallCase{"App.HScoreGameScoreAdd(4)", "App.HScoreBestPlace(), [s for n, s in App.HScoreGet()]",
                 "(2147483647, ['25', '20', '15', '10', '5'])"},
        CallCase{"App.HScoreGameScoreAdd(20)\nApp.HScoreGameScoreAdd(-50)", "App.HScoreGameScoreGet()", "0"},
        CallCase{"App.HScoreGameScoreAdd(20)\nApp.HScoreGameNew()", "App.HScoreGameScoreGet()", "0"},
        CallCase{"App.HScoreGameScoreAdd(2**31 - 1)\nApp.HScoreGameScoreAdd(2**32 - 1)", "App.HScoreGameScoreGet()",
                 "2147483646"},
        CallCase{"App.HScoreNameSet(1, 'Bartholomew')", "App.HScoreGet()[1]", "('Bartholo', '20')"},
        CallCase{"App.HScoreNameSet(0, b'\\xe9l\\xe8ve')", "App.HScoreGet()[0]", "('\u00e9l\u00e8ve', '25')"},
        CallCase{"App.HScoreNameSet(4, 'Zed')\nApp.HScoreClear()\nApp.HScoreGameScoreAdd(30)",
                 "App.HScoreBestPlace(), App.HScoreGet()[0]", "(0, ('Zed', '30'))"},
        CallCase{"", "App.HScoreNameSet(5, 'x')", "ValueError: not valid pos 5"},
        CallCase{"", "App.HScoreNameSet(-1, 'x')", "ValueError: not valid pos -1"},
        CallCase{"", "App.HScoreNameSet(2**32 - 1, 'x')", "ValueError: not valid pos -1"},
        CallCase{"", "App.HScoreNameSet('0', 'x')", "TypeError: hscore name place() argument 1 must be int, not str"},
        CallCase{"", "App.HScoreNameSet(0, 5)",
                 "TypeError: hscore name place() argument 2 must be str or bytes, not int"},
        CallCase{"", "App.HScoreNameSet(0)", "TypeError: hscore name place() takes exactly 2 arguments (1 given)"},
        CallCase{"", "App.HScoreGameScoreAdd('1')", "TypeError: HScoreGetScoreAdd() argument 1 must be int, not str"},
        CallCase{"", "App.HScoreGameScoreAdd(2**32)",
                 "OverflowError: HScoreGetScoreAdd() argument 1: integer is greater than maximum"},
        CallCase{"", "App.HScoreHaveOnline(), App.HScoreSend(), App.HScoreLook()", "(False, None, None)"}));

// Even a failed lookup creates the settings key, but only in the hive that was asked. The first
// read leaves the machine hive untouched; the second passes 0 as its third argument, and only then
// does the key appear there.
TEST_F(AppFunctionsTest, RegistryReadsCreateTheKey) {
    EXPECT_EQ(eval("App.RCfgStrGet('Missing')"), "None");
    EXPECT_EQ(platform_.currentUser.keys().count(kSettingsKey), 1u);
    EXPECT_EQ(platform_.localMachine.keys().count(kSettingsKey), 0u);
    EXPECT_EQ(eval("App.RCfgIntGet('Missing', 0, 0)"), "0");
    EXPECT_EQ(platform_.localMachine.keys().count(kSettingsKey), 1u);
}

TEST_F(AppFunctionsTest, StringValuesAreStoredAsTheirExactBytes) {
    // The doubled backslash leaves the escape to Python, which takes exactly two hex digits, so
    // '\xeff' is the byte 0xEF followed by the letter f. In a C++ literal the escape would swallow
    // the last f as well.
    exec("App.RCfgStrSet('Title', 'Br\\xeff')\nApp.RCfgStrSet('Empty', b'')\nApp.RCfgIntSet('Level', 258)");
    using platform::RegistryType;
    using platform::RegistryValue;
    EXPECT_EQ(platform_.currentUser.query(kSettingsKey, "Title"),
              (RegistryValue{RegistryType::String, {'B', 'r', 0xEF, 'f'}}));
    // An empty string is stored as one zero byte, whereas "Title" above gets no terminator added.
    EXPECT_EQ(platform_.currentUser.query(kSettingsKey, "Empty"), (RegistryValue{RegistryType::String, {0}}));
    // 258 is 0x0102, so its low byte 2 is stored first.
    EXPECT_EQ(platform_.currentUser.query(kSettingsKey, "Level"), (RegistryValue{RegistryType::Dword, {2, 1, 0, 0}}));
}

TEST_F(AppFunctionsTest, GettersReadValuesOfAnyTypeButNotEmptyOnes) {
    // The values are put straight into the fake registry because the script setters write only
    // String and Dword values. The bytes 1 and 2 read as 1 + 2 * 256 = 513.
    platform_.currentUser.set(kSettingsKey, "Game", {platform::RegistryType::Binary, {1, 2}});
    platform_.currentUser.set(kSettingsKey, "Blank", {platform::RegistryType::Binary, {}});
    EXPECT_EQ(eval("App.RCfgStrGet('Game'), App.RCfgIntGet('Game')"), "(b'\\x01\\x02', 513)");
    // The value exists but holds no bytes, and both getters treat that like a missing value and
    // return the caller's default.
    EXPECT_EQ(eval("App.RCfgStrGet('Blank', 1), App.RCfgIntGet('Blank', 2)"), "(1, 2)");
}

TEST_F(AppFunctionsTest, RegistryFailuresAreSilent) {
    platform_.localMachine.setFailing(true);
    // With the hive failing, the setters still return None and the getters below fall back to
    // their defaults; no exception reaches the script.
    EXPECT_EQ(eval("App.RCfgStrSet('Where', 'x', 0), App.RCfgIntSet('Where', 1, 0)"), "(None, None)");
    EXPECT_EQ(eval("App.RCfgStrGet('Where', 'd', 0), App.RCfgIntGet('Where', 5, 0)"), "('d', 5)");
    platform_.localMachine.setFailing(false);
    EXPECT_EQ(platform_.localMachine.keys().size(), 0u);
}

TEST_F(AppFunctionsTest, DataFolderIsCreatedAndNamedWithoutATrailingSlash) {
    const std::string expected = folder_ / "data/Tallowgate/Brightmine";
    EXPECT_EQ(eval("App.DirCommonGet()"), "'" + expected + "'");
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // The first call had to create the folder; this one finds it already there and must give the
    // same answer.
    EXPECT_EQ(eval("App.DirCommonGet()"), "'" + expected + "'");
    platform_.dataFolder = folder_ / "data/";
    EXPECT_EQ(eval("App.DirCommonGet()"), "'" + expected + "'");
}

TEST_F(AppFunctionsTest, DataFolderIsNoneWithoutAnApplicationDataFolder) {
    platform_.dataFolder.clear();
    EXPECT_EQ(eval("App.DirCommonGet()"), "None");
}

TEST_F(AppFunctionsTest, KeyCharactersFollowShiftAndTheWindowsCapsLock) {
    EXPECT_EQ(eval("App.VKeyToChar(65)"), "97");  // no window: caps lock counts as off
    // Each layout entry maps a key code and its modifier flags, Shift being the first flag, to the
    // character typed.
    platform_.windows.window.layout = {{{65, false, false}, 'a'}, {{65, true, false}, 'A'}};
    openWindow(true);
    EXPECT_EQ(eval("App.VKeyToChar(65)"), "65");
    platform_.windows.window.capsLock = false;
    EXPECT_EQ(eval("App.VKeyToChar(65)"), "97");
    // Shift is read from the host's own record of held keys, not from the fake window. Caps lock
    // was switched off just above, so the capital here is due to Shift alone.
    host_.window.input.keys.set(16);
    EXPECT_EQ(eval("App.VKeyToChar(65)"), "65");
}

TEST_F(AppFunctionsTest, KeyCharactersComeFromTheWindowsLayout) {
    platform_.windows.window.layout = {{{0xBA, false, false}, 0xF6}, {{0xBA, true, false}, 0xD6},
                                       {{'Z', false, false}, 'y'}};
    EXPECT_EQ(eval("App.VKeyToChar(0xBA)"), "59");  // no window: the US layout's semicolon
    openWindow(false);
    EXPECT_EQ(eval("App.VKeyToChar(0xBA)"), "246");
    EXPECT_EQ(eval("App.VKeyToChar(90)"), "121");
    // Once a window exists its layout is the only source: a key it doesn't list gives None instead
    // of falling back to the US layout.
    EXPECT_EQ(eval("App.VKeyToChar(0xDE)"), "None");  // the layout types nothing there
    host_.window.input.keys.set(16);
    EXPECT_EQ(eval("App.VKeyToChar(0xBA)"), "214");
}

TEST_F(AppFunctionsTest, WithoutTheServiceSendAndLookLeaveTheWindowAlone) {
    openWindow(false);
    exec("App.HScoreSend()\nApp.HScoreLook()");
    EXPECT_EQ(platform_.windows.window.minimizes, 0);
}

TEST_F(AppFunctionsTest, ServiceAnswersTheScoreFunctions) {
    bindService();
    EXPECT_EQ(eval("App.HScoreHaveOnline()"), "True");
    EXPECT_EQ(eval("App.HScoreGet()"),
              "[('Svc0', '1000'), ('Svc1', '900'), ('Svc2', '800'), ('Svc3', '700'), ('Svc4', '600')]");
    // 2**32 - 2 is accepted as an unsigned number but reaches the service as the signed value -2,
    // so the service's score becomes 12 - 2 = 10.
    exec("App.HScoreGameNew()\nApp.HScoreGameScoreAdd(12)\nApp.HScoreGameScoreAdd(2**32 - 2)");
    EXPECT_EQ(eval("App.HScoreGameScoreGet(), App.HScoreBestPlace()"), "(10, 1)");
    // While a service is bound, the host's own running score is not touched.
    EXPECT_EQ(host_.currentScore, 0);
    // HScoreHaveOnline adds no line here, so it is answered without calling the library. HScoreGet
    // asks for a name and then a value for each of the five places, and HScoreBestPlace shows up
    // as PXHScoreGameEndOk. The whole log is compared, so an extra call fails the test too.
    const std::vector<std::string> expected = {
        "PXHScoreInit(5, 1, \"Empty\")", "PXHScoreNameGet(0, 0)", "PXHScoreValGet(0, 0)",
        "PXHScoreNameGet(1, 0)",         "PXHScoreValGet(1, 0)",  "PXHScoreNameGet(2, 0)",
        "PXHScoreValGet(2, 0)",          "PXHScoreNameGet(3, 0)", "PXHScoreValGet(3, 0)",
        "PXHScoreNameGet(4, 0)",         "PXHScoreValGet(4, 0)",  "PXHScoreGameNew(0)",
        "PXHScoreGameScoreAdd(12)",      "PXHScoreGameScoreAdd(-2)", "PXHScoreGameScoreGet()",
        "PXHScoreGameEndOk()",
    };
    EXPECT_EQ(serviceCalls(), expected);
}

TEST_F(AppFunctionsTest, ServicePlacesOutsideTheTableMeanNoPlace) {
    bindService();
    // The table has five places, so answers 0 to 4 pass through. Anything else, below or above,
    // becomes 2147483647, the value the local table also gives for a score that earns no place.
    for (const auto& [answer, place] : std::vector<std::pair<std::string, std::string>>{
             {"0", "0"}, {"4", "4"}, {"5", "2147483647"}, {"-1", "2147483647"}, {"2147483647", "2147483647"}}) {
        environment_.set("HSCORE_TEST_PLACE", answer);
        EXPECT_EQ(eval("App.HScoreBestPlace()"), place) << answer;
    }
}

TEST_F(AppFunctionsTest, ServiceTakesNamesAndClearsButTheLocalTableStays) {
    bindService();
    const ScoreRecord before = host_.settings.score;
    // The position is checked before the service is asked, which is why the log below has no line
    // for place 5.
    EXPECT_EQ(eval("App.HScoreNameSet(5, 'x')"), "ValueError: not valid pos 5");
    // The service receives names as C strings, so b'Al\x00ice' arrives as "Al".
    exec("App.HScoreNameSet(2, 'Bob')\nApp.HScoreNameSet(3, b'Al\\x00ice')\nApp.HScoreClear()");
    EXPECT_EQ(host_.settings.score, before);
    const std::vector<std::string> expected = {
        "PXHScoreInit(5, 1, \"Empty\")",
        "PXHScoreNameSet(2, \"Bob\", 0)",
        "PXHScoreNameSet(3, \"Al\", 0)",
        "PXHScoreClear(\"Empty\")",
    };
    EXPECT_EQ(serviceCalls(), expected);
}

TEST_F(AppFunctionsTest, ServiceSendAndLookMinimizeTheWindowFirst) {
    bindService();
    openWindow(false);
    exec("App.HScoreSend()");
    EXPECT_EQ(platform_.windows.window.minimizes, 1);
    exec("App.HScoreLook()");
    EXPECT_EQ(platform_.windows.window.minimizes, 2);
    // Without a window there is nothing to minimize, but the calls still reach the service, so the
    // log holds two Send and Look pairs.
    host_.window.window.reset();
    exec("App.HScoreSend()\nApp.HScoreLook()");
    const std::vector<std::string> expected = {
        "PXHScoreInit(5, 1, \"Empty\")", "PXHScoreSend()", "PXHScoreLook()", "PXHScoreSend()", "PXHScoreLook()",
    };
    EXPECT_EQ(serviceCalls(), expected);
}

}  // namespace
}  // namespace bm::host
