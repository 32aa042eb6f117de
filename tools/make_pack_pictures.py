#!/usr/bin/env python3
"""Draws the pictures of the shipped packs (icons and 16x16 textures) into assets/packs/.

Standard library only; the output is committed, run again only when a picture changes:
    python3 tools/make_pack_pictures.py
"""
import os

import png_file

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "packs")


def png(width, height, pixel):
    """RGBA PNG bytes; pixel(x, y) -> (r, g, b, a)."""
    return png_file.png(width, height, pixel, alpha=True)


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

def noise(x, y, seed=0):
    return ((x * 73 + y * 151 + seed * 31) * 2654435761 >> 7) % 9


def oak(x, y):
    """Oak planks: boards four texels high, a darker joint and grain."""
    base = (168, 120, 70)
    if y % 4 == 3 or x == (4 if (y // 4) % 2 else 11):
        return shade(base, 0.62)
    return shade(base, 0.9 + 0.03 * noise(x, y))


def lamp(x, y):
    if x < 8 and y < 8:  # the shade, lit from inside
        return shade((250, 232, 170), 0.94 + 0.015 * noise(x, y) - (0.12 if y in (0, 7) else 0))
    if y >= 10 and x >= 10:  # the oak foot
        return oak(x, y)
    return shade((200, 160, 70), 0.85 + 0.03 * noise(x, y))  # brass stem


BOOK_COLOURS = [(150, 40, 40), (40, 80, 150), (60, 120, 60), (190, 150, 60), (110, 60, 130), (150, 90, 50)]


def bookcase(x, y):
    if 8 <= y < 14 and x < 12:  # spines of the books
        if x % 2 == 1 and noise(x, 0) < 2:
            return shade((60, 40, 25), 1.0)
        c = BOOK_COLOURS[(x // 2 + (y // 7)) % len(BOOK_COLOURS)]
        return shade(c, 1.15 if y == 9 else 0.95)
    return oak(x, y)


def counter(x, y):
    if y < 2:  # smooth stone worktop
        return shade((190, 190, 192), 0.92 + 0.02 * noise(x, y))
    if x in (0, 7, 13) or y in (2, 15):
        return shade((120, 84, 50), 1.0)
    if y == 8 and x in (5, 9):  # handles
        return (60, 60, 66, 255)
    return shade((196, 150, 96), 0.93 + 0.02 * noise(x, y))


def creature(width, height, body, accent, spots, alpha=255, accent_alpha=255):
    """A creature's skin: its body colour with mottling, and accent patches where the model's boxes
    keep the eyes, claws or wings."""
    def px(x, y):
        for (x0, y0, x1, y1) in spots:
            if x0 <= x < x1 and y0 <= y < y1:
                c = shade(accent, 0.92 + 0.03 * noise(x, y, 1))
                return c[:3] + (accent_alpha,)
        c = shade(body, 0.82 + 0.05 * noise(x, y, 2))
        return c[:3] + (alpha,)
    return png(width, height, px)


def moth(x, y):
    wing = ((x - 32) ** 2 / 500 + (y - 30) ** 2 / 300 <= 1) and abs(x - 32) > 3
    body = abs(x - 32) <= 3 and 16 <= y <= 50
    return wing or body


def hammer(x, y):
    head = 12 <= y <= 26 and 14 <= x <= 50
    handle = 28 <= x <= 36 and 26 <= y <= 54
    return head or handle


def sofa_lamp(x, y):
    table = (12 <= x <= 52 and 34 <= y <= 38) or ((14 <= x <= 18 or 46 <= x <= 50) and 38 <= y <= 54)
    shade_part = 12 <= y <= 24 and abs(x - 32) <= 6 + (y - 12) // 2
    stem = abs(x - 32) <= 1 and 24 <= y <= 34
    return table or shade_part or stem


def star(x, y):
    dx, dy = abs(x - 32), abs(y - 32)
    return dx + dy <= 22 and (dx <= 5 or dy <= 5 or dx + dy <= 12)


def books_icon(x, y):
    return 14 <= y <= 50 and 12 <= x <= 52 and (x - 12) % 8 < 6


WOOD = (150, 105, 60)
DARK_WOOD = (95, 62, 35)
STONE = (125, 125, 128)
GOLD = (235, 190, 60)
BLUE = (70, 110, 190)
PURPLE = (120, 80, 160)
CAVE = (52, 46, 70)

PICTURES = {
    # brevoxpack.mcaddon: Brevox Add-ons, the furniture
    "brevoxpack.mcaddon/BrevoxFurnitureBP/pack_icon.png": icon(WOOD, (250, 232, 170), sofa_lamp),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/pack_icon.png": icon(DARK_WOOD, (250, 232, 170), sofa_lamp),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_oak.png": png(16, 16, oak),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_lamp.png": png(16, 16, lamp),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_bookcase.png": png(16, 16, bookcase),
    "brevoxpack.mcaddon/BrevoxFurnitureRP/textures/blocks/brevox_counter.png": png(16, 16, counter),
    # brevoxpack2.mcaddon: Deepcave Creatures
    "brevoxpack2.mcaddon/BrevoxMobsBP/pack_icon.png": icon(CAVE, (180, 240, 255), moth),
    "brevoxpack2.mcaddon/BrevoxMobsRP/pack_icon.png": icon((40, 36, 56), (180, 240, 255), moth),
    # The moth's wings are see-through in the alpha channel, which its material draws as glowing.
    "brevoxpack2.mcaddon/BrevoxMobsRP/textures/entity/brevox_glow_moth.png":
        creature(32, 32, (70, 60, 90), (170, 235, 255), [(0, 10, 26, 32)], accent_alpha=0),
    "brevoxpack2.mcaddon/BrevoxMobsRP/textures/entity/brevox_crystal_crab.png":
        creature(64, 32, (120, 80, 170), (225, 200, 255), [(28, 0, 40, 8), (0, 9, 24, 14)]),
    "brevoxpack2.mcaddon/BrevoxMobsRP/textures/entity/brevox_cave_owl.png":
        creature(64, 32, (105, 80, 55), (240, 200, 80), [(27, 5, 33, 7), (35, 5, 39, 7), (24, 14, 36, 18)]),
    "brevoxpack2.mcaddon/BrevoxMobsRP/textures/entity/brevox_tunnel_worm.png":
        creature(64, 32, (150, 95, 85), (70, 45, 45), [(6, 6, 14, 8), (28, 0, 54, 2), (0, 14, 24, 16)]),
    # brevoxpack3.mcpack: Prospector Tools
    "brevoxpack3.mcpack/pack_icon.png": icon(STONE, (220, 220, 228), hammer),
    # brevoxpack4.mcpack: the bonus texture pack
    "brevoxpack4.mcpack/pack_icon.png": icon(BLUE, GOLD, star),
    "brevoxpack4.mcpack/textures/blocks/stone.png": texture(STONE, (95, 95, 100), grid),
    "brevoxpack4.mcpack/textures/blocks/dirt.png": texture((120, 85, 55), (90, 60, 40), diag),
    "brevoxpack4.mcpack/textures/blocks/cobblestone.png": texture((110, 110, 112), (70, 70, 75), grid),
    # furn.mcpack: furniture-style textures for the game's own furniture blocks
    "furn.mcpack/pack_icon.png": icon(PURPLE, (250, 230, 140), books_icon),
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
