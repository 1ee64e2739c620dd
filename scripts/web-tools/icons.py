#!/usr/bin/env python3
"""Draws the page's icons (a car on the road, in the game's colours) as PNG files of the given sizes.
    icons.py OUTDIR SIZE..."""
import struct
import sys
import zlib

ASPHALT = (0x1B, 0x1F, 0x24)
ROAD = (0x3A, 0x3F, 0x46)
PAINT = (0xF2, 0xF2, 0xF2)
CAR = (0xF5, 0xB8, 0x2E)
GLASS = (0x22, 0x2A, 0x33)


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Whether (x, y) is inside a box of half sizes hw, hh about (cx, cy) with corners of radius r."""
    dx, dy = max(abs(x - cx) - (hw - r), 0.0), max(abs(y - cy) - (hh - r), 0.0)
    return abs(x - cx) <= hw and abs(y - cy) <= hh and dx * dx + dy * dy <= r * r


def colour_at(u, v):
    """The icon's colour at (u, v), both 0 to 1 from the top-left."""
    c = ASPHALT
    if abs(u - 0.5) < 0.34:
        c = ROAD
        if abs(u - 0.5) < 0.012 and (v * 5.0) % 1.0 < 0.55:
            c = PAINT
    for side in (0.17, 0.83):
        if abs(u - side) < 0.012:
            c = PAINT
    # The car seen from above, driving up the road.
    if rounded_box(u, v, 0.5, 0.55, 0.15, 0.27, 0.07):
        c = CAR
        if rounded_box(u, v, 0.5, 0.45, 0.11, 0.06, 0.03) or rounded_box(u, v, 0.5, 0.69, 0.1, 0.04, 0.02):
            c = GLASS
    return c


def png(size):
    samples = 4
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        total[i] += c[i]
            row += bytes(t // (samples * samples) for t in total)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    for size in map(int, sys.argv[2:]):
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
