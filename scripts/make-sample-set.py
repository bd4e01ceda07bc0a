#!/usr/bin/env python3
"""Writes a small sample sprite set: eight frames of a ball bouncing over a tiled floor, in the
colours of the default palette bitmap. Usage: make-sample-set.py PALETTE.BMP OUT.SPR"""

import math
import struct
import sys

SIZE = 32
FRAMES = 8


def palette_of(bmp_path):
    data = open(bmp_path, "rb").read()
    table = struct.unpack_from("<I", data, 14)[0] + 14  # the colour table follows the headers
    return [data[table + 4 * i: table + 4 * i + 3][::-1] for i in range(256)]


def nearest(palette, rgb):
    return min(range(256), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))


def frame(n, ink):
    height = abs(math.sin(math.pi * n / FRAMES))
    cy = 22 - int(14 * height)
    squash = 1.0 if height > 0.2 else 1.15
    pixels = bytearray(ink["sky"] for _ in range(SIZE * SIZE))
    for y in range(SIZE):
        for x in range(SIZE):
            if y >= 28:
                pixels[y * SIZE + x] = ink["floor"] if (x // 4 + y // 2) % 2 else ink["tile"]
            dx, dy = (x - 16) / squash, (y - cy) * squash
            if dx * dx + dy * dy <= 36:
                shine = dx + dy < -4
                pixels[y * SIZE + x] = ink["shine"] if shine else ink["ball"]
    return bytes(pixels)


def main():
    palette = palette_of(sys.argv[1])
    ink = {name: nearest(palette, rgb) for name, rgb in {
        "sky": (200, 230, 255), "floor": (90, 60, 40), "tile": (150, 110, 70),
        "ball": (220, 40, 40), "shine": (255, 220, 220)}.items()}
    out = bytearray(struct.pack("<H", FRAMES - 1))
    for n in range(FRAMES):
        out += struct.pack("<iHHii", 1, SIZE, SIZE, SIZE // 2, SIZE - 1) + frame(n, ink)
    for rgb in palette:
        out += bytes(rgb) + b"\0"
    open(sys.argv[2], "wb").write(out)


if __name__ == "__main__":
    main()
