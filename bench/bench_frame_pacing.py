#!/usr/bin/python3
"""Processor use and frame rate of the sample game where presenting does not wait for the display:
Xvfb with Mesa's software OpenGL (llvmpipe), which has no vertical blank, no window manager.

Measured in the same run, each over the same seconds:
  host paced:    brightmine windowed at 32 bits on the title screen, then in a game started with
                 Space and paused with P; "blit" with the blit backend (SDL's GL renderer,
                 whose present SDL holds to 60 Hz itself where the driver cannot wait), "gl" with
                 the OpenGL backend (BRIGHTMINE_ALLOW_SOFTWARE_GL=1, 3D and lights on); "blit, no GL" with
                 the blit backend where OpenGL cannot be loaded (LIBGL_DRIVERS_PATH=/nonexistent),
                 which presents through the window's own surface, which never waits
  host unpaced:  the same with BRIGHTMINE_NO_FRAME_PACING=1, as the host drew before it paced its
                 frames
  pygame:        an 800 x 600 window drawing a background, 60 moving circles and a line of text
                 every frame, with pygame.time.Clock().tick(60)

Processor use is the process's user and system time over the wall time, in per cent of one core
(from /proc); frames are counted by a small preloaded library around SDL's present calls, which
both programs make.

Usage: bench_frame_pacing.py [BIN_DIR] [SECONDS]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/bin"))
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
os.environ["BM_BIN_DIR"] = BIN_DIR
sys.path.insert(0, os.path.join(HERE, "../tests/integration"))

import harness  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")

# Counts SDL's presents in a shared 8-byte file. SDL is reached by handle: the host loads it with
# its platform library, outside the global scope RTLD_NEXT searches.
COUNTER_SOURCE = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static uint64_t* counter;

static void* real(const char* name) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl ? dlsym(sdl, name) : NULL;
}

static void count(void) {
    if (!counter) {
        const char* path = getenv("BENCH_PRESENT_COUNTER");
        int fd = path ? open(path, O_RDWR) : -1;
        if (fd < 0) return;
        void* map = mmap(NULL, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED) return;
        counter = map;
    }
    __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*call)(void*);
    if (!call) call = (void (*)(void*))real("SDL_GL_SwapWindow");
    call(window);
    count();
}

void SDL_RenderPresent(void* renderer) {
    static void (*call)(void*);
    if (!call) call = (void (*)(void*))real("SDL_RenderPresent");
    call(renderer);
    count();
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*call)(void*);
    if (!call) call = (int (*)(void*))real("SDL_UpdateWindowSurface");
    int result = call(window);
    count();
    return result;
}
"""

PYGAME_SCENE = r"""
import math, sys, pygame
pygame.display.init()
pygame.font.init()
screen = pygame.display.set_mode((800, 600))
pygame.display.set_caption("pygame scene")
back = pygame.Surface((800, 600)).convert()
for y in range(0, 600, 4):
    back.fill((20, 30 + y // 8, 80 + y // 6), (0, y, 800, 4))
font = pygame.font.Font(None, 48)
title = font.render("Press Space or click to start", True, (255, 255, 255))
clock = pygame.time.Clock()
frame = 0
while True:
    for event in pygame.event.get():
        if event.type == pygame.QUIT:
            sys.exit(0)
    screen.blit(back, (0, 0))
    for i in range(60):
        x = 400 + 350 * math.sin(frame * 0.01 + i)
        y = 300 + 250 * math.cos(frame * 0.013 + i * 1.7)
        pygame.draw.circle(screen, (200, 40 + 3 * i, 60), (int(x), int(y)), 14)
    screen.blit(title, (400 - title.get_width() // 2, 200))
    pygame.display.flip()
    clock.tick(60)
    frame += 1
"""


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Counter:
    def __init__(self, path):
        self.path = path
        with open(path, "wb") as f:
            f.write(bytes(8))

    def value(self):
        with open(self.path, "rb") as f:
            return int.from_bytes(f.read(8), "little")


def measure(process, counter):
    """(per cent of a core, frames a second) over SECONDS."""
    cpu, frames, start = cpu_seconds(process.pid), counter.value(), time.monotonic()
    time.sleep(SECONDS)
    wall = time.monotonic() - start
    return 100 * (cpu_seconds(process.pid) - cpu) / wall, (counter.value() - frames) / wall


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True, text=True,
                          timeout=60, check=True).stdout


def host_figures(root, display, shim, backend, paced):
    """{"title": (cpu, fps), "paused": (cpu, fps)} of the sample game."""
    folder = harness.GameFolder(tempfile.mkdtemp(dir=root))
    shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), folder.game)
    # Windowed at 32 bits; 3D and lights for the OpenGL backend.
    folder.write_reg({"Gfx": (3, bytes([32, 0x06 if backend == "gl" else 0x00]))})
    counter = Counter(os.path.join(folder.root, "presents"))
    env = dict(folder.env(), DISPLAY=display, SDL_VIDEODRIVER="x11", LD_PRELOAD=shim,
               BENCH_PRESENT_COUNTER=counter.path)
    if backend == "gl":
        env["BRIGHTMINE_ALLOW_SOFTWARE_GL"] = "1"
    if backend == "blit, no GL":
        env["LIBGL_DRIVERS_PATH"] = "/nonexistent"
    if not paced:
        env["BRIGHTMINE_NO_FRAME_PACING"] = "1"
    game = subprocess.Popen([os.path.join(folder.game, "brightmine")], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    try:
        window = xdotool(display, "search", "--sync", "--name", "Bright Mine").split()[0]
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(2)
        figures = {"title": measure(game, counter)}
        xdotool(display, "key", "space")
        time.sleep(1)
        xdotool(display, "key", "p")
        time.sleep(1)
        figures["paused"] = measure(game, counter)
    finally:
        game.terminate()
        _, err = game.communicate(timeout=60)
    if game.returncode not in (0, -15):
        raise RuntimeError("brightmine ended with %d: %s" % (game.returncode, err))
    return figures


def pygame_figures(root, display, shim):
    script = os.path.join(root, "pygame_scene.py")
    with open(script, "w") as f:
        f.write(PYGAME_SCENE)
    counter = Counter(os.path.join(root, "pygame-presents"))
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", LD_PRELOAD=shim,
               BENCH_PRESENT_COUNTER=counter.path, PYGAME_HIDE_SUPPORT_PROMPT="1")
    scene = subprocess.Popen(["/usr/bin/python3", script], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        # Its first frame, then the same warm-up as the host's.
        while counter.value() == 0 and scene.poll() is None:
            time.sleep(0.1)
        time.sleep(2)
        return measure(scene, counter)
    finally:
        scene.terminate()
        scene.wait(timeout=60)


def main():
    for tool in ("Xvfb", "xdotool", "cc"):
        if not shutil.which(tool):
            sys.exit("bench_frame_pacing needs %s" % tool)
    with tempfile.TemporaryDirectory(prefix="bm-pacing-") as root:
        shim = os.path.join(root, "present_counter.so")
        source = os.path.join(root, "present_counter.c")
        with open(source, "w") as f:
            f.write(COUNTER_SOURCE)
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, source, "-ldl"], check=True)
        xvfb, display = harness.start_xvfb(1280, 720)
        try:
            rows = []
            for backend in ("blit", "blit, no GL", "gl"):
                for paced in (True, False):
                    figures = host_figures(root, display, shim, backend, paced)
                    for scene in ("title", "paused"):
                        rows.append(("host %s %s" % (backend, "paced" if paced else "unpaced"), scene,
                                     *figures[scene]))
            rows.append(("pygame tick(60)", "scene", *pygame_figures(root, display, shim)))
        finally:
            xvfb.terminate()
            xvfb.wait(timeout=10)
    print("Xvfb 1280 x 720, Mesa software OpenGL, %.0f s a figure" % SECONDS)
    print("%-28s %-8s %8s %8s" % ("", "screen", "CPU %", "frames/s"))
    for name, scene, cpu, fps in rows:
        print("%-28s %-8s %8.1f %8.1f" % (name, scene, cpu, fps))


if __name__ == "__main__":
    main()
