#!/usr/bin/env python3
"""Draws the two pictures of the demo's help topics (demo/help/imagini):
a banner with a radiator and a sketch of the main window with its ribbon.
Plain rectangles and circles written as PNG with zlib, so that the output
is the same on every machine."""
import struct, zlib, os, sys

def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)

def banner(x, y):
    # a blue band, a radiator of seven ribs and a red flame
    if 20 <= x < 104 and 18 <= y < 82:
        rib = (x - 20) % 12
        if rib < 9 or y < 26 or y >= 74:
            return (0xD8, 0xDE, 0xE8) if rib not in (0, 8) else (0x9A, 0xA6, 0xB8)
    cx, cy = 140, 52
    if (x - cx) ** 2 + (y - cy) ** 2 < 18 ** 2 or (abs(x - cx) < 28 - (cy - y) and cy - 36 < y < cy):
        if (x - cx) ** 2 + (y - cy - 4) ** 2 < 8 ** 2:
            return (0xFF, 0xC8, 0x3A)
        return (0xE0, 0x3A, 0x1E)
    if y >= 92:
        return (0xE0, 0x3A, 0x1E)
    return (0x1F, 0x4E, 0x8C)

def window(x, y):
    # title bar, tab row, ribbon with groups of buttons, MDI area, info pane, status bar
    if y < 14:
        return (0x2B, 0x57, 0x9A)
    if y < 30:
        tab = x // 60
        return (0xFF, 0xFF, 0xFF) if tab == 1 and 4 < x % 60 < 56 else (0xDC, 0xE6, 0xF4)
    if y < 96:
        gx = (x - 6) % 110
        if 6 < x < 600 and gx < 100 and 36 < y < 88:
            bx = gx % 34
            if bx < 26 and 40 < y < 66:
                return [(0x3A, 0x7B, 0xD5), (0x4C, 0xAF, 0x50), (0xE6, 0x8A, 0x00)][(gx // 34) % 3]
            return (0xF4, 0xF7, 0xFB)
        return (0xE8, 0xEE, 0xF7)
    if y >= 228:
        return (0xD0, 0xD8, 0xE4)
    if x >= 480:
        return (0xFF, 0xFF, 0xFF) if 100 < y < 220 and 488 < x < 632 else (0xEE, 0xF2, 0xF8)
    return (0x8E, 0x9B, 0xAE)

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'demo', 'help', 'imagini')
png(os.path.join(out, 'kalvor.png'), 200, 100, banner)
png(os.path.join(out, 'panglica.png'), 640, 240, window)
