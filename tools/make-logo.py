#!/usr/bin/env python3
"""Draws the QUELVO logo (resources/logo.png) with the standard library only.

A green tile holding a white sheet with table rows, and beside it three catalog rows.
Drawn at twice the header's 104 x 54 box so it stays sharp on high-density screens.
"""
import math
import struct
import zlib
from pathlib import Path

W, H = 208, 108
SS = 4  # samples per axis for the edge smoothing

GREEN = (0x52, 0x9F, 0x35)
GREY = (0x8C, 0x8F, 0x8B)
LIGHT = (0xE3, 0xF1, 0xDC)
WHITE = (0xFF, 0xFF, 0xFF)


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def segment(x0, y0, x1, y1, half):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


# Painted in order; later shapes cover earlier ones.
SHAPES = [
    (rounded_rect(2, 4, 102, 104, 20), GREEN),
    (rounded_rect(20, 22, 84, 86, 6), WHITE),
    (rounded_rect(26, 30, 78, 40, 2), LIGHT),
    (rounded_rect(26, 46, 78, 52, 2), GREEN),
    (rounded_rect(26, 58, 78, 64, 2), GREEN),
    (rounded_rect(26, 70, 60, 76, 2), GREEN),
    (ring(70, 70, 9, 14), GREY),
    (segment(80, 80, 90, 90, 4), GREY),
    (rounded_rect(116, 24, 206, 38, 7), GREEN),
    (rounded_rect(116, 47, 190, 61, 7), GREY),
    (rounded_rect(116, 70, 170, 84, 7), LIGHT),
]


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SS):
        for sx in range(SS):
            x = px + (sx + 0.5) / SS
            y = py + (sy + 0.5) / SS
            colour = None
            for inside, c in SHAPES:
                if inside(x, y):
                    colour = c
            if colour is not None:
                acc[0] += colour[0]
                acc[1] += colour[1]
                acc[2] += colour[2]
                acc[3] += 1
    n = acc[3]
    if n == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / (SS * SS)))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    rows = [[pixel(x, y) for x in range(W)] for y in range(H)]
    out = Path(__file__).resolve().parent.parent / "resources" / "logo.png"
    out.write_bytes(png(W, H, rows))
    print(out)


if __name__ == "__main__":
    main()
