#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the pictures the program ships: the default alarm's picture (a Windows bitmap) and the
48-pixel icon (PNG). Pure Python, so the pictures can be remade anywhere:

    scripts/draw-pictures.py data
"""
import math
import struct
import sys
import zlib
from pathlib import Path


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            r0, g0, b0 = self.px[y][x]
            a = min(1.0, alpha)
            self.px[y][x] = tuple(int(round(c0 * (1 - a) + c * a)) for c0, c in zip((r0, g0, b0), colour))

    def shape(self, inside, colour, box):
        """Paints where inside(x, y) gives the signed distance (< 0 inside), anti-aliased by 1 px."""
        x0, y0, x1, y1 = (max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
                          min(self.w, int(box[2]) + 2), min(self.h, int(box[3]) + 2))
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = inside(x + 0.5, y + 0.5)
                self.blend(x, y, colour, 0.5 - d)

    def disc(self, cx, cy, r, colour):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, colour, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, width, colour):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2, colour,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def line(self, ax, ay, bx, by, width, colour):
        def dist(x, y):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            return math.hypot(x - ax - t * vx, y - ay - t * vy) - width / 2
        self.shape(dist, colour, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width))


def alarm_clock(c, cx, cy, r):
    """A red alarm clock with two bells, legs, a face and hands at ten past ten."""
    red, dark, face, hand = (205, 40, 40), (90, 20, 20), (255, 250, 235), (30, 30, 40)
    for side in (-1, 1):
        c.line(cx + side * r * 0.55, cy + r * 0.75, cx + side * r * 0.8, cy + r * 1.05, r * 0.12, dark)
        bx, by = cx + side * r * 0.72, cy - r * 0.82
        c.disc(bx, by, r * 0.34, red)
        c.ring(bx, by, r * 0.34, r * 0.06, dark)
    c.line(cx - r * 0.72, cy - r * 0.82, cx + r * 0.72, cy - r * 0.82, r * 0.08, dark)
    c.disc(cx, cy, r, red)
    c.disc(cx, cy, r * 0.8, face)
    c.ring(cx, cy, r * 0.8, r * 0.05, dark)
    for i in range(12):
        a = i * math.pi / 6
        inner = 0.62 if i % 3 == 0 else 0.68
        c.line(cx + math.sin(a) * r * inner, cy - math.cos(a) * r * inner,
               cx + math.sin(a) * r * 0.74, cy - math.cos(a) * r * 0.74, r * (0.06 if i % 3 == 0 else 0.035), hand)
    hour, minute = math.radians(10 * 30 + 5), math.radians(10 * 6)
    c.line(cx, cy, cx + math.sin(hour) * r * 0.42, cy - math.cos(hour) * r * 0.42, r * 0.09, hand)
    c.line(cx, cy, cx + math.sin(minute) * r * 0.62, cy - math.cos(minute) * r * 0.62, r * 0.06, hand)
    c.disc(cx, cy, r * 0.07, red)


def write_bmp(c, path):
    row = (c.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(c.h - 1, -1, -1):
        line = bytearray()
        for r, g, b in c.px[y]:
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    path.write_bytes(header + info + data)


def write_png(c, path, transparent=None):
    raw = bytearray()
    for y in range(c.h):
        raw.append(0)
        for p in c.px[y]:
            raw += bytes(p) + bytes((0 if p == transparent else 255,))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "data")
    (out / "icons").mkdir(parents=True, exist_ok=True)

    picture = Canvas(200, 150, (150, 200, 235))
    for y in range(110, 150):  # a green meadow to rest the eyes on
        for x in range(200):
            picture.px[y][x] = (110, 175, 90)
    picture.disc(170, 28, 16, (255, 220, 90))
    alarm_clock(picture, 100, 78, 46)
    write_bmp(picture, out / "Alarm.bmp")

    key = (1, 2, 3)
    icon = Canvas(48, 48, key)
    alarm_clock(icon, 24, 27, 15.5)
    write_png(icon, out / "icons" / "tovra-alarm.png", transparent=key)


if __name__ == "__main__":
    main()
