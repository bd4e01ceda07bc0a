#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: a few small valid files of each kind the readers
take and a few damaged ones, every one made here. Usage: make-corpus.py [CORPUS_DIR]"""

import json
import os
import struct
import sys
import zlib


def spr(sprites, palette=None, last=None):
    """sprites: (width, height, centre x, centre y, pixels) each."""
    out = struct.pack("<H", len(sprites) - 1 if last is None else last)
    for width, height, cx, cy, pixels in sprites:
        out += struct.pack("<IHHii", 1, width, height, cx, cy) + bytes(pixels)
    palette = palette or [(i, 255 - i, i * 3 % 256, i % 7) for i in range(256)]
    return out + b"".join(bytes(entry) for entry in palette)


def bmp(width, height, rows, colours=256, bits=8, compression=0, top_down=False, header=40,
        masks=()):
    """rows: the pixel block as the file stores it (bottom row first, padded, or RLE). header:
    the info header's size, 12, 40, 108 or 124; masks follow a 40-byte one, or sit in a longer."""
    if header == 12:
        table = b"".join(bytes((i, 255 - i, i // 2)) for i in range(colours))
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        table = b"".join(bytes((i, 255 - i, i // 2, 0)) for i in range(colours))
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1,
                           bits, compression, len(rows), 2835, 2835, colours, 0)
        if header == 40:
            info += b"".join(struct.pack("<I", mask) for mask in masks)
        else:
            info += struct.pack("<4I", *(tuple(masks) + (0,) * 4)[:4])
            info += bytes(header - len(info))
    offset = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + table + rows


def padded_rows(width, height):
    stride = (width + 3) & ~3
    return b"".join(bytes((x + y * width) % 256 for x in range(width)) + bytes(stride - width)
                    for y in range(height))


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colours=4, depth=8, colour_type=3, pixels=None):
    rows = b"".join(b"\0" + bytes(pixels or [(x + y) % colours for x in range(width)])
                    for y in range(height))
    plte = b"".join(bytes((i * 40 % 256, i * 80 % 256, 255 - i)) for i in range(colours))
    return (b"\x89PNG\r\n\x1a\n" +
            png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)) +
            (png_chunk(b"PLTE", plte) if colour_type == 3 else b"") +
            png_chunk(b"IDAT", zlib.compress(rows)) + png_chunk(b"IEND", b""))


def packed(samples, depth):
    """One row of samples of `depth` bits, the first in the high bits, padded to a byte."""
    if depth == 16:
        return b"".join(struct.pack(">H", sample) for sample in samples)
    bits = "".join(format(sample, "0%db" % depth) for sample in samples)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def png_image(width, height, colour_type, depth, samples, channels=1, interlaced=False,
              colours=0, trns=b""):
    """samples: width x height x channels, top row first; PLTE of `colours` entries if any."""
    def row(y, xs):
        return b"\0" + packed([samples[(y * width + x) * channels + c]
                                for x in xs for c in range(channels)], depth)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    data = b""
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if len(xs):
            data += b"".join(row(y, xs) for y in range(y0, height, dy))
    plte = b"".join(bytes((i * 40 % 256, i * 80 % 256, 255 - i)) for i in range(colours))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced))
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            (png_chunk(b"PLTE", plte) if colours else b"") +
            (png_chunk(b"tRNS", trns) if trns else b"") +
            png_chunk(b"IDAT", zlib.compress(data)) + png_chunk(b"IEND", b""))


def palette_png(width, height, depth, interlaced=False, trns=b""):
    colours = 1 << depth
    pixels = [(x * 3 + y * 5) % colours for y in range(height) for x in range(width)]
    return png_image(width, height, 3, depth, pixels, interlaced=interlaced, colours=colours,
                     trns=trns)


def png_seeds():
    seeds = {"%d-bit%s.png" % (depth, "-interlaced" if interlaced else ""):
             palette_png(11, 9, depth, interlaced) for depth in (1, 2, 4, 8)
             for interlaced in (False, True)}
    seeds.update({
        "transparent.png": palette_png(5, 3, 4, trns=bytes((255, 0, 128))),
        "short-palette.png": png_image(4, 2, 3, 8, [0, 1, 2, 1] * 2, colours=3),
        "index-past-palette.png": png_image(2, 2, 3, 8, [0, 1, 2, 7], colours=3),
        "grey-16.png": png_image(2, 2, 0, 16, [0, 0x1234, 0x8080, 0xFFFF]),
        "grey-alpha.png": png_image(2, 1, 4, 8, [10, 20, 30, 40], channels=2),
        "rgb.png": png_image(2, 1, 2, 8, [1, 2, 3, 4, 5, 6], channels=3, trns=b"\0\1\0\2\0\3"),
        "rgba-16.png": png_image(1, 1, 6, 16, [1, 2, 3, 4], channels=4),
        "cut.png": palette_png(8, 8, 8)[:-30],
    })
    return seeds


def bmp_seeds():
    rle8 = bytes((3, 4, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 7, 0, 1))
    rle4 = bytes((5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 1))
    return {
        "1-bit.bmp": bmp(9, 3, bytes((0b10101010, 0b10000000, 0, 0)) * 3, colours=2, bits=1),
        "4-bit-top-down.bmp": bmp(5, 2, bytes((0x12, 0x34, 0x50, 0)) * 2, colours=16, bits=4,
                                  top_down=True),
        "8-bit.bmp": bmp(3, 2, padded_rows(3, 2)),
        "three-colours.bmp": bmp(4, 2, bytes((0, 1, 2, 1)) * 2, colours=3),
        "core.bmp": bmp(3, 2, padded_rows(3, 2), header=12),
        "v5.bmp": bmp(3, 2, padded_rows(3, 2), header=124),
        "rle8.bmp": bmp(5, 3, rle8, colours=8, compression=1),
        "rle4.bmp": bmp(6, 2, rle4, colours=8, bits=4, compression=2),
        "rgb-24.bmp": bmp(2, 1, bytes((0x33, 0x22, 0x11, 255, 255, 255, 0, 0)), colours=0,
                          bits=24),
        "rgb-565.bmp": bmp(2, 1, bytes((0xE0, 0x07, 0x1F, 0xF8)), colours=0, bits=16,
                           compression=3, masks=(0xF800, 0x07E0, 0x001F)),
        "argb-v5.bmp": bmp(1, 1, bytes((0x33, 0x22, 0x11, 0x80)), colours=0, bits=32,
                           compression=3, header=124,
                           masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "cut.bmp": bmp(16, 16, padded_rows(16, 16))[:-100],
    }


def gimp(count=256):
    lines = ["GIMP Palette", "Name: seed", "Columns: 16", "#"]
    lines += ["%3d %3d %3d\tIndex %d" % (i, 255 - i, i // 2, i) for i in range(count)]
    return ("\n".join(lines) + "\n").encode()


def jasc(count=256, claimed=256):
    lines = ["JASC-PAL", "0100", str(claimed)] + ["%d %d %d" % (i, i, i) for i in range(count)]
    return ("\r\n".join(lines) + "\r\n").encode()


def meta(frames=False):
    sprites = [{"index": 0, "width": 2, "height": 3, "centre": [1, 2]},
               {"index": 1, "width": 0, "height": 0, "centre": [0, 0]}]
    for i, sprite in enumerate(sprites):
        sprite.update({"file": "%03d.png" % i} if frames else {"x": 5 + 7 * i, "y": 5})
    root = {"sprites": sprites, "palette": [[i, i, i, i % 3] for i in range(256)]}
    if not frames:
        root["sheet"] = {"width": 1000, "height": 1000}
    return json.dumps(root).encode()


def block_entry(width, height, pixels, version=1):
    """The editor's clipboard entry: signature, version, size, 256 colours, the indices."""
    palette = b"".join(bytes((i, 255 - i, i * 3 % 256, 0)) for i in range(256))
    return b"VOMRABLK" + struct.pack("<HHH", version, width, height) + palette + bytes(pixels)


def atlas(array=False):
    """An atlas of two frames, one trimmed, with a sequence as an animation and a frame tag."""
    frames = [
        ("000.png", {"frame": {"x": 0, "y": 0, "w": 4, "h": 3}, "rotated": False,
                     "trimmed": True, "spriteSourceSize": {"x": 1, "y": 2, "w": 4, "h": 3},
                     "sourceSize": {"w": 8, "h": 8}, "pivot": {"x": 0.5, "y": 1.25},
                     "anchor": {"x": 0.5, "y": 1.25}, "duration": 80}),
        ("001.png", {"frame": {"x": 4, "y": 0, "w": 2, "h": 2}, "rotated": False,
                     "trimmed": False, "spriteSourceSize": {"x": 0, "y": 0, "w": 2, "h": 2},
                     "sourceSize": {"w": 2, "h": 2}, "pivot": {"x": -1, "y": 0},
                     "anchor": {"x": -1, "y": 0}, "duration": 100}),
    ]
    listed = ([dict(frame, filename=name) for name, frame in frames] if array
              else dict(frames))
    return json.dumps({
        "frames": listed,
        "animations": {"walk": ["000.png", "001.png"]},
        "meta": {"image": "a.png", "size": {"w": 6, "h": 3}, "scale": "1",
                 "frameTags": [{"name": "walk", "from": 0, "to": 1, "direction": "pingpong"}]},
    }, indent=4).encode()


def seeds():
    one = spr([(2, 3, 1, 2, range(1, 7))])
    rle = bytes((2, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1, 0, 2, 7, 0, 1))  # run, literal, eol, eof
    palette_bitmap = bmp(16, 16, padded_rows(16, 16))
    images = {
        "indexed.png": png(3, 2),
        "full-palette.png": png(16, 2, colours=256, pixels=range(0, 256, 16)),
        "index-past-palette.png": png(2, 2, colours=2, pixels=[1, 200]),
        "grey.png": png(2, 2, colour_type=0),
        "four-bit.png": png(2, 2, depth=4),
        "truncated.png": png(4, 4)[:-20],
        "indexed.bmp": bmp(3, 2, padded_rows(3, 2), colours=16),
        "top-down.bmp": bmp(3, 2, padded_rows(3, 2), top_down=True),
        "rle8.bmp": bmp(5, 2, rle, colours=8, compression=1),
        "true-colour.bmp": bmp(1, 1, bytes(4), colours=0, bits=24),
    }
    return {
        "fuzz_spr_read": {
            "one-sprite.spr": one,
            "three-sprites.spr": spr([(2, 3, 1, 2, range(6)), (0, 0, -1, -1, b""),
                                      (4, 1, 0, 0, b"\1\2\3\4")]),
            "palette-cut.spr": one[:-100],
            "pixels-past-end.spr": spr([(200, 200, 0, 0, b"")])[:40],
            "too-many.spr": spr([(1, 1, 0, 0, b"\0")], last=100),
        },
        "fuzz_dib_load": {
            "palette.bmp": palette_bitmap,
            "odd-width.bmp": bmp(3, 2, padded_rows(3, 2)),
            "top-down.bmp": bmp(3, 2, padded_rows(3, 2), top_down=True),
            "pixels-cut.bmp": bmp(64, 64, padded_rows(4, 4)),
            "sixteen-colours.bmp": bmp(3, 2, padded_rows(3, 2), colours=16),
            "not-a-bitmap.bmp": b"BM" + bytes(60),
        },
        "fuzz_image_import": images,
        "fuzz_palette_file": {
            "palette.gpl": gimp(),
            "palette.pal": jasc(),
            "palette.bmp": palette_bitmap,
            "short.gpl": gimp(16),
            "miscounted.pal": jasc(255),
        },
        "fuzz_png_read": png_seeds(),
        "fuzz_bmp_read": bmp_seeds(),
        "fuzz_set_meta": {
            "sheet.json": meta(),
            "frames.json": meta(frames=True),
            "cut.json": meta()[:80],
        },
        "fuzz_atlas": {
            "hash.json": atlas(),
            "array.json": atlas(array=True),
            "cut.json": atlas()[:120],
        },
        "fuzz_sequences": {
            "walk.spr.json": SEQUENCES,
            "cut.json": SEQUENCES[:70],
        },
        "fuzz_block_entry": {
            "block.bin": block_entry(3, 2, range(1, 7)),
            "later-version.bin": block_entry(1, 1, b"\7", version=2),
            "cut.bin": block_entry(4, 4, range(16))[:-3],
        },
    }


SEQUENCES = (b'{"sequences": [{"name": "walk", "mode": "pingpong", "frames": ['
             b'{"sprite": 0, "duration": 100}, {"sprite": 99, "duration": 65535}]}, '
             b'{"name": "idle", "mode": "once", "frames": [{"sprite": 3, "duration": 1}]}]}\n')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    for target, files in seeds().items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
