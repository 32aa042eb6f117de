#!/usr/bin/env python3
"""Draws the pictures of the shipped packs (icons and 16x16 textures) into assets/packs/.

Standard library only; the output is committed, run again only when a picture changes:
    python3 tools/make_pack_pictures.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "packs")


def png(width, height, pixel):
    """RGBA PNG bytes; pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3]) + (255,)


def icon(base, accent, motif):
    """64x64 pack icon: a framed tile with a motif in the accent colour."""
    def px(x, y):
        if x < 3 or y < 3 or x > 60 or y > 60:
            return shade(base, 0.55)
        if motif(x, y):
            return accent + (255,)
        return shade(base, 1.0 if (x // 8 + y // 8) % 2 else 0.9)
    return png(64, 64, px)


def texture(base, accent, motif):
    def px(x, y):
        if motif(x, y):
            return accent + (255,)
        return shade(base, 0.85 + 0.15 * (((x * 7 + y * 13) % 5) / 4))
    return png(16, 16, px)


# Motifs (on the 64x64 icon unless said).
def chair(x, y):
    return (18 <= x <= 24 and 12 <= y <= 52) or (18 <= x <= 46 and 32 <= y <= 37) or (40 <= x <= 46 and 32 <= y <= 52)


def frog(x, y):
    body = (x - 32) ** 2 / 400 + (y - 38) ** 2 / 196 <= 1
    eye = (x - 22) ** 2 + (y - 22) ** 2 <= 30 or (x - 42) ** 2 + (y - 22) ** 2 <= 30
    return body or eye


def pickaxe(x, y):
    head = 12 <= y <= 18 and 12 <= x <= 52 and abs(x - 32) <= 22 - (y - 12)
    handle = abs((x - 32) - (y - 18) * 0.0) <= 3 and 18 <= y <= 54
    return head or handle


def star(x, y):
    dx, dy = abs(x - 32), abs(y - 32)
    return dx + dy <= 22 and (dx <= 5 or dy <= 5 or dx + dy <= 12)


def lamp(x, y):
    shade_part = 14 <= y <= 28 and abs(x - 32) <= 6 + (y - 14) // 2
    stem = abs(x - 32) <= 2 and 28 <= y <= 48
    foot = 48 <= y <= 52 and abs(x - 32) <= 12
    return shade_part or stem or foot


def planks(x, y):
    return y % 4 == 3 or (x == (5 if (y // 4) % 2 else 11))


def table_top(x, y):
    return x in (0, 15) or y in (0, 15) or (y == 7)


def grid(x, y):
    return x % 5 == 0 or y % 5 == 0


def diag(x, y):
    return abs(x - (15 - y)) <= 1


def blade(x, y):
    return abs(x - y) <= 1 and 2 <= x <= 13


def handle_tool(x, y):
    return abs(x - (15 - y)) <= 0 and x <= 8 or (y <= 5 and 6 <= x <= 14 and abs(x - 10) <= 5 - y // 2)


def books(x, y):
    return (y in (0, 7, 8, 15)) or (x % 3 == 0 and y not in (0, 7, 8, 15))


WOOD = (150, 105, 60)
DARK_WOOD = (95, 62, 35)
GREEN = (80, 150, 70)
STONE = (125, 125, 128)
GOLD = (235, 190, 60)
BLUE = (70, 110, 190)
PURPLE = (120, 80, 160)

PICTURES = {
    # brevoxpack.mcaddon: furniture
    "brevoxpack.mcaddon/BrevoxFurnitureBP/pack_icon.png": icon(WOOD, (60, 40, 20), chair),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/pack_icon.png": icon(DARK_WOOD, (230, 200, 150), chair),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_oak_table.png": texture(WOOD, DARK_WOOD, table_top),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_oak_chair.png": texture(WOOD, DARK_WOOD, planks),
    # brevoxpack2.mcaddon: mobs
    "brevoxpack2.mcaddon/BrevoxMobsBP/pack_icon.png": icon(GREEN, (30, 60, 30), frog),
    "brevoxpack2.mcaddon/BrevoxMobsRP/pack_icon.png": icon((60, 120, 60), (220, 240, 120), frog),
    "brevoxpack2.mcaddon/BrevoxMobsRP/textures/entity/brevox_frog.png":
        png(64, 32, lambda x, y: ((60, 150, 60, 255) if (x + y) % 6 else (40, 100, 40, 255))),
    # brevoxpack3.mcpack: tools texture pack
    "brevoxpack3.mcpack/pack_icon.png": icon(STONE, (90, 220, 230), pickaxe),
    "brevoxpack3.mcpack/textures/items/wood_pickaxe.png": texture(WOOD, (90, 220, 230), handle_tool),
    "brevoxpack3.mcpack/textures/items/stone_sword.png": texture(STONE, (90, 220, 230), blade),
    "brevoxpack3.mcpack/textures/items/iron_axe.png": texture((200, 200, 205), (60, 60, 70), diag),
    # brevoxpack4.mcpack: bonus blocks texture pack
    "brevoxpack4.mcpack/pack_icon.png": icon(BLUE, GOLD, star),
    "brevoxpack4.mcpack/textures/blocks/stone.png": texture(STONE, (95, 95, 100), grid),
    "brevoxpack4.mcpack/textures/blocks/dirt.png": texture((120, 85, 55), (90, 60, 40), diag),
    "brevoxpack4.mcpack/textures/blocks/cobblestone.png": texture((110, 110, 112), (70, 70, 75), grid),
    # furn.mcpack: furniture-style textures for the game's own furniture blocks
    "furn.mcpack/pack_icon.png": icon(PURPLE, (250, 230, 140), lamp),
    "furn.mcpack/textures/blocks/bookshelf.png": texture((170, 70, 60), (60, 40, 25), books),
    "furn.mcpack/textures/blocks/crafting_table_top.png": texture(WOOD, DARK_WOOD, grid),
}


def main():
    for rel, data in sorted(PICTURES.items()):
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
