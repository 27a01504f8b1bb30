#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the bitmap fuzz seeds: tiny Windows bitmaps of each depth, header and compression the
loader knows, so that fuzzing starts from every decoding path. Run from this folder."""
import struct

W, H = 5, 3


def palette(n, quad=True):
    out = b""
    for i in range(n):
        v = (i * 255 // max(n - 1, 1)) & 0xFF
        out += bytes([v, 255 - v, (v * 7) & 0xFF]) + (b"\0" if quad else b"")
    return out


def rows(bits, width=W, height=H):
    stride = (width * bits + 31) // 32 * 4
    data = b""
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            v = (x + y) % (1 << min(bits, 8))
            if bits == 1:
                row[x // 8] |= (v & 1) << (7 - x % 8)
            elif bits == 4:
                row[x // 2] |= (v & 15) << (4 if x % 2 == 0 else 0)
            elif bits == 8:
                row[x] = v
            elif bits == 16:
                row[x * 2:x * 2 + 2] = struct.pack("<H", (x * 0x421 + y * 0x1F) & 0x7FFF)
            elif bits == 24:
                row[x * 3:x * 3 + 3] = bytes([x * 40, y * 80, 200])
            elif bits == 32:
                row[x * 4:x * 4 + 4] = bytes([x * 40, y * 80, 200, 255])
        data += bytes(row)
    return data


def bitmap(name, info, pal, pixels):
    offset = 14 + len(info) + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    with open(f"seeds/bitmap/{name}.bmp", "wb") as f:
        f.write(header + info + pal + pixels)


def info40(bits, compression=0, height=H, size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, W, height, 1, bits, compression, size, 2835, 2835, colours, 0)


for bits in (1, 4, 8):
    bitmap(f"pal{bits}", info40(bits), palette(1 << bits), rows(bits))
bitmap("rgb16", info40(16), b"", rows(16))
bitmap("rgb24", info40(24), b"", rows(24))
bitmap("rgb24-top-down", info40(24, height=-H), b"", rows(24))
bitmap("rgb32", info40(32), b"", rows(32))
# BI_BITFIELDS, 5-6-5, with the masks after the header.
bitmap("bitfields16", info40(16, 3), struct.pack("<III", 0xF800, 0x07E0, 0x001F), rows(16))
# A V5 header (124 bytes) with its masks and colour space.
v5 = struct.pack("<IiiHHIIiiII", 124, W, H, 1, 32, 3, 0, 2835, 2835, 0, 0)
v5 += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000) + b"sRGB" + bytes(124 - 56 - 4)
bitmap("v5-rgba32", v5, b"", rows(32))
# An OS/2 core header (12 bytes), three-byte palette entries.
core = struct.pack("<IHHHH", 12, W, H, 1, 8)
bitmap("core8", core, palette(256, quad=False), rows(8))
# Run-length encoded: runs, an absolute stretch, a delta, end of line and end of bitmap.
rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 5, 7, 0, 0, 0, 2, 1, 0, 2, 9, 0, 1])
bitmap("rle8", info40(8, 1, size=len(rle8)), palette(256), rle8)
rle4 = bytes([5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 4, 0x67, 0, 1])
bitmap("rle4", info40(4, 2, size=len(rle4)), palette(16), rle4)
