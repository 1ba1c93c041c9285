#!/usr/bin/python3
"""Frames per second of a sprite scene, the host against pygame in the same run.

The scene: a full-screen JPEG background, then N colour-keyed 64 x 64 sprites from a palette PNG,
headless (SDL's dummy video driver), no vsync, at 32 and 16 bits. Both sides draw the same files
at the same positions from a Python loop, so the per-call cost of each is part of the figure.

  host:   brightmine windowed at 32 bits, full screen at 16 (scaled to the dummy display's
          1024 x 768, which pygame's window does not do), RectOutFast of the background and
          AnimOutFast of every sprite in the render callback; "blit" is the blit backend on the
          dummy driver, "gl" the OpenGL backend on an Xvfb display with Mesa's software
          rasteriser (llvmpipe), asked for with BRIGHTMINE_ALLOW_SOFTWARE_GL=1 and unpaced
          (BRIGHTMINE_NO_FRAME_PACING=1), so its figure is the CPU's rasterising, not a graphics card's
  pygame: display.set_mode at the depth; blit of the background and every sprite, then flip();
          the sprite as one shared keyed surface, one shared RLE-keyed surface, and one
          RLE-keyed surface per sprite

Usage: bench_sprites.py [BIN_DIR] [FRAMES]
Environment: BENCH_SPRITES (counts), BENCH_DEPTHS, BENCH_BACKENDS ("blit,gl"; gl needs Xvfb).
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/bin")
FRAMES = int(sys.argv[2]) if len(sys.argv) > 2 else 200
os.environ["BM_BIN_DIR"] = os.path.abspath(BIN_DIR)
sys.path.insert(0, os.path.join(HERE, "../tests/integration"))

import harness  # noqa: E402
import picture_files  # noqa: E402

COUNTS = tuple(int(c) for c in os.environ.get("BENCH_SPRITES", "1000,5000").split(","))
DEPTHS = tuple(int(d) for d in os.environ.get("BENCH_DEPTHS", "32,16").split(","))
BACKENDS = tuple(os.environ.get("BENCH_BACKENDS", "blit,gl").split(","))
WARM_UP = 20


def positions(count):
    return [((i * 97) % 736, (i * 53) % 536) for i in range(count)]


def sprite_png():
    """A round gem on index 0 (transparent) corners, shaded from its centre."""
    palette = [(255, 0, 255)] + [(40 + i, 80 + i // 2, 200 - i // 2) for i in range(200)]
    indices = []
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5)
            indices.append(0 if d > 31 else 1 + int(d * 6) % 200)
    return picture_files.palette_png(64, 64, indices, palette)


def background_jpeg(path):
    import pygame
    surface = pygame.Surface((800, 600))
    for y in range(600):
        for x in range(0, 800, 4):
            surface.fill(((x * 255) // 800, (y * 255) // 600, ((x + y) * 3) % 256), (x, y, 4, 1))
    pygame.image.save(surface, path)


HOST_SCENE = """
import App, DDraw, time
back = DDraw.PageMake('Back')
sprite = DDraw.PageMake('Sprite')
positions = %r
state = [0, 0.0]
def cycle(ms):
    state[0] += 1
    if state[0] == %d:
        state[1] = time.perf_counter()
    elif state[0] == %d:
        print(%d / (time.perf_counter() - state[1]))
        App.Break()
def render():
    back.RectOutFast(0, 0, 800, 600, 0, 0, 0)
    out = sprite.AnimOutFast
    for x, y in positions:
        out(0, x, y)
App.Run(cycle, render)
"""


def host_fps(folder, count, depth, backend, display):
    # 32 bits is the desktop's depth: windowed, as pygame's window. 16 bits needs full screen,
    # which the dummy display shows at 1024 x 768, so the host scales there. Lights stay off.
    flags = (0 if depth == 32 else 1) | (2 if backend == "gl" else 0)
    folder.write_reg({"Gfx": (3, bytes([depth, flags]))})
    main = HOST_SCENE % (positions(count), WARM_UP, WARM_UP + FRAMES, FRAMES)
    shutil.rmtree(os.path.join(folder.sources, "Brightmine.stg"), ignore_errors=True)
    folder.archive("Brightmine.stg", {"Main.py": main, "Back.jpg": open(folder.jpeg, "rb").read(),
                                      "Sprite.png": folder.sprite,
                                      "Sprite.seq": picture_files.sequence({"S": (0, 0, 64, 64, 0, 0)})},
                   strings=folder.strings_bin())
    env = folder.env()
    if backend == "gl":
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", LIBGL_ALWAYS_SOFTWARE="1", BRIGHTMINE_ALLOW_SOFTWARE_GL="1",
                   BRIGHTMINE_NO_FRAME_PACING="1")
    result = subprocess.run([os.path.join(folder.game, "brightmine")], env=env, capture_output=True, text=True,
                            encoding="latin-1", timeout=600)
    if result.returncode != 0:
        raise RuntimeError(result.stderr)
    return float(result.stdout.split()[-1])


def pygame_fps(jpeg, png, count, depth, variant):
    import pygame
    pygame.display.init()
    screen = pygame.display.set_mode((800, 600), 0, depth)
    back = pygame.image.load(jpeg).convert()
    loaded = pygame.image.load(png)
    key = loaded.get_palette_at(0)
    flags = pygame.RLEACCEL if variant != "keyed" else 0

    def keyed():
        surface = loaded.convert()
        surface.set_colorkey(key, flags)
        return surface

    shared = keyed()
    sprites = [(keyed() if variant == "rle per sprite" else shared, p) for p in positions(count)]
    for frame in range(WARM_UP + FRAMES):
        if frame == WARM_UP:
            start = time.perf_counter()
        screen.blit(back, (0, 0))
        for surface, p in sprites:
            screen.blit(surface, p)
        pygame.display.flip()
    fps = FRAMES / (time.perf_counter() - start)
    pygame.display.quit()
    return fps


def start_xvfb():
    """An Xvfb server and its display name; (None, None) without Xvfb."""
    if not shutil.which("Xvfb"):
        return None, None
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        return server, ":" + f.readline().strip()


def main():
    os.environ["SDL_VIDEODRIVER"] = "dummy"
    xvfb, display = start_xvfb() if "gl" in BACKENDS else (None, None)
    backends = [b for b in BACKENDS if b != "gl" or display]
    try:
        run_all(backends, display)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait(timeout=10)


def run_all(backends, display):
    with tempfile.TemporaryDirectory() as root:
        folder = harness.GameFolder(root)
        folder.jpeg = os.path.join(root, "back.jpg")
        background_jpeg(folder.jpeg)
        folder.sprite = sprite_png()
        png = os.path.join(root, "sprite.png")
        with open(png, "wb") as f:
            f.write(folder.sprite)
        print("%-6s %-6s" % ("depth", "count") + "".join("%10s" % ("host " + b) for b in backends) +
              "%10s %10s %10s %8s" % ("keyed", "rle", "rle/sprite", "best/pg"))
        for depth in DEPTHS:
            for count in COUNTS:
                pg = {v: pygame_fps(folder.jpeg, png, count, depth, v) for v in ("keyed", "rle", "rle per sprite")}
                ours = [host_fps(folder, count, depth, b, display) for b in backends]
                print("%-6d %-6d" % (depth, count) + "".join("%10.1f" % fps for fps in ours) +
                      "%10.1f %10.1f %10.1f %8.2f" % (pg["keyed"], pg["rle"], pg["rle per sprite"],
                                                      max(ours) / max(pg.values())))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
