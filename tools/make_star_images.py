#!/usr/bin/env python3
"""Draws the rating row's two star pictures, an unlit grey star and a lit gold one, with a darker
rim and a soft highlight, on a transparent ground, and writes them as RGBA PNG files:
    python3 tools/make_star_images.py [OUTPUT_DIR]    (default: assets/images)

Only the standard library is used. Edges are smoothed by sampling each pixel 4x4 times.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4
OUTER = 0.48   # tip radius, as a share of the picture's size
INNER = 0.21   # radius of the notches between the tips
RIM = 0.045    # rim width, same unit

STARS = {
    # name: (fill, rim, highlight)
    "star_off.png": ((200, 204, 210), (134, 140, 150), (226, 229, 233)),
    "star_on.png": ((255, 193, 7), (214, 120, 0), (255, 228, 120)),
}


def star_polygon(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def inside(pts, x, y):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def edge_distance(pts, x, y):
    best = float("inf")
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def draw(fill, rim, highlight):
    c = SIZE / 2
    # Slightly lower than centre: a five-pointed star's weight sits below its middle.
    pts = star_polygon(c, c + SIZE * 0.03, SIZE * OUTER, SIZE * INNER)
    rim_w = SIZE * RIM
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if not inside(pts, x, y):
                        continue
                    cover += 1
                    if edge_distance(pts, x, y) < rim_w:
                        col = rim
                    else:
                        # Light from the upper left, fading towards the lower right.
                        t = max(0.0, min(1.0, 0.5 - ((x - c) + (y - c)) / SIZE))
                        col = tuple(f + (h - f) * t * 0.8 for f, h in zip(fill, highlight))
                    for k in range(3):
                        acc[k] += col[k]
            if cover:
                row += bytes(int(round(v / cover)) for v in acc)
                row.append(int(round(255 * cover / (SAMPLES * SAMPLES))))
            else:
                row += b"\x00\x00\x00\x00"
        rows.append(row)
    return rows


def png(rows, path):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "images")
    os.makedirs(out, exist_ok=True)
    for name, colours in STARS.items():
        png(draw(*colours), os.path.join(out, name))


if __name__ == "__main__":
    main()
