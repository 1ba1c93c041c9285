"""The settings dialog of the real executable, shown on Xvfb and driven through AT-SPI: what OK
and Cancel keep, the Graphics page's enable rules, key binding, and the dialog between two runs.
Run by the test command inside dbus-run-session."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "integration"))

from desktop_session import Desktop, missing_tools, wait_for  # noqa: E402
from harness import HostTestCase  # noqa: E402
import picture_files  # noqa: E402

MISSING = missing_tools()
dialog_robot = None  # imported once the accessibility bus is up: pyatspi connects when imported

CFG_STRINGS = (
    "key\teng\n"
    "CfgTitle\tBright Mine Setup\n"
    "CfgCfxMode\t800 x 600, %d bits\n"
    "CfgCfxTestTitle\tGraphics test\n"
    "CfgCfxTestPrompt\tShow the test picture?\n"
    "CfgGfxTestFailed\tThe test failed.\n"
)
TITLE = "Bright Mine Setup"
STORED = {
    "Game": (3, bytes([0, 0, 0, 0, 37, 39, 38, 40, 32, 0, 1, 2, 3, 4, 0])),
    "Snd": (3, bytes([100, 90, 1])),
    "Gfx": (3, bytes([32, 7])),
}

desktop = None


def setUpModule():
    global desktop, dialog_robot
    if not MISSING:
        desktop = Desktop()
        import dialog_robot as robot
        dialog_robot = robot
        dialog_robot.wait_for_registry()


def tearDownModule():
    if desktop:
        desktop.stop()


@unittest.skipIf(MISSING, "needs " + ", ".join(MISSING))
class DialogTestCase(HostTestCase):
    def setUp(self):
        super().setUp()
        self.process = None

    def tearDown(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.communicate(timeout=10)
        super().tearDown()

    def start(self, *args, main="print('game ran')\n"):
        f = self.folder
        f.product({"Main.py": main}, table=CFG_STRINGS)
        f.write_reg(STORED)
        self.process = subprocess.Popen([os.path.join(f.game, "brightmine"), *args], env=desktop.env(f.env()),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        encoding="latin-1")
        return dialog_robot.Dialog(dialog_robot.find_dialog(TITLE, self.process.pid))

    def finish(self):
        out, err = self.process.communicate(timeout=30)
        self.assertEqual(self.process.returncode, 0, err)
        return out, err

    def stored(self, name):
        return self.folder.reg_values()[name][1]


class AboutPage(DialogTestCase):
    def test_pages_in_order_about_first_and_ok_changes_nothing(self):
        dialog = self.start("/c")
        tab_list, tabs = dialog.page_tabs()
        self.assertEqual([tab.name for tab in tabs], ["About", "Controls", "Graphics", "Sound"])
        self.assertTrue(tabs[0].getState().contains(dialog_robot.pyatspi.STATE_SELECTED))
        self.assertTrue(dialog.window.getState().contains(dialog_robot.pyatspi.STATE_MODAL))
        dialog.find("push button", "Kestrelworks")
        dialog.find("push button", "Tallowgate Games")
        before = self.folder.reg_values()
        dialog.press("OK")
        out, err = self.finish()
        self.assertEqual((out, err), ("", ""))  # the configuration mode runs no game
        after = self.folder.reg_values()
        self.assertEqual({k: after[k] for k in STORED}, {k: before[k] for k in STORED})


class SoundPage(DialogTestCase):
    def change_sound_page(self, dialog):
        dialog.open_page("Sound")
        effects = dialog.slider("Sound:")
        self.assertEqual((effects.minimumValue, effects.maximumValue, effects.currentValue), (0, 128, 100))
        self.assertEqual(dialog.slider("Music:").currentValue, 90)
        self.assertTrue(dialog.checked("Allow DirectSound out"))
        dialog.set_slider("Sound:", 40)
        dialog.set_slider("Music:", 128)
        dialog.set_checked("Allow DirectSound out", False)

    def test_ok_applies_the_sliders_and_the_box(self):
        dialog = self.start("/c")
        self.change_sound_page(dialog)
        dialog.press("OK")
        self.finish()
        self.assertEqual(self.stored("Snd"), bytes([40, 128, 0]))

    def test_cancel_keeps_them_but_saves(self):
        dialog = self.start("/c")
        self.change_sound_page(dialog)
        os.remove(self.folder.reg_file)  # saved again when the dialog closes
        dialog.press("Cancel")
        self.finish()
        self.assertEqual(self.stored("Snd"), STORED["Snd"][1])


class GraphicsPage(DialogTestCase):
    def test_enable_rules_and_a_chosen_mode(self):
        dialog = self.start("/c")
        dialog.open_page("Graphics")
        modes = dialog.labelled("combo box", "Mode:")
        self.assertEqual(modes.name, "800 x 600, 32 bits")  # the stored depth
        self.assertFalse(dialog.checked("Windowed mode (slow)"))
        self.assertTrue(dialog.enabled("combo box", "800 x 600, 32 bits"))
        self.assertTrue(dialog.enabled("push button", "Test"))
        self.assertTrue(dialog.enabled("check box", "Ambient lighting, if supported (slow)"))

        dialog.set_checked("Windowed mode (slow)", True)
        self.assertFalse(dialog.enabled("combo box", "800 x 600, 32 bits"))
        self.assertFalse(dialog.enabled("push button", "Test"))
        dialog.set_checked("Use 3D acceleration, if any (slow)", False)
        self.assertFalse(dialog.enabled("check box", "Ambient lighting, if supported (slow)"))
        dialog.set_checked("Windowed mode (slow)", False)
        self.assertTrue(dialog.enabled("push button", "Test"))

        dialog.select("Mode:", "800 x 600, 16 bits")
        dialog.press("OK")
        self.finish()
        # Full screen, no 3D, lighting left checked though disabled; 16 bits.
        self.assertEqual(self.stored("Gfx"), bytes([16, 0x01 | 0x04]))


class GraphicsTest(DialogTestCase):
    def start_on_x11(self, files):
        f = self.folder
        f.product(files, table=CFG_STRINGS)
        f.write_reg(STORED)
        env = dict(desktop.env(f.env()), SDL_VIDEODRIVER="x11")
        self.process = subprocess.Popen([os.path.join(f.game, "brightmine"), "/c"], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, encoding="latin-1")
        return dialog_robot.Dialog(dialog_robot.find_dialog(TITLE, self.process.pid))

    def answer_the_question(self, dialog, mode="800 x 600, 16 bits"):
        dialog.open_page("Graphics")
        dialog.select("Mode:", mode)
        dialog.press("Test")
        question = dialog_robot.Dialog(dialog_robot.find_alert(self.process.pid))
        question.find("label", "Show the test picture?")
        question.press("OK")

    def test_the_test_picture_fills_the_screen_and_changes_no_setting(self):
        page = picture_files.palette_png(8, 8, [1] * 64, [(0, 0, 0), (200, 50, 50)])
        dialog = self.start_on_x11({"Main.py": "", "GfxTest.png": page})
        self.answer_the_question(dialog, "800 x 600, 32 bits")
        wait_for(lambda: "Gfx test window" in desktop.top_level_names(), "the test window")
        # The page's corner, scaled to the display like every full-screen frame (1024 x 768 here).
        self.assertEqual(wait_for(lambda: desktop.root_pixel(4, 4) == (200, 50, 50) or None, "the test picture"), True)
        wait_for(lambda: "Gfx test window" not in desktop.top_level_names(), "the test's end", timeout=30)
        dialog.press("Cancel")
        self.finish()
        self.assertEqual(self.stored("Gfx"), STORED["Gfx"][1])

    def test_a_missing_page_reports_the_failure(self):
        dialog = self.start_on_x11({"Main.py": ""})
        self.answer_the_question(dialog)
        error = dialog_robot.Dialog(dialog_robot.find_alert(self.process.pid))
        error.find("label", "The test failed.")
        error.press("OK")
        dialog.press("Cancel")
        self.finish()
        self.assertEqual(self.stored("Gfx"), STORED["Gfx"][1])


class ControlsPage(DialogTestCase):
    def test_binding_clearing_the_duplicate_and_escape(self):
        dialog = self.start("/c")
        dialog.open_page("Controls")
        self.assertEqual([dialog.key_name(label) for label in ("Left:", "Right:", "Up:", "Down:")],
                         ["Left", "Right", "Up", "Down"])
        window = desktop.xdotool("search", "--name", "^" + TITLE + "$").stdout.split()[0]
        desktop.xdotool("windowfocus", "--sync", window)

        dialog.arm_key_field("Up:")
        desktop.xdotool("key", "Left")
        wait_for(lambda: dialog.key_name("Up:") == "Left", "Up bound to Left")
        self.assertEqual(dialog.key_name("Left:"), "None")

        dialog.arm_key_field("Right:")
        desktop.xdotool("key", "a")
        wait_for(lambda: dialog.key_name("Right:") == "A", "Right bound to A")

        dialog.arm_key_field("Down:")
        desktop.xdotool("key", "Escape")
        wait_for(lambda: not dialog.key_field("Down:").getState().contains(dialog_robot.pyatspi.STATE_CHECKED),
                 "Down no longer waiting")
        self.assertEqual(dialog.key_name("Down:"), "Down")
        self.assertTrue(dialog.checked("Enabled") is False)  # the joystick group is shown, off

        dialog.press("OK")
        self.finish()
        self.assertEqual(self.stored("Game")[4:9], bytes([255, ord("A"), 37, 40, 32]))


class BetweenRuns(DialogTestCase):
    def test_rstcfg_shows_the_dialog_and_the_next_run_sees_its_settings(self):
        runs = os.path.join(self.folder.root, "runs")
        main = (
            "import App, DSound\n"
            "with open(%r, 'a') as f: f.write('x')\n"
            "n = len(open(%r).read())\n"
            "print('run', n, DSound.VolGet(DSound.VolTypeMus))\n"
            "if n == 1: App.Restart(App.RstCfg)\n" % (runs, runs))
        dialog = self.start(main=main)
        with open(runs) as f:
            self.assertEqual(f.read(), "x")  # the first run is over, the second not begun
        dialog.open_page("Sound")
        dialog.set_slider("Music:", 7)
        dialog.press("OK")
        out, _ = self.finish()
        # The second run's sound engine starts with the volume chosen in between.
        self.assertEqual(out.splitlines(), ["run 1 90", "run 2 7"])
        self.assertEqual(self.stored("Snd")[1], 7)


if __name__ == "__main__":
    unittest.main()
