"""High scores and App utilities in the real executable, with and without the score service."""
import os
import shutil
import unittest

from harness import BIN_DIR, HostTestCase

SCORE_SCRIPT = (
    "import App\n"
    "print(App.HScoreHaveOnline())\n"
    "App.HScoreGameNew()\n"
    "App.HScoreGameScoreAdd(12)\n"
    "print(App.HScoreGameScoreGet(), App.HScoreBestPlace())\n"
    "App.HScoreNameSet(1, 'Ferdinand!')\n"
    "print(App.HScoreGet())\n"
    "try:\n"
    "    App.HScoreNameSet(5, 'x')\n"
    "except ValueError as e:\n"
    "    print(e)\n"
    "App.HScoreSend()\n"
    "App.HScoreLook()\n"
)


class ScoreService(HostTestCase):
    def install_library(self, name):
        shutil.copy(os.path.join(BIN_DIR, name), os.path.join(self.folder.game, "HScoreDll.so"))

    def run_scores(self):
        f = self.folder
        f.product({"Main.py": SCORE_SCRIPT})
        log = os.path.join(f.root, "service.log")
        os.environ["HSCORE_TEST_LOG"] = log
        try:
            result = f.run()
        finally:
            del os.environ["HSCORE_TEST_LOG"]
        calls = open(log).read().splitlines() if os.path.exists(log) else []
        return result, calls

    def test_local_table_without_a_library(self):
        result, calls = self.run_scores()
        self.assertRan(result, (
            "False\n"
            "12 3\n"
            "[('Empty', '25'), ('Ferdinan', '20'), ('Empty', '15'), ('root', '12'), ('Empty', '10')]\n"
            "not valid pos 5\n").replace("root", self.default_name()))
        self.assertEqual(calls, [])

    def test_complete_library_takes_every_call(self):
        self.install_library("libhscore_test_full.so")
        result, calls = self.run_scores()
        self.assertRan(result, (
            "True\n"
            "12 1\n"
            "[('Svc0', '1000'), ('Svc1', '900'), ('Svc2', '800'), ('Svc3', '700'), ('Svc4', '600')]\n"
            "not valid pos 5\n"))
        self.assertEqual(calls[0], 'PXHScoreInit(5, 1, "Empty")')
        self.assertEqual(calls[-1], "PXHScoreFInit()")
        for call in ("PXHScoreGameNew(0)", "PXHScoreGameScoreAdd(12)", "PXHScoreGameEndOk()",
                     'PXHScoreNameSet(1, "Ferdinand!", 0)', "PXHScoreSend()", "PXHScoreLook()"):
            self.assertIn(call, calls)
        self.assertNotIn('PXHScoreNameSet(5, "x", 0)', calls)

    def test_library_missing_one_export_is_not_used(self):
        self.install_library("libhscore_test_missing.so")
        result, calls = self.run_scores()
        self.assertEqual(result.stdout.splitlines()[0], "False")
        self.assertEqual(calls, [])

    def test_local_table_persists_across_processes(self):
        f = self.folder
        f.product({"Main.py": (
            "import App\n"
            "if App.HScoreGet()[0][1] == '25':\n"
            "    App.HScoreGameNew(); App.HScoreGameScoreAdd(99); App.HScoreNameSet(App.HScoreBestPlace(), 'Ada')\n"
            "print(App.HScoreGet()[0])\n")})
        self.assertRan(f.run(), "('Ada', '99')\n")
        self.assertRan(f.run(), "('Ada', '99')\n")

    def default_name(self):
        import pwd
        user = pwd.getpwuid(os.geteuid()).pw_name
        return user if len(user) <= 7 else ""


class Utilities(HostTestCase):
    def test_registry_values_files_and_keys(self):
        f = self.folder
        f.product({"Main.py": (
            "import App\n"
            "App.RCfgStrSet('Title', b'Mine\\xe9')\n"
            "App.RCfgIntSet('Level', -2)\n"
            "App.RCfgStrSet('Empty', '')\n"
            "print(App.RCfgStrGet('Title'), App.RCfgIntGet('Level'), App.RCfgStrGet('Empty'))\n"
            "print(App.RCfgIntGet('Missing', 'dflt'), App.RCfgStrGet('Missing'))\n"
            "print(App.StgLoadStr('data/blob.bin'), App.StgLoadStr('nothing'))\n"
            "print(App.CrcCalc(''), App.VKeyToChar(App.VK_SPACE), App.VKeyToChar(App.VK_SHIFT))\n"
            "print(App.DirCommonGet() == App.DirCommonGet(), App.DirCommonGet().endswith('Tallowgate/Brightmine'))\n"),
            "data/blob.bin": b"\x00\x01raw"})
        self.assertRan(f.run(), (
            "b'Mine\\xe9' -2 b'\\x00'\n"
            "dflt None\n"
            "b'\\x00\\x01raw' None\n"
            "0 32 None\n"
            "True True\n"))
        values = f.reg_values()
        self.assertEqual(values["Title"], (1, b"Mine\xe9"))
        self.assertEqual(values["Level"], (4, (-2).to_bytes(4, "little", signed=True)))
        self.assertTrue(os.path.isdir(os.path.join(f.root, "data", "Tallowgate", "Brightmine")))

    def test_random_numbers_stay_in_their_ranges(self):
        f = self.folder
        f.product({"Main.py": (
            "import App\n"
            "draws = [App.RandRange(10, 0) for i in range(2000)]\n"
            "print(min(draws), max(draws), App.RandLim(1), App.RandRange(5, 5), App.RandList((7,)))\n"
            "fl = [App.RandFLim(2.0) for i in range(500)]\n"
            "print(0.0 <= min(fl) and max(fl) < 2.0, App.RandBool() in (True, False))\n")})
        self.assertRan(f.run(), "1 10 0 5 7\nTrue True\n")


if __name__ == "__main__":
    unittest.main()
