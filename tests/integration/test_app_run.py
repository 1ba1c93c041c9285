"""The App module's run loop and restart codes in the real executable (headless drivers)."""
import os
import unittest

from harness import HostTestCase

RUN_COUNTER = (
    "import App\n"
    "path = App.DirCommonGet() + '/runs'\n"
    "try:\n"
    "    runs = open(path).read().split()\n"
    "except OSError:\n"
    "    runs = []\n"
    "code = CODES[len(runs)]\n"
    "open(path, 'a').write('%d\\n' % code)\n"
    "App.Run(lambda ms: App.Restart(code), lambda: None)\n"
)


class RunLoop(HostTestCase):
    def test_cycle_render_break_and_time(self):
        f = self.folder
        f.product({"Main.py": (
            "import App\n"
            "log = []\n"
            "def cycle(ms):\n"
            "    log.append(('cycle', ms == App.TimeCycle(), ms >= 0))\n"
            "    if len(log) == 3: App.Break()\n"
            "def render():\n"
            "    log.append('render')\n"
            "start = App.TimeGlobal()\n"
            "App.Run(cycle, render)\n"
            "print(log)\n"
            "print(App.TimeGlobal() - start >= 0, App.IsActive() in (True, False))\n")})
        self.assertRan(f.run(), "[('cycle', True, True), 'render', ('cycle', True, True), 'render']\n"
                                "True True\n")

    def test_an_error_raised_every_frame_is_printed_once_then_counted(self):
        f = self.folder
        f.product({"Main.py": (
            "import App\n"
            "frames = [0]\n"
            "def cycle(ms):\n"
            "    frames[0] += 1\n"
            "    if frames[0] == 30: App.Break()\n"
            "    if frames[0] <= 5: raise ValueError('early')\n"
            "    {}['missing']\n"
            "def render():\n"
            "    pass\n"
            "App.Run(cycle, render)\n"
            "print('ran', frames[0])\n")})
        result = f.run()
        self.assertEqual((result.returncode, result.stdout), (0, "ran 30\n"))
        self.assertEqual(result.stderr.count("Traceback"), 2)
        self.assertEqual([line for line in result.stderr.splitlines() if not line.startswith((" ", "Traceback"))], [
            "ValueError: early",
            "(the error above was raised 4 more times)",
            "KeyError: 'missing'",
            "(the error above was raised 10 more times so far)",
            "(the error above was raised 24 more times)",
        ])

    def test_run_twice_and_time_passes(self):
        f = self.folder
        f.product({"Main.py": (
            "import App, time\n"
            "total = []\n"
            "def cycle(ms):\n"
            "    total.append(ms)\n"
            "    if sum(total) >= 30: App.Break()\n"
            "App.Run(cycle, lambda: None)\n"
            "first = sum(total)\n"
            "total[:] = []\n"
            "App.Run(cycle, lambda: None)\n"
            "print(first >= 30, sum(total) >= 30)\n")})
        self.assertRan(f.run(), "True True\n")

    def test_prof_timer_measures_real_time(self):
        f = self.folder
        f.product({"Main.py": (
            "import App, time\n"
            "t = App.ProfTimerType()\n"
            "t.Start(); time.sleep(0.05); t.Stop()\n"
            "t.Start(); time.sleep(0.05); t.Stop()\n"
            "print(0.09 < t.TimeGet() < 1.0)\n")})
        self.assertRan(f.run(), "True\n")

    def test_full_screen_setting_is_saved(self):
        f = self.folder
        f.product({"Main.py": "import App\nApp.CfgCfgFScreenSet(0)\nApp.CfgSave()\nprint(App.CfgCfgFScreenGet())\n"})
        self.assertRan(f.run(), "False\n")
        self.assertEqual(f.reg_values()["Gfx"], (3, bytes([32, 6])))


class RestartCodes(HostTestCase):
    def runs_for(self, codes):
        f = self.folder
        f.product({"Main.py": "CODES = %r\n" % (codes,) + RUN_COUNTER})
        # Code 0 shows the settings dialog between the runs; without a display it only says so.
        said = "brightmine: no display to show the settings dialog on; settings left unchanged\n"
        self.assertRan(f.run(), "", said * codes.count(0))
        with open(os.path.join(f.root, "data", "Tallowgate", "Brightmine", "runs")) as log:
            return [int(line) for line in log.read().split()]

    def test_codes_zero_one_and_two_run_again(self):
        self.assertEqual(self.runs_for([2, 1, 0, 3, 9]), [2, 1, 0, 3])

    def test_any_other_code_ends_the_process(self):
        for code in (7, -1):
            with self.subTest(code=code):
                self.tearDown()
                self.setUp()
                self.assertEqual(self.runs_for([code, 2]), [code])

    def test_module_state_does_not_survive_a_restart(self):
        f = self.folder
        f.product({"Main.py": (
            "import App, Counter\n"
            "Counter.n += 1\n"
            "print(Counter.n)\n"
            "if not hasattr(App, 'marker'):\n"
            "    App.marker = 1\n"
            "    path = App.DirCommonGet() + '/once'\n"
            "    try:\n"
            "        open(path).close()\n"
            "    except OSError:\n"
            "        open(path, 'w').close()\n"
            "        App.Restart(App.RstNone)\n"),
            "Counter.py": "n = 0\n"})
        self.assertRan(f.run(), "1\n1\n")


if __name__ == "__main__":
    unittest.main()
