"""The settings dialog where it cannot be shown: no display, or no plugin beside the executable.
The process says so in one line and goes on as after Cancel, saving the settings unchanged."""
import os

from harness import HostTestCase

NO_DISPLAY = "brightmine: no display to show the settings dialog on; settings left unchanged\n"
STORED = {
    "Game": (3, bytes([0, 0, 0, 0, 65, 68, 87, 83, 32, 0, 1, 2, 3, 4, 0])),
    "Snd": (3, bytes([12, 34, 0])),
    "Gfx": (3, bytes([16, 2])),
}
TWO_RUNS = (
    "import App\n"
    "n = App.RCfgIntGet('Runs', 0) + 1\n"
    "App.RCfgIntSet('Runs', n)\n"
    "print('run', n)\n"
    "if n == 1: App.Restart(App.RstCfg)\n")


class WithoutDisplay(HostTestCase):
    def stored_values(self):
        values = self.folder.reg_values()
        return {name: values[name] for name in STORED}

    def test_configuration_mode_says_so_and_saves_the_settings_unchanged(self):
        f = self.folder
        f.product({"Main.py": "print('game ran')\n"})
        f.write_reg(STORED)
        self.assertRan(f.run("/c"), "", NO_DISPLAY)
        self.assertEqual(self.stored_values(), STORED)
        self.assertIn("Score", f.reg_values())  # written when the dialog closed

    def test_restart_with_the_dialog_goes_on_to_the_next_run(self):
        f = self.folder
        f.product({"Main.py": TWO_RUNS})
        f.write_reg(STORED)
        self.assertRan(f.run(), "run 1\nrun 2\n", NO_DISPLAY)
        self.assertEqual(self.stored_values(), STORED)

    def test_a_missing_plugin_is_named(self):
        f = self.folder
        f.product({"Main.py": "print('game ran')\n"})
        os.remove(os.path.join(f.game, "ConfigDialog.so"))
        result = f.run("-c")
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        self.assertEqual(result.stderr.count("\n"), 1)
        self.assertIn(os.path.join(f.game, "ConfigDialog.so"), result.stderr)
        self.assertTrue(os.path.exists(f.reg_file))
