/*
 * Checks the logic behind the configuration dialog without opening a window: key capture, the
 * pages, the sheet that holds them, its texts and the flow around the graphics test, plus the
 * evdev key table. Pages share one path: open() reads a settings record into the page, the test
 * edits the page's public fields, and apply() writes them back, leaving bits and bytes the page
 * does not own. The sheet adds two rules, loading a page when it is first shown and writing only
 * on accept().
 */
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include "host/config_dialog/config_sheet.h"
#include "host/config_dialog/graphics_test_flow.h"
#include "host/settings.h"
#include "platform/evdev_key_table.h"
#include "platform/virtual_keys.h"

namespace bm::config_dialog {
namespace {

using platform::VK_ESCAPE;
using platform::VK_SPACE;

// One event on a key field: a click, or a key going down or up.
struct FieldEvent {
    enum Kind { Click, Down, Up, FocusLost } kind;
    // Read only for Down and Up. On those events 0 stands for a key without a virtual key code.
    std::uint8_t key = 0;
};

struct KeyFieldCase {
    const char* name;
    std::vector<FieldEvent> events;
    std::uint8_t code;
    KeyField::Capture capture;
};

class KeyFieldMachine : public ::testing::TestWithParam<KeyFieldCase> {};

// The field starts bound to 37, so a case that expects 37 states that its events left the binding
// alone.
TEST_P(KeyFieldMachine, EndsWithTheExpectedBindingAndState) {
    KeyField field(37);
    for (const FieldEvent& event : GetParam().events) {
        switch (event.kind) {
        case FieldEvent::Click: field.click(); break;
        case FieldEvent::Down: field.keyDown(event.key); break;
        case FieldEvent::Up: field.keyUp(event.key); break;
        case FieldEvent::FocusLost: field.focusLost(); break;
        }
    }
    EXPECT_EQ(field.code(), GetParam().code);
    EXPECT_EQ(field.capture(), GetParam().capture);
}

using E = FieldEvent;
using C = KeyField::Capture;
// A click goes straight to Waiting, while Space first arms the field and reaches Waiting on its
// release, so the release that opened the capture is not itself bound. In Waiting, the next key
// release binds and returns to Idle; Space is then a key like any other. Escape and a lost focus
// return to Idle with the old code, and a release with code 0 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Events, KeyFieldMachine,
    ::testing::Values(
        KeyFieldCase{"ClickThenKeyBinds", {{E::Click}, {E::Down, 'A'}, {E::Up, 'A'}}, 'A', C::Idle},
        KeyFieldCase{"ClickWaits", {{E::Click}}, 37, C::Waiting},
        KeyFieldCase{"KeysWhileIdleDoNothing", {{E::Down, 'A'}, {E::Up, 'A'}}, 37, C::Idle},
        KeyFieldCase{"SpaceDownArms", {{E::Down, VK_SPACE}}, 37, C::Armed},
        KeyFieldCase{"SpaceDownUpWaits", {{E::Down, VK_SPACE}, {E::Up, VK_SPACE}}, 37, C::Waiting},
        KeyFieldCase{"SpaceThenKeyBinds", {{E::Down, VK_SPACE}, {E::Up, VK_SPACE}, {E::Down, 'Q'}, {E::Up, 'Q'}}, 'Q',
                     C::Idle},
        KeyFieldCase{"ArmedIgnoresOtherKeyUps", {{E::Down, VK_SPACE}, {E::Up, 'Q'}}, 37, C::Armed},
        KeyFieldCase{"SpaceCanBeBoundOnceWaiting", {{E::Click}, {E::Down, VK_SPACE}, {E::Up, VK_SPACE}}, VK_SPACE,
                     C::Idle},
        KeyFieldCase{"EscapeCancels", {{E::Click}, {E::Down, VK_ESCAPE}, {E::Up, VK_ESCAPE}}, 37, C::Idle},
        KeyFieldCase{"OnlyTheReleaseBinds", {{E::Click}, {E::Down, 'B'}}, 37, C::Waiting},
        KeyFieldCase{"UnnamedKeyKeepsWaiting", {{E::Click}, {E::Up, 0}}, 37, C::Waiting},
        KeyFieldCase{"FocusLossDropsTheCapture", {{E::Click}, {E::FocusLost}, {E::Up, 'B'}}, 37, C::Idle}),
    [](const auto& info) { return std::string(info.param.name); });

// The field looks pressed while Armed and while Waiting, but asks for all keys only in Waiting.
// keyUp returns the new code when it binds one.
TEST(KeyField, PressedLookAndKeyWishFollowTheCapture) {
    KeyField field(37);
    EXPECT_FALSE(field.pressed());
    field.keyDown(VK_SPACE);
    EXPECT_TRUE(field.pressed());
    EXPECT_FALSE(field.wantsAllKeys());
    field.keyUp(VK_SPACE);
    EXPECT_TRUE(field.wantsAllKeys());
    EXPECT_EQ(field.keyUp('Z'), std::optional<std::uint8_t>('Z'));
    EXPECT_FALSE(field.pressed());
}

std::vector<std::optional<std::string>> NoJoysticks() { return {}; }

// Each call builds a fresh set of defaults, so a test can change its copy without touching
// another's.
host::SettingsRecords Settings() { return host::SettingsRecords::Defaults("player"); }

// A key belongs to at most one field. keyUp returns the fields whose text changed, the edited one
// first: giving 37 to field 2 (Up) takes it from field 0 (Left), hence {2, 0}. No keyDown is
// needed, since the release is what binds.
TEST(ControlsPage, BindingAKeyHeldElsewhereClearsTheOtherField) {
    host::SettingsRecords settings = Settings();  // Left 37, Right 39, Up 38, Down 40
    ControlsPage page;
    page.open(settings.game, NoJoysticks());
    page.click(2);  // the Up field
    EXPECT_EQ(page.keyUp(2, 37), (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(page.keys[2].code(), 37);
    EXPECT_EQ(page.keys[0].code(), kNoKey);
    EXPECT_EQ(page.keys[1].code(), 39);
    page.apply(settings.game);
    EXPECT_EQ(settings.game[core::kGameKeyBindingsOffset + core::CtrlKeyLeft], kNoKey);
    EXPECT_EQ(settings.game[core::kGameKeyBindingsOffset + core::CtrlKeyTop], 37);
    EXPECT_EQ(settings.game[core::kGameKeyBindingsOffset + core::CtrlKeyFire], 32);  // no field, untouched
}

// A cancelled capture reports no changed fields, and applying afterwards writes back the same
// bytes.
TEST(ControlsPage, EscapeLeavesTheFieldAndTheOthersAlone) {
    host::SettingsRecords settings = Settings();
    ControlsPage page;
    page.open(settings.game, NoJoysticks());
    page.click(1);
    page.keyDown(1, VK_ESCAPE);
    EXPECT_TRUE(page.keyUp(1, VK_ESCAPE).empty());
    const auto before = settings.game;
    page.apply(settings.game);
    EXPECT_EQ(settings.game, before);
}

// The search for another holder of the key has to skip the edited field, or binding Left to its
// own 37 would clear it.
TEST(ControlsPage, RebindingTheSameKeyChangesNothingElse) {
    host::SettingsRecords settings = Settings();
    ControlsPage page;
    page.open(settings.game, NoJoysticks());
    page.click(0);
    EXPECT_EQ(page.keyUp(0, 37), (std::vector<std::size_t>{0}));
    EXPECT_EQ(page.keys[0].code(), 37);
}

// List positions and device numbers differ once a device is left out: "Pad two" is entry 1 but
// device 2. The selection holds a position, so apply() has to store the number kept in the entry.
TEST(ControlsPage, JoystickListLeavesOutUnreadableDevicesAndSelectsTheConfiguredOne) {
    host::SettingsRecords settings = Settings();
    settings.game[core::kGameJoystickDeviceOffset] = 2;
    settings.game[core::kGameFlagsOffset] = core::kGameFlagJoystick;
    ControlsPage page;
    page.open(settings.game, {"Pad zero", std::nullopt, "Pad two"});
    EXPECT_TRUE(page.joystickEnabled);
    EXPECT_EQ(page.joysticks, (std::vector<JoystickEntry>{{"Pad zero", 0}, {"Pad two", 2}}));
    EXPECT_EQ(page.selectedJoystick, std::optional<std::size_t>(1));

    // Entry 0 is device 0. The joystick flag was the only flag set, so clearing it leaves 0.
    page.selectedJoystick = 0;
    page.joystickEnabled = false;
    page.apply(settings.game);
    EXPECT_EQ(settings.game[core::kGameJoystickDeviceOffset], 0);
    EXPECT_EQ(settings.game[core::kGameFlagsOffset], 0);
}

// Device 7 is not in the list, so the page falls back to device 0. Applying then replaces the
// stored 7 even if the user touched nothing.
TEST(ControlsPage, DeviceZeroIsSelectedWhenTheConfiguredOneIsMissing) {
    host::SettingsRecords settings = Settings();
    settings.game[core::kGameJoystickDeviceOffset] = 7;
    ControlsPage page;
    page.open(settings.game, {"Pad zero", "Pad one"});
    EXPECT_EQ(page.selectedJoystick, std::optional<std::size_t>(0));
    page.apply(settings.game);
    EXPECT_EQ(settings.game[core::kGameJoystickDeviceOffset], 0);  // what the list showed
}

// The device number takes two bytes, low byte first, so a 1 in the second byte means 256. With an
// empty list nothing is selected, and apply() leaves both the selection and the stored number
// alone.
TEST(ControlsPage, WithoutJoysticksTheStoredDeviceStays) {
    host::SettingsRecords settings = Settings();
    settings.game[core::kGameJoystickDeviceOffset + 1] = 1;  // device 256
    ControlsPage page;
    page.open(settings.game, NoJoysticks());
    EXPECT_FALSE(page.selectedJoystick);
    page.apply(settings.game);
    EXPECT_EQ(settings.game[core::kGameJoystickDeviceOffset + 1], 1);
}

// The limit counts characters, not bytes: in the last case 31 letters and one two-byte character
// make 32 characters in 33 bytes.
TEST(JoystickListName, KeepsTheFirst32CharactersWithoutCuttingOne) {
    EXPECT_EQ(JoystickListName("Short pad"), "Short pad");
    EXPECT_EQ(JoystickListName(std::string(40, 'x')), std::string(32, 'x'));
    // 31 letters, then two two-byte characters: the first stays whole, the second goes.
    EXPECT_EQ(JoystickListName(std::string(31, 'x') + "\xc3\xa4\xc3\xb6"), std::string(31, 'x') + "\xc3\xa4");
}

// Depths 8 and 15 and the other sizes drop out. The rest keep the order in which the display
// reported them, 32, 16, 24, and are not sorted.
TEST(ModeList, Offers800x600At16To32BitsInTheDisplaysOrder) {
    const std::vector<platform::DisplayMode> modes = {
        {800, 600, 32}, {1024, 768, 32}, {800, 600, 8}, {800, 600, 16}, {640, 480, 16}, {800, 600, 24}, {800, 600, 15}};
    EXPECT_EQ(BuildModeList(modes, "800x600 %d bits"),
              (std::vector<ModeEntry>{{"800x600 32 bits", 32}, {"800x600 16 bits", 16}, {"800x600 24 bits", 24}}));
}

struct FormatCase {
    const char* format;
    const char* text;
};

class ModeTextFormat : public ::testing::TestWithParam<FormatCase> {};

// The format comes from a translatable text, so it may hold anything. Conversions other than the
// first integer one are copied as plain text, which is why "%s %n %d" gives "%s %n 16" and no
// absent argument is ever read.
TEST_P(ModeTextFormat, SubstitutesOnlyTheFirstIntegerConversion) {
    EXPECT_EQ(FormatModeText(GetParam().format, 16), GetParam().text);
}

// Width and alignment are honoured: "%4d" pads 16 to four places on the left, and "%-3i" to three
// on the right. "%%" becomes one percent sign, while a lone one at the end stays.
INSTANTIATE_TEST_SUITE_P(Formats, ModeTextFormat,
                         ::testing::Values(FormatCase{"%d bits", "16 bits"}, FormatCase{"[%4d]", "[  16]"},
                                           FormatCase{"%-3i|", "16 |"}, FormatCase{"%u", "16"},
                                           FormatCase{"100%% at %d", "100% at 16"},
                                           FormatCase{"%s %n %d", "%s %n 16"}, FormatCase{"%d and %d", "16 and %d"},
                                           FormatCase{"no depth", "no depth"}, FormatCase{"trailing %", "trailing %"}));

// Depth 24 matches the second mode, so position 1 is selected. The mode list and the test button
// need full screen, and the lighting box needs 3D.
TEST(GraphicsPage, OpensFromTheSettingsWithItsEnableRules) {
    host::SettingsRecords settings = Settings();
    settings.graphics = {24, core::kGraphicsFlagAccel3D};  // windowed, 3D, no lighting
    GraphicsPage page;
    page.open(settings.graphics, {{800, 600, 16}, {800, 600, 24}, {800, 600, 32}}, "%d");
    EXPECT_TRUE(page.windowed);
    EXPECT_TRUE(page.accel3D);
    EXPECT_FALSE(page.lighting);
    EXPECT_EQ(page.selectedMode, std::optional<std::size_t>(1));
    EXPECT_FALSE(page.modeListEnabled());
    EXPECT_FALSE(page.testEnabled());
    EXPECT_TRUE(page.lightingEnabled());

    // The enable rules are worked out from the current fields, so a plain assignment is enough to
    // change their answers.
    page.windowed = false;
    page.accel3D = false;
    EXPECT_TRUE(page.modeListEnabled());
    EXPECT_TRUE(page.testEnabled());
    EXPECT_FALSE(page.lightingEnabled());
}

// apply() sets or clears its three flags and carries the unknown bit 0x80 over. Position 0 is the
// 16-bit mode, so the depth changes from 32 to 16.
TEST(GraphicsPage, ApplyWritesTheBoxesAndTheSelectedDepth) {
    host::SettingsRecords settings = Settings();
    settings.graphics = {32, core::kGraphicsFlagFullScreen | 0x80};  // a bit the page does not own
    GraphicsPage page;
    page.open(settings.graphics, {{800, 600, 16}, {800, 600, 32}}, "%d");
    page.selectedMode = 0;
    page.accel3D = true;
    page.lighting = true;
    page.apply(settings.graphics);
    EXPECT_EQ(settings.graphics[core::kGraphicsDepthOffset], 16);
    EXPECT_EQ(settings.graphics[core::kGraphicsFlagsOffset],
              core::kGraphicsFlagFullScreen | core::kGraphicsFlagAccel3D | core::kGraphicsFlagLighting | 0x80);
    page.windowed = true;
    page.apply(settings.graphics);
    EXPECT_EQ(settings.graphics[core::kGraphicsFlagsOffset] & core::kGraphicsFlagFullScreen, 0);
}

// The 24-bit mode has the wrong size, so it is not offered, and the page does not pick the 16-bit
// one in its place. With no selection, apply() keeps the stored depth.
TEST(GraphicsPage, WithoutAMatchingModeTheDepthStays) {
    host::SettingsRecords settings = Settings();
    settings.graphics[core::kGraphicsDepthOffset] = 24;
    GraphicsPage page;
    page.open(settings.graphics, {{800, 600, 16}, {1024, 768, 24}}, "%d");
    EXPECT_FALSE(page.selectedMode);
    EXPECT_FALSE(page.selectedDepth());
    page.apply(settings.graphics);
    EXPECT_EQ(settings.graphics[core::kGraphicsDepthOffset], 24);
}

// The record holds the effects volume, the music volume and the flags. Opening limits 200 to the
// scale's end at 128. Applying clears the DirectSound bit 0x01 and keeps 0x40, which the page does
// not own.
TEST(SoundPage, OpensAndAppliesVolumesAndTheDirectSoundBit) {
    host::SettingsRecords settings = Settings();
    settings.sound = {200, 64, 0x01 | 0x40};  // a stored volume past the scale's end
    SoundPage page;
    page.open(settings.sound);
    EXPECT_EQ(page.effectsVolume, 128);
    EXPECT_EQ(page.musicVolume, 64);
    EXPECT_TRUE(page.directSound);
    page.effectsVolume = 0;
    page.musicVolume = 127;
    page.directSound = false;
    page.apply(settings.sound);
    EXPECT_EQ(settings.sound, (std::array<std::uint8_t, 3>{0, 127, 0x40}));
}

// The text lookup finds nothing, so the sheet gets the built-in English texts. The key namer knows
// only code 37 and returns an empty string for the others.
SheetSources Sources() {
    SheetSources sources;
    sources.texts = DialogTexts::Load([](std::string_view) { return std::nullopt; });
    sources.displayModes = {{800, 600, 16}, {800, 600, 24}, {800, 600, 32}};
    sources.keyName = [](std::uint8_t code) { return code == 37 ? std::string("Left") : std::string(); };
    return sources;
}

// The sheet works on the caller's records, but writes to them only in accept(), and only for pages
// that were shown. An edit to a page never opened is therefore dropped.
TEST(ConfigSheet, OnlyOpenedPagesApplyAndOnlyOnAccept) {
    host::SettingsRecords settings = Settings();
    const host::SettingsRecords before = settings;
    {
        ConfigSheet sheet(settings.game, settings.sound, settings.graphics, Sources());
        sheet.show(Page::About);
        sheet.accept();  // OK on the About page alone
    }
    EXPECT_EQ(settings, before);

    ConfigSheet sheet(settings.game, settings.sound, settings.graphics, Sources());
    sheet.show(Page::Sound);
    sheet.sound.musicVolume = 5;
    sheet.graphics.windowed = true;  // a page never shown: its state is not applied
    EXPECT_EQ(settings, before);     // nothing before OK
    sheet.accept();
    EXPECT_EQ(settings.sound[core::kSoundMusicVolumeOffset], 5);
    EXPECT_EQ(settings.graphics, before.graphics);
}

// Only the first show() loads a page from the settings. Loading again on each change of page would
// undo the windowed choice made before the switch to Sound.
TEST(ConfigSheet, ShowingAPageAgainKeepsItsEdits) {
    host::SettingsRecords settings = Settings();
    ConfigSheet sheet(settings.game, settings.sound, settings.graphics, Sources());
    sheet.show(Page::Graphics);
    sheet.graphics.windowed = true;
    sheet.show(Page::Sound);
    sheet.show(Page::Graphics);
    EXPECT_TRUE(sheet.graphics.windowed);
    EXPECT_TRUE(sheet.opened(Page::Graphics));
    EXPECT_FALSE(sheet.opened(Page::Controls));
}

// Both an unbound field and a key for which the namer returns an empty string, such as 0xE8, use
// the text for no key.
TEST(ConfigSheet, KeyTextNamesUnboundAndUnnamedKeysNone) {
    host::SettingsRecords settings = Settings();
    ConfigSheet sheet(settings.game, settings.sound, settings.graphics, Sources());
    EXPECT_EQ(sheet.keyText(37), "Left");
    EXPECT_EQ(sheet.keyText(kNoKey), "None");
    EXPECT_EQ(sheet.keyText(0xE8), "None");
}

// The fallback works text by text: two keys are found and used, and the others keep their English
// wording. Text from the strings file is converted, so the single byte 0xFC turns into the two
// bytes 0xC3 0xBC.
TEST(DialogTexts, TakesTheStringsFileAndFallsBackToEnglish) {
    const DialogTexts texts = DialogTexts::Load([](std::string_view key) -> std::optional<std::string> {
        if (key == "CfgTitle") return std::string("Einstellungen f\xfcr Bright Mine");
        if (key == "CfgCfxMode") return std::string("%d Bit");
        return std::nullopt;
    });
    EXPECT_EQ(texts.title, "Einstellungen f\xc3\xbcr Bright Mine");  // Latin-1 ü as UTF-8
    EXPECT_EQ(texts.modeFormat, "%d Bit");
    EXPECT_FALSE(texts.testPrompt.empty());
    EXPECT_FALSE(texts.testFailed.empty());
    EXPECT_EQ(texts.noKey, "None");
}

// Records the boxes shown and answers the question as told.
class RecordedPrompts final : public TestPrompts {
public:
    explicit RecordedPrompts(bool answer) : answer_(answer) {}
    bool confirm(const std::string& title, const std::string& text) override {
        // Questions are recorded with "?" and errors with "!", so one list shows both the kind and
        // the order of the boxes.
        shown.push_back("?" + title + "|" + text);
        return answer_;
    }
    void error(const std::string& title, const std::string& text) override { shown.push_back("!" + title + "|" + text); }
    std::vector<std::string> shown;

private:
    bool answer_;
};

struct TestFlowCase {
    const char* name;
    bool selected;
    bool confirmed;
    bool testWorks;
    // The boxes expected, in order, in the form RecordedPrompts writes them.
    std::vector<std::string> shown;
    int testsRun;
};

class GraphicsTestFlow : public ::testing::TestWithParam<TestFlowCase> {};

// The flow takes depth and 3D from the page as it stands, not from the stored settings: entry 1
// gives 24, and the box just cleared gives allow3D false. The record stays at its defaults, since
// trying a mode does not apply the page.
TEST_P(GraphicsTestFlow, AsksRunsAndReports) {
    DialogTexts texts;
    texts.testTitle = "T";
    texts.testPrompt = "P";
    texts.testFailed = "F";
    GraphicsPage page;
    host::SettingsRecords settings = Settings();
    page.open(settings.graphics, {{800, 600, 16}, {800, 600, 24}}, "%d");
    page.selectedMode = GetParam().selected ? std::optional<std::size_t>(1) : std::nullopt;
    page.accel3D = false;  // changed on the page, not yet applied
    RecordedPrompts prompts(GetParam().confirmed);
    int runs = 0;
    RunGraphicsTestFlow(page, texts, prompts, [&](int depth, bool allow3D) {
        ++runs;
        EXPECT_EQ(depth, 24);
        EXPECT_FALSE(allow3D);
        return GetParam().testWorks;
    });
    EXPECT_EQ(prompts.shown, GetParam().shown);
    EXPECT_EQ(runs, GetParam().testsRun);
    EXPECT_EQ(settings.graphics, host::kDefaultGraphicsSettings);
}

// Without a selected mode the failure box appears at once, with no question and no run. Declining
// the question ends the flow silently, and a test that works needs no further box.
INSTANTIATE_TEST_SUITE_P(Answers, GraphicsTestFlow,
                         ::testing::Values(TestFlowCase{"Works", true, true, true, {"?T|P"}, 1},
                                           TestFlowCase{"Fails", true, true, false, {"?T|P", "!T|F"}, 1},
                                           TestFlowCase{"Cancelled", true, false, true, {"?T|P"}, 0},
                                           TestFlowCase{"NoModeSelected", false, true, true, {"!T|F"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Evdev codes follow the rows of the keyboard, not the alphabet, so letters need a table. Right
// Shift and keypad Enter share the codes of the general Shift and Return keys. A key without an
// entry and a number past the table both give 0, which a waiting KeyField ignores.
TEST(EvdevKeyTable, KeysGetTheVirtualKeysOfTheirPlaces) {
    const std::pair<unsigned, std::uint8_t> cases[] = {
        {KEY_LEFT, platform::VK_LEFT}, {KEY_UP, platform::VK_UP},     {KEY_A, 'A'},   {KEY_Q, 'Q'},
        {KEY_M, 'M'},                  {KEY_1, '1'},                  {KEY_0, '0'},   {KEY_SPACE, VK_SPACE},
        {KEY_ESC, VK_ESCAPE},          {KEY_KP0, platform::VK_NUMPAD0}, {KEY_F12, platform::VK_F1 + 11},
        {KEY_F24, platform::VK_F24},   {KEY_RIGHTSHIFT, platform::VK_SHIFT}, {KEY_KPENTER, platform::VK_RETURN},
        {KEY_MUTE, 0},                 {100000, 0}};
    for (const auto& [code, virtualKey] : cases) EXPECT_EQ(platform::EvdevKeyToVirtualKey(code), virtualKey) << code;
}

}  // namespace
}  // namespace bm::config_dialog
