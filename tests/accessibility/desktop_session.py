"""A desktop for the settings dialog's tests: an X server (Xvfb) and the accessibility bus on the
session bus of the dbus-run-session the test command runs in. Everything has bounded waits."""
import os
import re
import shutil
import subprocess
import time

from harness import start_xvfb

WAIT_SECONDS = 20


def wait_for(condition, what, timeout=WAIT_SECONDS, interval=0.05):
    """Polls condition() until it returns something true; fails the test after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def missing_tools():
    tools = ["Xvfb", "xdotool", "xwininfo", "xwd", "convert"]
    missing = [tool for tool in tools if not shutil.which(tool)]
    if not os.path.exists(BUS_LAUNCHER):
        missing.append(BUS_LAUNCHER)
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        missing.append("a session bus (run under dbus-run-session)")
    return missing


BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Desktop:
    """Xvfb plus the accessibility bus; stop() ends both."""

    def __init__(self):
        self.xvfb, self.display = start_xvfb()
        os.environ["DISPLAY"] = self.display
        self.bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        wait_for(self._bus_is_up, "the accessibility bus")

    @staticmethod
    def _bus_is_up():
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                                capture_output=True, text=True, timeout=10)
        return "boolean true" in result.stdout

    def env(self, base):
        """The environment of a program shown on this desktop, with its accessibility bridge on."""
        env = dict(base, DISPLAY=self.display, GTK_A11Y="atspi")
        env.pop("NO_AT_BRIDGE", None)
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                              text=True, timeout=30)

    def screenshot(self, window_name, path):
        """Writes a PNG of the named top-level window (xwd, then ImageMagick's convert)."""
        window = wait_for(lambda: self.xdotool("search", "--name", "^" + window_name + "$").stdout.split(),
                          "window " + window_name)[0]
        dump = subprocess.run(["xwd", "-silent", "-id", window], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, timeout=30, check=True).stdout
        subprocess.run(["convert", "xwd:-", path], input=dump, timeout=30, check=True)

    def top_level_names(self):
        """The names of the root window's children, from the X server itself."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True, timeout=30).stdout
        return re.findall(r'^\s+0x[0-9a-f]+ "([^"]*)"', tree, re.M)

    def root_pixel(self, x, y):
        """The (r, g, b) the screen shows at a point."""
        dump = subprocess.run(["xwd", "-silent", "-root"], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, timeout=30, check=True).stdout
        text = subprocess.run(["convert", "xwd:-", "-crop", "1x1+%d+%d" % (x, y), "txt:-"], input=dump,
                              capture_output=True, timeout=30, check=True).stdout.decode()
        return tuple(int(v) for v in re.search(r"\((\d+),(\d+),(\d+)", text).groups())

    def stop(self):
        for process in (self.bus, self.xvfb):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)
