#!/usr/bin/env python3
"""Time from exec to the first frame presented, windowed and full screen, against LÖVE 11.

Each game runs on a private X server (Xvfb, no window manager unless --openbox) with a
preloaded shim (bench_first_frame_shim.so) that notes the monotonic clock when the first
present returns and ends the process there. The rounds alternate between the games, and the
medians are compared:
  host:  brightmine with the sample game (Brightmine.stg), its default settings (full screen)
         or the window
  love:  Debian's love running a minimal game that draws one rectangle, full screen
         ("desktop" type) or windowed; left out when love is not installed

  other: with --baseline=DIR, the host built in DIR too (an earlier build, say), in the same rounds

Usage: bench_first_frame.py [BIN_DIR] [ROUNDS] [--openbox] [--baseline=DIR]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
BIN_DIR = ARGS[0] if ARGS else os.path.join(os.path.dirname(__file__), "../build/bin")
ROUNDS = int(ARGS[1]) if len(ARGS) > 1 else 9
WITH_OPENBOX = "--openbox" in sys.argv
BASELINE = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--baseline=")), None)
SHIM = os.path.abspath(os.path.join(BIN_DIR, "bench_first_frame_shim.so"))
REG_KEY = "HKEY_CURRENT_USER\\SOFTWARE\\Kestrelworks\\Brightmine"
LOVE = shutil.which("love")

LOVE_MAIN = """
function love.draw()
    love.graphics.setColor(0.2, 0.6, 1.0)
    love.graphics.rectangle("fill", 100, 100, 200, 150)
end
"""
LOVE_CONF = """
function love.conf(t)
    t.window.title = "first frame"
    t.window.width = 800
    t.window.height = 600
    t.window.fullscreen = %s
    t.window.fullscreentype = "desktop"
end
"""


def start_xvfb(width, height):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return xvfb, ":" + f.readline().strip()


def first_frame_ms(command, env, cwd, mark):
    if os.path.exists(mark):
        os.remove(mark)
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    result = subprocess.run(command, env=dict(env, LD_PRELOAD=SHIM, BM_FIRST_FRAME_FILE=mark), cwd=cwd,
                            capture_output=True, text=True, timeout=60)
    if not os.path.exists(mark):
        sys.exit("%s presented no frame (status %d): %s" % (command[0], result.returncode, result.stderr))
    with open(mark) as f:
        return (int(f.read()) - start) / 1e6


def host_settings(config, full_screen):
    folder = os.path.join(config, "Kestrelworks")
    os.makedirs(folder, exist_ok=True)
    flags = 0x01 | 0x02 | 0x04 if full_screen else 0x02 | 0x04  # the defaults, or the defaults windowed
    with open(os.path.join(folder, "Brightmine.reg"), "w") as f:
        f.write('Windows Registry Editor Version 5.00\r\n\r\n[%s]\r\n"Gfx"=hex:20,%02x\r\n' % (REG_KEY, flags))


def main():
    if not os.path.exists(SHIM):
        sys.exit("no %s: build the bench folder first" % SHIM)
    with tempfile.TemporaryDirectory() as root:
        hosts = {"host": BIN_DIR, **({"other": BASELINE} if BASELINE else {})}
        for host, folder in hosts.items():
            os.makedirs(os.path.join(root, host))
            for name in ("brightmine", "SdlPlatform.so", "Brightmine.stg"):
                shutil.copy2(os.path.join(folder, name), os.path.join(root, host))
        love_games = {}
        for mode, full in (("windowed", "false"), ("full screen", "true")):
            folder = os.path.join(root, "love-" + mode.replace(" ", "-"))
            os.makedirs(folder)
            with open(os.path.join(folder, "main.lua"), "w") as f:
                f.write(LOVE_MAIN)
            with open(os.path.join(folder, "conf.lua"), "w") as f:
                f.write(LOVE_CONF % full)
            love_games[mode] = folder
        xvfb, display = start_xvfb(1920, 1080)
        openbox = None
        try:
            if WITH_OPENBOX:
                openbox = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(1)
            env = {k: v for k, v in os.environ.items() if not k.startswith(("SDL_", "XDG_", "WAYLAND"))}
            env.update(DISPLAY=display, XDG_RUNTIME_DIR=root, XDG_CACHE_HOME=os.path.join(root, "cache"),
                       XDG_DATA_HOME=os.path.join(root, "data"))
            configs = {mode: os.path.join(root, "config-" + mode.replace(" ", "-")) for mode in love_games}
            for mode, config in configs.items():
                host_settings(config, mode == "full screen")
            mark = os.path.join(root, "presented")
            times = {}
            for _ in range(ROUNDS):
                for mode in love_games:
                    host_env = dict(env, XDG_CONFIG_HOME=configs[mode])
                    for host in hosts:
                        game = os.path.join(root, host)
                        times.setdefault((host, mode), []).append(
                            first_frame_ms([os.path.join(game, "brightmine")], host_env, game, mark))
                    if LOVE:
                        times.setdefault(("love", mode), []).append(
                            first_frame_ms([LOVE, love_games[mode]], dict(env, XDG_CONFIG_HOME=root), root, mark))
        finally:
            if openbox:
                openbox.terminate()
                openbox.wait()
            xvfb.terminate()
            xvfb.wait()
    print("exec to first frame presented, median of %d rounds, Xvfb 1920 x 1080%s:" %
          (ROUNDS, " with openbox" if WITH_OPENBOX else ", no window manager"))
    for mode in ("windowed", "full screen"):
        host = statistics.median(times[("host", mode)])
        line = "  %-11s host %6.1f ms" % (mode, host)
        if LOVE:
            love = statistics.median(times[("love", mode)])
            line += "   LÖVE %6.1f ms   host / LÖVE %.2f" % (love, host / love)
        if BASELINE:
            line += "   other host %6.1f ms" % statistics.median(times[("other", mode)])
        print(line)
    if not LOVE:
        print("  (LÖVE left out: love is not installed)")


if __name__ == "__main__":
    main()
