"""Runs the real brightmine from a temporary folder with archives packed by stgtool."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

BIN_DIR = os.environ.get("BM_BIN_DIR", os.path.join(os.path.dirname(__file__), "../../build/bin"))
STGTOOL = os.path.join(BIN_DIR, "stgtool")
STRTOOL = os.path.join(BIN_DIR, "strtool")
HOST = os.path.join(BIN_DIR, "brightmine")
# The libraries the executable loads from its own folder: its window system and audio device,
# the buffer output driver's OpenAL, and the settings dialog.
SDL_PLATFORM = os.path.join(BIN_DIR, "SdlPlatform.so")
OPENAL_OUTPUT = os.path.join(BIN_DIR, "OpenAlOutput.so")
DIALOG_PLUGIN = os.path.join(BIN_DIR, "ConfigDialog.so")
# The exit statuses of docs/exit-codes.md.
SCRIPT_FAILED, USAGE, NOTHING_TO_RUN, NO_PLATFORM_LIBRARY = 1, 2, 4, 5
REG_KEY = "HKEY_CURRENT_USER\\SOFTWARE\\Kestrelworks\\Brightmine"
DEFAULT_STRINGS = "key\teng\tdeu\nHello\tHello\tHallo\n"


def run_tool(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, timeout=120, **kwargs)


class GameFolder:
    """A folder holding a copy of the executable, its archives and private XDG folders."""

    def __init__(self, root):
        self.root = root
        self.game = os.path.join(root, "game")
        self.sources = os.path.join(root, "sources")
        self.config = os.path.join(root, "config")
        os.makedirs(self.game)
        os.makedirs(self.sources)
        for path in (HOST, SDL_PLATFORM, OPENAL_OUTPUT, DIALOG_PLUGIN):
            shutil.copy2(path, self.game)

    @property
    def reg_file(self):
        return os.path.join(self.config, "Kestrelworks", "Brightmine.reg")

    def compiled(self, source):
        """The bytes of a compiled module, made by stgtool's interpreter."""
        folder = tempfile.mkdtemp(dir=self.root)
        with open(os.path.join(folder, "M.py"), "w") as f:
            f.write(source)
        archive = os.path.join(folder, "out.stg")
        run_tool(STGTOOL, "pack", archive, folder)
        return run_tool(STGTOOL, "extract", archive, "M.pyo").stdout

    def strings_bin(self, table=DEFAULT_STRINGS):
        tsv = os.path.join(self.root, "strings.tsv")
        out = os.path.join(self.root, "strings.bin")
        with open(tsv, "w", encoding="utf-8") as f:
            f.write(table)
        run_tool(STRTOOL, "build", tsv, out)
        with open(out, "rb") as f:
            return f.read()

    def archive(self, name, files, strings=None):
        """Packs {path: str source (.py) or bytes} into game/name."""
        folder = os.path.join(self.sources, name)
        os.makedirs(folder)
        if strings is not None:
            files = dict(files, **{"strings.bin": strings})
        for path, content in files.items():
            target = os.path.join(folder, *re.split(r"[\\/]", path))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w" if isinstance(content, str) else "wb") as f:
                f.write(content)
        run_tool(STGTOOL, "pack", os.path.join(self.game, name), folder)

    def product(self, files, table=DEFAULT_STRINGS):
        self.archive("Brightmine.stg", files, strings=self.strings_bin(table))

    def env(self):
        # No display unless a test brings its own: the settings dialog then says so and goes on.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("XDG_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(
            XDG_CONFIG_HOME=self.config,
            XDG_CONFIG_DIRS=os.path.join(self.root, "etc"),
            XDG_DATA_HOME=os.path.join(self.root, "data"),
            XDG_CACHE_HOME=os.path.join(self.root, "cache"),
            XDG_RUNTIME_DIR=os.path.join(self.root, "run"),
            SDL_VIDEODRIVER="dummy",
            SDL_AUDIODRIVER="dummy",
        )
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    def run(self, *args, timeout=60):
        return subprocess.run([os.path.join(self.game, "brightmine"), *args], env=self.env(),
                              capture_output=True, text=True, encoding="latin-1", timeout=timeout)

    def start(self, *args):
        return subprocess.Popen([os.path.join(self.game, "brightmine"), *args], env=self.env(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, encoding="latin-1")

    def reg_values(self):
        """{name: (type, bytes)} of the host's key in the per-user registry file."""
        with open(self.reg_file, encoding="utf-8") as f:
            text = f.read().replace("\\\n", "")
        values, in_key = {}, False
        for line in text.splitlines():
            line = line.strip()
            if line.startswith("["):
                in_key = line[1:-1].lower() == REG_KEY.lower()
                continue
            match = re.match(r'"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if not (in_key and match):
                continue
            name, data = match.group(1), match.group(2)
            if data.startswith("dword:"):
                values[name] = (4, int(data[6:], 16).to_bytes(4, "little"))
            else:
                kind = re.match(r"hex(?:\((\w+)\))?:(.*)$", data)
                type_number = int(kind.group(1), 16) if kind.group(1) else 3
                hex_bytes = [h.strip() for h in kind.group(2).split(",") if h.strip()]
                values[name] = (type_number, bytes(int(h, 16) for h in hex_bytes))
        return values

    def write_reg(self, values):
        """Writes {name: (type, bytes)} as the per-user registry file."""
        os.makedirs(os.path.dirname(self.reg_file), exist_ok=True)
        lines = ["Windows Registry Editor Version 5.00", "", "[" + REG_KEY + "]"]
        for name, (type_number, data) in values.items():
            prefix = "hex:" if type_number == 3 else "hex(%x):" % type_number
            lines.append('"%s"=%s%s' % (name, prefix, ",".join("%02x" % b for b in data)))
        with open(self.reg_file, "w", encoding="utf-8") as f:
            f.write("\r\n".join(lines) + "\r\n")


def installed_game_env(scratch, frames, **extra):
    """The environment for an installed game run from `scratch` on the dummy drivers, its frames
    dumped into `frames` and its files in folders of the scratch folder."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "DISPLAY"}
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", BRIGHTMINE_FRAME_DUMP=frames,
               XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_DATA_HOME=os.path.join(scratch, "data"),
               XDG_CONFIG_DIRS=os.path.join(scratch, "etc"), XDG_RUNTIME_DIR=os.path.join(scratch, "run"), **extra)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def run_until_frames(command, cwd, env, frames, count=3, seconds=60):
    """Starts the game and ends it once it has presented `count` frames: (whether it was still
    running then, its standard error)."""
    game = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + seconds
        while len(os.listdir(frames)) < count and time.monotonic() < deadline and game.poll() is None:
            time.sleep(0.1)
        running = game.poll() is None
    finally:
        game.terminate()
        _, err = game.communicate(timeout=30)
    return running, err


def start_xvfb(width=1024, height=768):
    """A private X server on a free display number: (its process, the display name ":N")."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return xvfb, ":" + f.readline().strip()


class HostTestCase(unittest.TestCase):
    def start_display(self, width=1024, height=768):
        """An X display of the given size for this test alone, ended with the test."""
        xvfb, display = start_xvfb(width, height)
        self.addCleanup(xvfb.wait, timeout=10)
        self.addCleanup(xvfb.terminate)
        return display

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="bm-it-")
        self.folder = GameFolder(self._tmp.name)

    def tearDown(self):
        self._tmp.cleanup()

    def assertRan(self, result, stdout, stderr=""):
        self.assertEnded(result, 0, stdout, stderr)

    def assertEnded(self, result, status, stdout, stderr=""):
        self.assertEqual((result.returncode, result.stdout, result.stderr), (status, stdout, stderr))
