#!/usr/bin/env python3
"""Draws the tour's two small 16-colour pictures and writes them as BMP files.

Colours are indexes of the standard 16-colour Windows palette, which is what
BMP files carry and what the compiler maps onto the EGA colours.
"""
import math
import struct
import sys

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    row_bytes = (width + 1) // 2
    stride = (row_bytes + 3) // 4 * 4
    rows = b""
    for row in reversed(pixels):  # bottom row first
        packed = bytearray(stride)
        for x, colour in enumerate(row):
            packed[x // 2] |= colour << (0 if x % 2 else 4)
        rows += bytes(packed)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 0, 0, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + rows)


def framed(width, height, inside):
    """A picture with a two-pixel frame around what `inside(x, y)` draws."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            row.append(WHITE if edge == 0 else GREY if edge == 1 else inside(x, y))
        rows.append(row)
    return rows


def quill(x, y):
    # A feather from the lower left to the upper right, with a yellow nib.
    u = (x - 6) * 0.62 + (47 - y) * 0.78   # along the shaft
    v = (x - 6) * 0.78 - (47 - y) * 0.62   # across it
    if u < 0 or u > 50:
        return NAVY
    if u < 7:
        return YELLOW if abs(v) < 1.6 - u * 0.15 else NAVY
    if abs(v) < 0.8:
        return WHITE
    half = 7.5 * math.sin(math.pi * (u - 7) / 43)
    if abs(v) < half:
        return AQUA if (int(u) + (v > 0)) % 5 else TEAL
    return NAVY


def island(x, y):
    d = math.hypot((x - 30) / 22, (y - 28) / 17) + 0.12 * math.sin(x * 0.7) * math.cos(y * 0.5)
    if math.hypot(x - 38, y - 24) < 2.2:
        return RED
    if d < 0.55:
        return GREEN
    if d < 1.0:
        return LIME
    if d < 1.1:
        return YELLOW
    return AQUA if (x * 7 + y * 13) % 41 == 0 else BLUE


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    write_bmp(f"{out}/quill.bmp", framed(40, 54, quill))
    write_bmp(f"{out}/map.bmp", framed(64, 54, island))
