#!/usr/bin/env python3
"""Draws the app's pictures for worlds: the picture a world without an icon is shown with
(assets/images/world_default.png) and the icon of the small test worlds
(tests/fixtures/packs/world_icon.jpeg, a baseline JPEG as the game writes its world icons).

Standard library only; the output is committed, run again only when a picture changes:
    python3 tools/make_world_pictures.py
"""
import heapq
import math
import os
import struct

import png_file

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")


def png(width, height, pixel):
    """RGB PNG bytes; pixel(x, y) -> (r, g, b)."""
    return png_file.png(width, height, pixel, alpha=False)


# A baseline JPEG encoder: YCbCr without subsampling, the usual quantisation tables, and Huffman
# tables made for the picture (a first pass counts the symbols, a second writes them).

LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
        14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA = ([17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4 + [24, 26, 56] + [99] * 5 + [47, 66]
          + [99] * 6 + [99] * 32)


def zigzag():
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        order += cells if s % 2 else cells[::-1]
    return [y * 8 + x for y, x in order]


ZIGZAG = zigzag()
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for u in range(8)] for x in range(8)]
SCALE = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]


def scaled(table, quality):
    s = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, int((t * s + 50) // 100))) for t in table]


def dct(block):
    rows = [[sum(block[y * 8 + x] * COS[x][u] for x in range(8)) for u in range(8)] for y in range(8)]
    return [0.25 * SCALE[u] * SCALE[v] * sum(rows[y][u] * COS[y][v] for y in range(8))
            for v in range(8) for u in range(8)]


def category(v):
    v = abs(v)
    n = 0
    while v:
        n += 1
        v >>= 1
    return n


def bits_of(v, n):
    return v if v >= 0 else v + (1 << n) - 1


def huffman(freq):
    """{symbol: count} -> (bits[1..16], symbols in code order), no code of all ones."""
    freq = dict(freq)
    freq[256] = 1  # reserves the code of all ones
    heap = [(f, i, [s]) for i, (s, f) in enumerate(sorted(freq.items()))]
    heapq.heapify(heap)
    length = {s: 0 for s in freq}
    if len(heap) == 1:
        length[heap[0][2][0]] = 1
    n = len(heap)
    while len(heap) > 1:
        fa, _, a = heapq.heappop(heap)
        fb, _, b = heapq.heappop(heap)
        for s in a + b:
            length[s] += 1
        n += 1
        heapq.heappush(heap, (fa + fb, n, a + b))
    bits = [0] * 40
    for s in length:
        bits[length[s]] += 1
    for i in range(39, 16, -1):  # no code longer than 16 bits
        while bits[i] > 0:
            j = i - 2
            while bits[j] == 0:
                j -= 1
            bits[i] -= 2
            bits[i - 1] += 1
            bits[j + 1] += 2
            bits[j] -= 1
    order = sorted(freq, key=lambda s: (length[s], s == 256, s))
    i = 16
    while bits[i] == 0:
        i -= 1
    bits[i] -= 1  # the reserved one, last of the longest
    order.remove(256)
    return bits[1:17], order


def codes(bits, symbols):
    table, code, k = {}, 0, 0
    for n in range(1, 17):
        for _ in range(bits[n - 1]):
            table[symbols[k]] = (code, n)
            code += 1
            k += 1
        code <<= 1
    return table


def jpeg(width, height, pixel, quality=90):
    quant = [scaled(LUMA, quality), scaled(CHROMA, quality)]
    planes = [[], [], []]
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    symbols = []  # (table, symbol, extra, extra bits): tables 0 DC luma, 1 AC luma, 2 DC chroma, 3 AC chroma
    last = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                block = [planes[c][min(by + y, height - 1) * width + min(bx + x, width - 1)]
                         for y in range(8) for x in range(8)]
                q = quant[0 if c == 0 else 1]
                coef = dct(block)
                z = [int(round(coef[ZIGZAG[k]] / q[ZIGZAG[k]])) for k in range(64)]
                dc, ac = (0, 1) if c == 0 else (2, 3)
                diff = z[0] - last[c]
                last[c] = z[0]
                n = category(diff)
                symbols.append((dc, n, bits_of(diff, n), n))
                run = 0
                for k in range(1, 64):
                    if z[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        symbols.append((ac, 0xF0, 0, 0))
                        run -= 16
                    n = category(z[k])
                    symbols.append((ac, (run << 4) | n, bits_of(z[k], n), n))
                    run = 0
                if run:
                    symbols.append((ac, 0x00, 0, 0))
    tables = []
    for t in range(4):
        freq = {}
        for table, s, _, _ in symbols:
            if table == t:
                freq[s] = freq.get(s, 0) + 1
        tables.append(huffman(freq))
    coders = [codes(*t) for t in tables]
    out = bytearray()
    acc, count = 0, 0

    def put(value, n):
        nonlocal acc, count
        acc = (acc << n) | value
        count += n
        while count >= 8:
            byte = (acc >> (count - 8)) & 0xFF
            out.append(byte)
            if byte == 0xFF:
                out.append(0)
            count -= 8
        acc &= (1 << count) - 1

    for table, s, extra, n in symbols:
        code, length = coders[table][s]
        put(code, length)
        if n:
            put(extra, n)
    if count:
        put((1 << (8 - count)) - 1, 8 - count)

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    head = b"\xff\xd8" + segment(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0")
    for i in range(2):
        head += segment(0xDB, bytes([i]) + bytes(quant[i][ZIGZAG[k]] for k in range(64)))
    head += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls_id, t in ((0x00, 0), (0x10, 1), (0x01, 2), (0x11, 3)):
        bits, syms = tables[t]
        head += segment(0xC4, bytes([cls_id]) + bytes(bits) + bytes(syms))
    head += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    return bytes(head + out + b"\xff\xd9")


def landscape(width, height, sky_top, sky_low, hills, grass, dirt, sun):
    """A world seen from afar: sky, a sun, hills, then a layer of grass over dirt, in blocks."""
    def pixel(x, y):
        fx, fy = x / width, y / height
        block = max(1, width // 40)
        bx, by = (x // block) * block / width, (y // block) * block / height
        if (fx - 0.78) ** 2 + ((fy - 0.22) * height / width) ** 2 < 0.0035:
            return sun
        ground = 0.68 + 0.05 * math.sin(bx * 9.0) + 0.03 * math.sin(bx * 23.0 + 1.3)
        hill = 0.52 + 0.10 * math.sin(bx * 4.2 + 0.6) + 0.04 * math.sin(bx * 13.0)
        if by > ground + 0.05:
            shade = 1.0 - 0.12 * (((x // block) + (y // block)) % 3 == 0)
            return tuple(int(c * shade) for c in dirt)
        if by > ground:
            return grass
        if by > hill:
            return hills
        t = fy / 0.6
        return tuple(int(a + (b - a) * min(1.0, t)) for a, b in zip(sky_top, sky_low))
    return pixel


def main():
    icon = landscape(320, 180, (70, 130, 220), (170, 210, 250), (70, 140, 90), (95, 180, 70), (135, 95, 60),
                     (255, 225, 110))
    with open(os.path.join(ROOT, "tests", "fixtures", "packs", "world_icon.jpeg"), "wb") as f:
        f.write(jpeg(320, 180, icon))
    plain = landscape(320, 180, (120, 132, 150), (185, 195, 210), (120, 135, 125), (140, 160, 130),
                      (130, 115, 100), (225, 225, 215))
    with open(os.path.join(ROOT, "assets", "images", "world_default.png"), "wb") as f:
        f.write(png(320, 180, plain))


if __name__ == "__main__":
    main()
