/*
 * Checks what the DDraw module hands back to Python: constants, packed colours, page sizes, frame
 * numbers, text measures and error messages, without reading the screen. The checks are rows of
 * ScriptCase in the table at the end. For each row googletest makes a new DDrawCaseTest, which
 * runs the statements, evaluates the expression and compares its printed form with the expected
 * text. Rows that need pages put kPages in front of their own statements instead of relying on
 * names left by another row.
 */
#include "ddraw_script_fixture.h"

namespace bm::graphics {
namespace {

struct ScriptCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits
    // and underscores, as googletest demands.
    std::string name;
    std::string statements;
    // Evaluated after the statements. Several calls can be packed into a tuple or list, and
    // err(function, arguments) turns an exception into the text "Type: message", so that errors
    // can be compared like values. Subscripts are wrapped in a lambda, because err needs something
    // to call.
    std::string expression;
    // The result as Python's repr prints it. Strings come in single quotes, or in double quotes
    // when the message itself contains single ones.
    std::string expected;
};

// googletest uses this to print the parameter of a test, which would otherwise appear as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

class DDrawCaseTest : public test::DDrawScriptTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(DDrawCaseTest, GivesItsResult) {
    const ScriptCase& c = GetParam();
    // Stops here if the setup fails, since the expression would then only report missing names.
    ASSERT_EQ(script.exec(c.statements), "None");
    EXPECT_EQ(script.eval(c.expression), c.expected);
}

// Frames are numbered from 0: Box is 0, Wide 1 and Corner 2. The string stands above the table
// because objects at namespace scope in one source file are initialised from top to bottom, and
// the rows copy it.
const std::string kPages = "grid = DDraw.PageMake('Gfx/Grid')\nfont = DDraw.PageMake('Gfx/Font')\n"
                               "plain = DDraw.PageMake('Gfx/Plain')\n"
                               "box = grid.AnimIndGet('Box')\nwide = grid.AnimIndGet('Wide')\n";

// RGBA puts red in the top byte and the fourth value in the lowest: (0, 128, 255, 0) is 0x0080FF00
// = 8453888, and red from 128 up makes the result negative. An anim index is rounded down, read as
// 32 bits unsigned and reduced by the length: with four entries 5 gives entry 1, and -0.5 becomes
// -1, then 4294967295 % 4 = 3. TextPosGet counts beyond a zero byte, where drawing stops. 'Z' has
// no glyph, so x moves by 4, and the last two values are the position times 256: 10.5 * 256 =
// 2688.
INSTANTIATE_TEST_SUITE_P(
    Module, DDrawCaseTest,
    ::testing::Values(
        ScriptCase{"ConstantsInOrder", "",
                   "[(k, v) for k, v in vars(DDraw).items() if k.startswith(('PageType', 'ResType', 'Scr'))]",
                   "[('PageTypePng8', 0), ('PageTypePNG8', 0), ('PageTypeJpg32', 1), ('PageTypeJPG32', 1), "
                   "('PageTypeLast', 2), ('ResTypeSeq', 0), ('ResTypeFnt', 1), ('ResTypeFont', 1), "
                   "('ResTypeLast', 2), ('ScrSizeX', 800), ('ScrSizeY', 600)]"},
        ScriptCase{"TypesInTheModule", "", "[DDraw.DDrawPage.__name__, DDraw.DDrawAnim.__name__, "
                                           "DDraw.PartsType.__name__, DDraw.DDrawLight.__name__]",
                   "['DDrawPage', 'DDrawAnim', 'PartsType', 'DDrawLight']"},
        ScriptCase{"RgbaPacksSigned", "", "(DDraw.RGBA(255, 0, 0, 255), DDraw.RGBA(0, 128, 255, 0))",
                   "(-16776961, 8453888)"},
        ScriptCase{"RgbaRefusesBytesPastRange", "", "err(DDraw.RGBA, 256, 0, 0, 0)",
                   "'OverflowError: RGBA() argument 1: unsigned byte integer is greater than maximum'"},
        ScriptCase{"PagesAreNotMadeByCallingTheType", "", "err(DDraw.DDrawPage)",
                   "\"TypeError: cannot create 'DDraw.DDrawPage' instances\""},
        ScriptCase{"PagesAreNotSubclassable", "", "err(type, 'Mine', (DDraw.DDrawPage,), {})",
                   "\"TypeError: type 'DDraw.DDrawPage' is not an acceptable base type\""},
        ScriptCase{"MissingPageIsAnEmptyValueError", "", "err(DDraw.PageMake, 'Gfx/None')", "'ValueError: '"},
        ScriptCase{"PageMakeNamesItsFormat", "", "err(DDraw.PageMake, 5)",
                   "'TypeError: make page() argument 1 must be str or bytes, not int'"},
        ScriptCase{"PageSizesAndResources", kPages,
                   "(grid.SizeX, grid.SizeY, grid.IsSeq(), grid.IsFont(), font.IsSeq(), font.IsFont(), "
                   "plain.IsSeq(), plain.IsFont())",
                   "(300, 200, True, False, False, True, False, False)"},
        ScriptCase{"FramesNumberedByTheFilesOrder", kPages, "grid.AnimListGet(['Box', 'box', 'WIDE', 'Corner'])",
                   "[0, 0, 1, 2]"},
        ScriptCase{"AnimMakeWithAnEmptyName", kPages + std::string("a = grid.AnimMake(['Box', '', 'wide'])\n"),
                   "(len(a), a[0], a[1], a[2])", "(3, 0, 65535, 1)"},
        ScriptCase{"AnimMakeUnknownName", kPages, "err(grid.AnimMake, ['Box', 'Nope'])", "'NameError: Nope'"},
        ScriptCase{"AnimMakeNonString", kPages, "err(grid.AnimMake, ['Box', 3])",
                   "'TypeError: new anim() argument 1 must be str or bytes, not int'"},
        ScriptCase{"AnimMakeNeedsAList", kPages, "err(grid.AnimMake, ('Box',))",
                   "'TypeError: new anim() argument 1 must be list, not tuple'"},
        ScriptCase{"AnimIndexesWrapBothWays",
                   kPages + std::string("a = grid.AnimMake(['Box', 'Wide', 'Corner', ''])\n"),
                   "[a[5], a[-1], a[-4], a[2.7], a[-0.5], a[2**32 - 1]]", "[1, 65535, 0, 2, 65535, 65535]"},
        ScriptCase{"AnimIndexOfAnotherType", kPages + std::string("a = grid.AnimMake(['Box'])\n"),
                   "err(lambda: a['x'])", "'ValueError: '"},
        ScriptCase{"EmptyAnimIndex", kPages + std::string("a = grid.AnimMake([])\n"),
                   "(len(a), err(lambda: a[0]))", "(0, 'IndexError: anim is empty')"},
        ScriptCase{"AnimInfoAndRect", kPages, "(grid.AnimInfoGet(box, 100, 50), grid.AnimRect(box, 100, 50), "
                                              "grid.AnimRectGet(box), grid.AnimInfoGet(wide))",
                   "((32, 64, 92, 34, 108, 50), (92, 34, 108, 50), (-8, -16, 8, 0), (120, 100, 0, 0, 30, 20))"},
        ScriptCase{"AnimInfoOfAFrameNotThere", kPages, "err(grid.AnimInfoGet, 3)",
                   "'ValueError: frame not in sequence'"},
        ScriptCase{"AnimIndGetMissing", kPages, "err(grid.AnimIndGet, 'nope')",
                   "'ValueError: seq not present: \"nope\"'"},
        ScriptCase{"AnimListGetMissingOrEmpty", kPages, "(err(grid.AnimListGet, ['Box', 'x']), "
                                                        "err(grid.AnimListGet, ['']))",
                   "('ValueError: seq not presnt : \"x\"', 'ValueError: seq not presnt : \"\"')"},
        ScriptCase{"SequenceCallsOnAFontPage", kPages, "(err(font.AnimIndGet, 'A'), err(grid.TextPosGet, 'A', 0, 0, 1))",
                   "('ValueError: page has no sequence', 'ValueError: page has no font')"},
        ScriptCase{"DrawingFormatsNameTheirFunctions", kPages,
                   "[err(grid.AnimOut, 'a', 1, 2), err(grid.AnimOutFast, 1), err(grid.RectOut, 1, 2, 3, 4, 5), "
                   "err(grid.TileOutX, 0, 0, 0), err(DDraw.FillRect, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "
                   "err(grid.AnimListOut, [1], 0, 0)]",
                   "['TypeError: AnimOut() argument 1 must be int, not str', "
                   "'TypeError: SeqOut() takes at least 3 arguments (1 given)', "
                   "'TypeError: page rect out() takes at least 6 arguments (5 given)', "
                   "'TypeError: tile out x() takes at least 4 arguments (3 given)', "
                   "'TypeError: Fill rect() takes at most 9 arguments (10 given)', "
                   "'TypeError: AnimListOut() argument 1 must be DDraw.DDrawAnim, not list']"},
        ScriptCase{"TextPositionCountsZeroBytes", kPages,
                   "(font.TextPosGet('AB\\0D', 0, 0, 4), font.TextPosGet('AB\\0D', 10, 20, -1), "
                   "font.TextPosGet('AB', 0, 0, 1))",
                   "((23, 0), (33, 20), (7, 0))"},
        ScriptCase{"TextBoundsOfSpacesAreZero", kPages,
                   "(font.TextOutRectGet('   '), font.TextOutRectGet('AB', 10, 20), font.TextOutRectGet('D'))",
                   "((0, 0, 0, 0), (10, 12, 24, 20), (-2, -2, 2, 2))"},
        ScriptCase{"CharInfoWithoutAGlyph", kPages, "font.TextCharInfoGet('Z', 10.5, 20.0)",
                   "(0, 14.5, 20.0, 0, 0, 0, 0, 2688, 5120)"},
        ScriptCase{"CharInfoOfAGlyph", kPages, "font.TextCharInfoGet('B', 1.5, 2.0)",
                   "(1, 8.5, 2.0, 2, -6, 8, 2, 140, 10)"},
        ScriptCase{"CharInfoOfNothing", kPages, "err(font.TextCharInfoGet, '', 0.0, 0.0)", "'ValueError: '"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bm::graphics
