#!/usr/bin/env python3
"""Synthesizes the sample game's effects and title music as 16-bit mono WAV files at 22,050 Hz,
for oggenc to encode at build time.

Usage: make_sounds.py OUT_DIR
Writes Move, Turn, Land, Clear, Level, Over (English), Over.deu (the German game-over jingle,
sung a third lower) and Title (an 8-bar loop) as .wav.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05):
    """One note with a short attack and release; shapes sine, square, triangle."""
    count = int(RATE * seconds)
    out = []
    for i in range(count):
        t = i / RATE
        phase = (t * freq) % 1.0
        if shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "triangle":
            v = 4 * abs(phase - 0.5) - 1
        else:
            v = math.sin(2 * math.pi * phase)
        envelope = min(1.0, t / attack) * min(1.0, (seconds - t) / release)
        out.append(v * envelope * volume)
    return out


def noise(seconds, volume=0.5, decay=20.0, seed=7):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) * volume * math.exp(-decay * i / RATE) for i in range(int(RATE * seconds))]


def sweep(start, end, seconds, volume=0.5):
    out, phase = [], 0.0
    count = int(RATE * seconds)
    for i in range(count):
        freq = start + (end - start) * i / count
        phase += freq / RATE
        out.append(math.sin(2 * math.pi * phase) * volume * (1 - i / count))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def sequence(notes, shape="square", volume=0.35, gap=0.0):
    out = []
    for freq, seconds in notes:
        out += tone(freq, seconds, volume, shape) + [0.0] * int(RATE * gap)
    return out


def note(n):
    """Frequency of a note counted in semitones from A4."""
    return 440.0 * 2 ** (n / 12)


def title_loop():
    """Eight bars of A minor, F, C, G: soft pads and an arpeggio, exactly 2 bars per chord."""
    bar = 1.6
    chords = [(-12, -9, -5), (-16, -12, -9), (-21, -17, -14), (-14, -10, -7)]
    out = []
    for root, third, fifth in chords:
        pad = mix(*(tone(note(n), 2 * bar, 0.12, "triangle", 0.2, 0.2) for n in (root, third, fifth)))
        arp = sequence([(note(n + 12), bar / 8) for n in (root, third, fifth, third) * 4], "square", 0.08)
        out += mix(pad, arp)
    return out


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def main(out):
    os.makedirs(out, exist_ok=True)
    sounds = {
        "Move": tone(1200, 0.04, 0.3, "square", 0.002, 0.02),
        "Turn": sequence([(900, 0.03), (1350, 0.04)], "square", 0.25),
        "Land": mix(sweep(220, 60, 0.15, 0.6), noise(0.08, 0.3, 40)),
        "Clear": sequence([(note(n), 0.05) for n in (3, 7, 10, 15, 19)], "triangle", 0.5),
        "Level": sequence([(note(n), d) for n, d in ((3, 0.1), (7, 0.1), (10, 0.1), (15, 0.3))], "square", 0.35),
        "Over": sequence([(note(n), 0.18) for n in (7, 3, 0, -5)], "triangle", 0.5),
        "Over.deu": sequence([(note(n), 0.18) for n in (3, 0, -4, -9)], "triangle", 0.5),
        "Title": title_loop(),
    }
    for name, samples in sounds.items():
        write(os.path.join(out, name + ".wav"), samples)


if __name__ == "__main__":
    main(sys.argv[1])
