#!/usr/bin/env python3
"""Writes the radar window's built-in placeholder: an animated GIF, 160 x 120 pixels, 24 frames,
drawn like a small precipitation radar picture (a country outline on a dark map, rain cells that
drift east and change in strength, a time bar). Standard library only.

    python3 scripts/make-placeholder-gif.py src/views/ui/placeholder-radar.gif
"""
import math
import struct
import sys

W, H, FRAMES = 160, 120, 24

# Palette: index -> (r, g, b). 0 background, 1 outline, 2 grid, 3 time bar, 4 text,
# 5.. rain scale from light blue to dark red.
PALETTE = [
    (28, 36, 52),     # 0 map background
    (200, 200, 200),  # 1 border
    (48, 60, 80),     # 2 grid
    (12, 16, 24),     # 3 time bar
    (235, 235, 235),  # 4 time bar text / ticks
    (56, 0, 112),     # 5 rain scale ...
    (48, 0, 168),
    (0, 0, 252),
    (0, 108, 192),
    (0, 160, 0),
    (0, 188, 0),
    (52, 216, 0),
    (156, 220, 0),
    (224, 220, 0),
    (252, 176, 0),
    (252, 132, 0),
    (252, 88, 0),
    (252, 0, 0),
    (160, 0, 0),
]
RAIN_LEVELS = len(PALETTE) - 5

# A rough outline of a small inland country, in picture coordinates.
OUTLINE = [(14, 40), (30, 28), (52, 22), (70, 14), (92, 20), (104, 30), (122, 34), (138, 44),
           (150, 58), (140, 70), (124, 76), (110, 88), (90, 92), (70, 96), (50, 88), (30, 80),
           (18, 66), (10, 52)]

# Tiny 3x5 digits for the time bar.
DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    ":": ["000", "010", "000", "010", "000"],
}


def draw_line(px, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        if 0 <= x < W and 0 <= y < H:
            px[y * W + x] = colour


def draw_text(px, x, y, text, colour):
    for ch in text:
        glyph = DIGITS[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    px[(y + gy) * W + x + gx] = colour
        x += 4


def frame(n):
    px = [0] * (W * H)
    for x in range(0, W, 20):
        for y in range(0, H - 12):
            px[y * W + x] = 2
    for y in range(0, H - 12, 20):
        for x in range(W):
            px[y * W + x] = 2
    # Rain cells: Gaussian blobs whose centres drift east and whose strength pulses over the loop.
    cells = [(10, 48, 16, 9, 0.0), (24, 58, 8, 6, 0.8), (52, 72, 12, 8, 1.7), (82, 38, 20, 11, 3.1),
             (96, 46, 9, 6, 2.2), (-12, 62, 14, 9, 4.4), (120, 80, 10, 7, 5.0)]
    t = n / FRAMES
    field = [0.0] * (W * (H - 12))
    for cx, cy, rx, ry, phase in cells:
        cx = cx + 48 * t
        cy = cy + 4 * math.sin(2 * math.pi * t + phase)
        strength = 0.7 + 0.3 * math.sin(2 * math.pi * t + phase)
        for y in range(max(0, int(cy - 3 * ry)), min(H - 12, int(cy + 3 * ry) + 1)):
            for x in range(max(0, int(cx - 3 * rx)), min(W, int(cx + 3 * rx) + 1)):
                d2 = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                field[y * W + x] += strength * math.exp(-d2)
    for i, v in enumerate(field):
        if v > 0.12:
            level = min(RAIN_LEVELS - 1, int((v - 0.12) * RAIN_LEVELS * 0.95))
            px[i] = 5 + level
    pts = OUTLINE + [OUTLINE[0]]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        draw_line(px, x0, y0, x1, y1, 1)
    for y in range(H - 12, H):
        for x in range(W):
            px[y * W + x] = 3
    minutes = 10 * 60 + n * 5  # 10:00 .. 11:55, five-minute steps
    draw_text(px, 4, H - 9, "%d:%02d" % (minutes // 60, minutes % 60), 4)
    # Progress ticks: one per frame, the current one brighter and taller.
    for i in range(FRAMES):
        x = 40 + i * 5
        top = H - 10 if i == n else H - 6
        for y in range(top, H - 2):
            px[y * W + x] = 4 if i <= n else 2
    return px


def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    code_size = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear, code_size)
    current = (indices[0],)
    for value in indices[1:]:
        candidate = current + (value,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], code_size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear, code_size)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        current = (value,)
    emit(table[current], code_size)
    emit(end, code_size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "placeholder-radar.gif"
    palette = PALETTE + [(0, 0, 0)] * (32 - len(PALETTE))  # 2^5 entries
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", W, H, 0x80 | (4 << 4) | 4, 0, 0)  # global table of 32 colours
    for r, g, b in palette:
        gif += bytes((r, g, b))
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for n in range(FRAMES):
        gif += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, 25, 0, 0)  # 0.25 s, keep
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        gif += bytes((5,)) + sub_blocks(lzw(frame(n), 5))
    gif += b"\x3B"
    with open(target, "wb") as f:
        f.write(gif)
    print("%s: %d bytes, %d frames" % (target, len(gif), FRAMES))


if __name__ == "__main__":
    main()
