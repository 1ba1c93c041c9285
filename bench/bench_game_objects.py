#!/usr/bin/python3
"""Game-object work in the host against the same work written in plain Python, in one run.

Everything runs inside the host's own interpreter, headless, so both sides share the Python and
the screen:
  ListCycle         10,000 moving, accelerating objects without handlers
  ListCycle + 1%    the same with a bound-event handler firing on 1% of the objects each cycle
  ListRender        10,000 objects drawn from a sequence page (plain Python: AnimOut per object)
  Parts             Cycle + Render of 10,000 filled-rectangle particles (plain Python: move,
                    bounds test, FillRect per particle)
Each figure is the best of several repetitions, in nanoseconds per object.

Usage: bench_game_objects.py [BIN_DIR]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BIN_DIR = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../build/bin")
os.environ["BM_BIN_DIR"] = os.path.abspath(BIN_DIR)
sys.path.insert(0, os.path.join(HERE, "../tests/integration"))

import tempfile  # noqa: E402

import harness  # noqa: E402
import picture_files  # noqa: E402

SCENE = r'''
import time
import DDraw, GameBase

N = 10000
page = DDraw.PageMake('Sprite')
frames = page.AnimMake(['S'])


def best(work, repeats=7):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times) * 1e9 / N


def place(o, i):
    o.fX = float(i % 760)
    o.fY = float((i * 7) % 560)
    o.fSX = 0.001
    o.fSY = -0.001
    o.fAX = 0.0000001


class Plain:
    __slots__ = ('fX', 'fY', 'fSX', 'fSY', 'fAX', 'fAY', 'fAInd', 'fASpeed', 'AInds', 'killed', 'bound', 'handler')

    def __init__(self):
        self.fX = self.fY = self.fSX = self.fSY = self.fAX = self.fAY = self.fAInd = self.fASpeed = 0.0
        self.AInds = None
        self.killed = False
        self.bound = None
        self.handler = None


def plain_cycle(objects, t):
    """What ListCycle does for each object, written as plainly as Python allows: the killed test,
    both axes, the animation index with its wrap, one bound event, and the list's two flags."""
    h = t * t / 2
    moved = ended = False
    for o in objects:
        if o.killed:
            continue
        if o.fAX:
            o.fX += o.fSX * t + o.fAX * h
            o.fSX += o.fAX * t
            moved = True
        elif o.fSX:
            o.fX += o.fSX * t
            moved = True
        if o.fAY:
            o.fY += o.fSY * t + o.fAY * h
            o.fSY += o.fAY * t
            moved = True
        elif o.fSY:
            o.fY += o.fSY * t
            moved = True
        if o.AInds is not None:
            a = o.fAInd + o.fASpeed * t
            o.fAInd = a
            n = len(o.AInds)
            if n and a >= n:
                o.fAInd = a % n
                ended = True
        if o.handler is not None and o.fX > o.bound:
            o.handler(o)
    return moved, ended


fired = [0]


def on_out(o, *rest):
    fired[0] += 1


objects = GameBase.ObjListType()
plain = []
for i in range(N):
    o = GameBase.ObjBaseType()
    place(o, i)
    o.APage = page
    o.AInds = frames
    objects.ObjAdd(o)
    p = Plain()
    place(p, i)
    p.AInds = frames
    plain.append(p)
results = {}
results['ListCycle'] = (best(lambda: objects.ListCycle(16)), best(lambda: plain_cycle(plain, 16)))

for i, (o, p) in enumerate(zip(objects, plain)):
    if i % 100 == 0:
        o.EvSet(GameBase.EvOutRight, on_out, -1000)
        p.bound, p.handler = -1000, on_out
results['ListCycle + 1%'] = (best(lambda: objects.ListCycle(16)), best(lambda: plain_cycle(plain, 16)))


def plain_render():
    out = page.AnimOut
    for p in plain:
        out(0, int(p.fX), int(p.fY))


results['ListRender'] = (best(lambda: objects.ListRender()), best(plain_render))

parts = DDraw.PartsType(-100, -100, 900, 700, N)
red = DDraw.RGBA(255, 0, 0, 255)
for i in range(N):
    parts.AddFRect(4, 4, red, float(i % 800), float((i * 7) % 600), 0.001, 0.001)


def plain_parts():
    fill = DDraw.FillRect
    for p in plain:
        p.fX += p.fSX * 16
        p.fY += p.fSY * 16
        if p.fX < -100 and p.fSX <= 0 or p.fY < -100 and p.fSY <= 0 or p.fX > 900 and p.fSX >= 0:
            continue
        x, y = int(p.fX), int(p.fY)
        fill(x - 2, y - 2, x + 2, y + 2, red)


results['Parts'] = (best(lambda: (parts.Cycle(16), parts.Render())), best(plain_parts))
for name, (host, python) in results.items():
    print('%s\t%.1f\t%.1f' % (name, host, python))
'''


def main():
    with tempfile.TemporaryDirectory() as root:
        folder = harness.GameFolder(root)
        disc = [0 if (x - 15.5) ** 2 + (y - 15.5) ** 2 > 240 else 1 + (x + y) % 7 for y in range(32) for x in range(32)]
        sprite = picture_files.palette_png(32, 32, disc, [(0, 0, 0)] + [(40 * i, 200, 255 - 30 * i) for i in range(7)])
        folder.product({"Main.py": SCENE, "Sprite.png": sprite,
                        "Sprite.seq": picture_files.sequence({"S": (-16, -16, 16, 16, 0, 0)})})
        result = folder.run(timeout=600)
        if result.returncode != 0:
            raise RuntimeError(result.stderr)
        print("%-16s %12s %12s %8s" % ("work", "host ns/obj", "python ns/obj", "faster"))
        for line in result.stdout.strip().splitlines():
            name, host, python = line.split("\t")
            print("%-16s %12s %12s %7.1fx" % (name, host, python, float(python) / float(host)))


if __name__ == "__main__":
    main()
