#!/usr/bin/env python3
"""Draws the nine skin pictures the app ships (assets/brevoxskin.png, brevoxskin2.png ... brevoxskin9.png).

Each is a 64x64 RGBA picture in the game's skin layout (head, body, arms and legs unfolded, with the
second layer above each), a character of our own. Only the standard library is used, and the output
is the same on every run, so the committed pictures can be regenerated and compared.

    python3 tools/make_skins.py [ASSETS_DIR]
"""
import os
import struct
import sys
import zlib

W = H = 64
CLEAR = (0, 0, 0, 0)


def hexc(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * W for _ in range(H)]

    def rect(self, x, y, w, h, colour):
        for j in range(y, y + h):
            for i in range(x, x + w):
                self.px[j][i] = colour

    def dot(self, x, y, colour):
        self.px[y][x] = colour

    def shade(self, seed):
        # A little deterministic grain, so that faces do not look flat.
        for y in range(H):
            for x in range(W):
                r, g, b, a = self.px[y][x]
                if a == 0:
                    continue
                n = ((x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)) & 0xFF
                d = (n % 13) - 6
                self.px[y][x] = (clamp(r + d), clamp(g + d), clamp(b + d), a)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        ihdr = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def clamp(v):
    return max(0, min(255, v))


# Faces of each box in the layout: (x, y) of the box's net, its width, height and depth.
# The net of a box w x h x d at (x, y): top and bottom in the first d rows, then right, front, left,
# back side by side.
def box(c, x, y, w, h, d, top, front, side=None, back=None, bottom=None):
    side = side or front
    back = back or front
    bottom = bottom or top
    c.rect(x + d, y, w, d, top)
    c.rect(x + d + w, y, w, d, bottom)
    c.rect(x, y + d, d, h, side)
    c.rect(x + d, y + d, w, h, front)
    c.rect(x + d + w, y + d, d, h, side)
    c.rect(x + d + w + d, y + d, w, h, back)


HEAD, HAT = (0, 0), (32, 0)
BODY, JACKET = (16, 16), (16, 32)
RARM, RSLEEVE = (40, 16), (40, 32)
LARM, LSLEEVE = (32, 48), (48, 48)
RLEG, RPANTS = (0, 16), (0, 32)
LLEG, LPANTS = (16, 48), (0, 48)


def limb(c, at, colour, end_colour, end_rows):
    """An arm or a leg (4x12x4) in one colour, its last rows (hands, shoes) in another."""
    x, y = at
    box(c, x, y, 4, 12, 4, colour, colour)
    if end_rows:
        c.rect(x, y + 4 + 12 - end_rows, 16, end_rows, end_colour)
        c.rect(x + 8, y, 4, 4, end_colour)  # the bottom face


def face(c, at, skin, eye, mouth, eye_white=(255, 255, 255, 255)):
    x, y = at[0] + 8, at[1] + 8  # the front face of the head
    for ex in (1, 5):
        c.dot(x + ex, y + 4, eye_white)
        c.dot(x + ex + 1, y + 4, eye)
    c.rect(x + 3, y + 6, 2, 1, mouth)


def character(look, seed):
    c = Canvas()
    skin = hexc(look["skin"])
    hair = hexc(look["hair"])
    shirt = hexc(look["shirt"])
    pants = hexc(look["pants"])
    shoes = hexc(look["shoes"])
    # Head: skin all round, hair on top, at the back and over the forehead.
    box(c, *HEAD, 8, 8, 8, hair, skin, skin, hair, skin)
    c.rect(0, 8, 32, look.get("fringe", 2), hair)
    c.rect(24, 8, 8, 8, hair)
    face(c, HEAD, skin, hexc(look["eyes"]), hexc(look.get("mouth", "7A3B2E")))
    # Body and limbs.
    box(c, *BODY, 8, 12, 4, shirt, shirt)
    c.rect(20, 30, 8, 1, hexc(look.get("belt", "3B2A1A")))
    sleeve = hexc(look.get("sleeve", look["shirt"]))
    for arm in (RARM, LARM):
        limb(c, arm, sleeve, skin, 3)
    for leg in (RLEG, LLEG):
        limb(c, leg, pants, shoes, 2)
    for extra in look.get("extras", []):
        extra(c)
    c.shade(seed)
    return c


# Second-layer and detail painters, one per feature.
def helmet(colour, visor=None):
    def paint(c):
        box(c, *HAT, 8, 8, 8, hexc(colour), CLEAR, hexc(colour), hexc(colour), CLEAR)
        c.rect(40, 8, 8, 2, hexc(colour))
        if visor:
            c.rect(40, 10, 8, 3, hexc(visor, 200))
    return paint


def beard(colour):
    def paint(c):
        c.rect(40, 13, 8, 3, hexc(colour))
        c.rect(41, 12, 6, 1, hexc(colour))
    return paint


def stripes(colour):
    def paint(c):
        for y in range(21, 32, 2):
            c.rect(16, y, 24, 1, hexc(colour))
    return paint


def eyepatch(c):
    c.rect(8, 11, 8, 1, hexc("101010"))
    c.rect(9, 12, 2, 1, hexc("101010"))


def mask(colour):
    def paint(c):
        c.rect(8, 13, 8, 3, hexc(colour))
        c.rect(0, 13, 8, 3, hexc(colour))
        c.rect(16, 13, 16, 3, hexc(colour))
    return paint


def badge(colour):
    def paint(c):
        c.rect(22, 22, 3, 3, hexc(colour))
    return paint


def overalls(colour):
    def paint(c):
        c.rect(20, 26, 8, 6, hexc(colour))
        c.rect(21, 20, 1, 6, hexc(colour))
        c.rect(26, 20, 1, 6, hexc(colour))
    return paint


def jacket(colour):
    def paint(c):
        box(c, *JACKET, 8, 12, 4, hexc(colour), CLEAR, hexc(colour), hexc(colour))
        c.rect(20, 36, 2, 12, hexc(colour))
        c.rect(26, 36, 2, 12, hexc(colour))
    return paint


SKINS = [
    # 1: Brevox, the explorer of the add-ons.
    dict(skin="E0A878", hair="5A3A1E", eyes="2F5FD0", shirt="3FA34D", pants="2E3F6E", shoes="3A2A1A",
         extras=[badge("F2D045")]),
    # 2: a knight in grey plate with a red plume.
    dict(skin="D89C70", hair="2B1B10", eyes="3A2A1A", shirt="9AA3AD", pants="7D858E", shoes="4A5058",
         sleeve="8A929B", extras=[helmet("B8C0C8", "20242A"), lambda c: c.rect(42, 0, 4, 2, hexc("C0302A"))]),
    # 3: a miner with a yellow hard hat and blue overalls.
    dict(skin="C98A5E", hair="1E1A18", eyes="3B2412", shirt="D8D0C0", pants="2F58A8", shoes="2A2A2A",
         extras=[helmet("F2C230"), overalls("2F58A8")]),
    # 4: a wizard in purple with a long white beard.
    dict(skin="F0C8A0", hair="E8E8E8", eyes="6A3FA0", shirt="5B2D8C", pants="4A2373", shoes="2D1646",
         fringe=1, extras=[beard("F4F4F4"), stripes("7B4DB0")]),
    # 5: a tin robot with glowing cyan eyes.
    dict(skin="A8B0B8", hair="70787F", eyes="3FF0F0", shirt="8A949D", pants="6B747C", shoes="40464C",
         mouth="30363C", extras=[badge("E04040"), lambda c: c.rect(11, 12, 2, 1, hexc("3FF0F0"))]),
    # 6: a pirate with a red bandana, an eye patch and a striped shirt.
    dict(skin="C68B5C", hair="B02020", eyes="2A1A0A", shirt="F0F0F0", pants="303848", shoes="1A1A1A",
         extras=[stripes("C02828"), eyepatch]),
    # 7: a swamp creature, green all over.
    dict(skin="5FA04A", hair="2F6A2A", eyes="E8D040", shirt="40703A", pants="4F5F2A", shoes="2A3A1A",
         mouth="1E3A18", fringe=1, extras=[jacket("6FB35A")]),
    # 8: a ninja in black, only the eyes showing.
    dict(skin="E2B08A", hair="141414", eyes="202020", shirt="1C1C1C", pants="161616", shoes="0E0E0E",
         belt="B02020", fringe=3, extras=[mask("141414")]),
    # 9: an astronaut in a white suit with an orange patch and a glass visor.
    dict(skin="F2D2B4", hair="C09060", eyes="2A6A3A", shirt="EDEDED", pants="DADADA", shoes="8A8A8A",
         sleeve="E4E4E4", extras=[helmet("F8F8F8", "4A8AD8"), badge("F07A20")]),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for k, look in enumerate(SKINS, start=1):
        name = "brevoxskin.png" if k == 1 else "brevoxskin%d.png" % k
        with open(os.path.join(out, name), "wb") as f:
            f.write(character(look, k).png())


if __name__ == "__main__":
    main()
