#!/usr/bin/env python3
"""Draws the catalogue's own pictures (splash logos, add-on previews and slot pictures, backgrounds,
the tall gallery picture) as blocky pixel art and writes them as PNG files under assets/images/.

Only the standard library is used, so the pictures can be redrawn anywhere:
    python3 tools/make_catalogue_images.py [OUTPUT_DIR]
"""
import os
import random
import struct
import sys
import zlib


def hexc(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


class Canvas:
    def __init__(self, w, h, color):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(hexc(color)) * w) for _ in range(h)]

    def rect(self, x, y, w, h, color):
        c = bytes(hexc(color) if isinstance(color, str) else color)
        x0, y0, x1, y1 = max(0, x), max(0, y), min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        span = c * (x1 - x0)
        for yy in range(y0, y1):
            self.rows[yy][x0 * 3:x1 * 3] = span

    def sprite(self, rows, palette, x, y, scale):
        for j, line in enumerate(rows):
            for i, ch in enumerate(line):
                if ch != '.':
                    self.rect(x + i * scale, y + j * scale, scale, scale, palette[ch])

    def block(self, x, y, size, base, rng, texel=None, spots=()):
        """A textured cube face: base colour varied per texel, a darker rim, optional ore spots."""
        texel = texel or max(2, size // 8)
        r, g, b = hexc(base)
        n = size // texel
        for j in range(n):
            for i in range(n):
                k = rng.choice((-18, -9, 0, 0, 9, 14))
                self.rect(x + i * texel, y + j * texel, texel, texel,
                          (clamp(r + k), clamp(g + k), clamp(b + k)))
        for (i, j, col) in spots:
            self.rect(x + i * texel, y + j * texel, texel, texel, col)
        rim = (clamp(r - 45), clamp(g - 45), clamp(b - 45))
        self.rect(x, y, size, texel // 2 or 1, rim)
        self.rect(x, y + size - (texel // 2 or 1), size, texel // 2 or 1, rim)
        self.rect(x, y, texel // 2 or 1, size, rim)
        self.rect(x + size - (texel // 2 or 1), y, texel // 2 or 1, size, rim)

    def png(self, path):
        raw = b''.join(b'\x00' + bytes(r) for r in self.rows)

        def chunk(tag, data):
            body = tag + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
        with open(path, 'wb') as f:
            f.write(data)
        return len(data)


def clamp(v):
    return max(0, min(255, v))


# 16x16 sprites; '.' is transparent.
LAMP = ["......YYYY......", ".....YYYYYY.....", "....YYYYYYYY....", "...YYYYYYYYYY...",
        "...YYYYYYYYYY...", "......BBBB......", ".......BB.......", ".......BB.......",
        ".......BB.......", ".......BB.......", ".......BB.......", ".......BB.......",
        ".......BB.......", ".....BBBBBB.....", "....BBBBBBBB....", "................"]
MOTH = ["................", "..WW........WW..", ".WYYW......WYYW.", ".WYYYW....WYYYW.",
        ".WYYYYWKKWYYYYW.", "..WYYYWKKWYYYW..", "...WYYWKKWYYW...", "....WWWKKWWW....",
        "...WYYWKKWYYW...", "..WYYYWKKWYYYW..", "..WYYW.KK.WYYW..", "...WW..KK..WW...",
        ".......KK.......", "......K..K......", "................", "................"]
CRAB = ["................", "................", ".CC..........CC.", "CCCC........CCCC",
        "CC.C........C.CC", ".CCC..K..K..CCC.", "...C..K..K..C...", "...CCCCCCCCCC...",
        "..CCPPPPPPPPCC..", ".CCPPPPPPPPPPCC.", ".CPPPPPPPPPPPPC.", ".CCCCCCCCCCCCCC.",
        ".C.C.C....C.C.C.", "C..C..C..C..C..C", "................", "................"]
HAMMER = ["................", ".SSSSSSSSSSSS...", ".SsssssssssssS..", ".SsssssssssssS..",
          ".SSSSSSSSSSSS...", "......BB........", "......BB........", "......BB........",
          "......BB........", "......BB........", "......BB........", "......BB........",
          "......BB........", "......BB........", "......BB........", "................"]
PICK = ["................", "...DDDDDDDDD....", "..DD...WW...DD..", ".DD....WW....DD.",
        ".D.....WW.....D.", "D......WW......D", ".......WW.......", ".......WW.......",
        ".......WW.......", ".......WW.......", ".......WW.......", ".......WW.......",
        ".......WW.......", ".......WW.......", ".......WW.......", "................"]
STAR = [".......YY.......", "......YYYY......", "......YYYY......", ".....YYYYYY.....",
        "YYYYYYYYYYYYYYYY", ".YYYYYYYYYYYYYY.", "..YYYYYYYYYYYY..", "...YYYYYYYYYY...",
        "....YYYYYYYY....", "...YYYYYYYYYY...", "...YYYYYYYYYY...", "..YYYYY..YYYYY..",
        "..YYYY....YYYY..", ".YYY........YYY.", ".YY..........YY.", "................"]
# The Brevox Add-ons furniture, side on.
TABLE = ["................", "................", "................", "................",
         "................", "OOOOOOOOOOOOOOOO", "oooooooooooooooo", "OOOOOOOOOOOOOOOO",
         ".OO..........OO.", ".OO..........OO.", ".OO..........OO.", ".OO..........OO.",
         ".OO..........OO.", ".OO..........OO.", ".OO..........OO.", "................"]
CHAIR = ["..OO............", "..OO............", "..OO............", "..OO............",
         "..OO............", "..OO............", "..OOOOOOOOOOOO..", "..oooooooooooo..",
         "..OO........OO..", "..OO........OO..", "..OO........OO..", "..OO........OO..",
         "..OO........OO..", "..OO........OO..", "................", "................"]
BOOKCASE = ["OOOOOOOOOOOOOOOO", "ORGGUYRR.GUUYRRO", "ORGGUYRR.GUUYRRO", "ORGGUYRRGGUUYRRO",
            "ORGGUYRRGGUUYRRO", "ORGGUYRRGGUUYRRO", "OOOOOOOOOOOOOOOO", "OUUY.RRGGYUU.RGO",
            "OUUYRRRGGYUUGRGO", "OUUYRRRGGYUUGRGO", "OUUYRRRGGYUUGRGO", "OUUYRRRGGYUUGRGO",
            "OOOOOOOOOOOOOOOO", "OooooooooooooooO", "OooooooooooooooO", "OOOOOOOOOOOOOOOO"]
# Deepcave Creatures: the owl and the worm (the moth and the crab are above).
OWL = ["................", "...VV......VV...", "...VVVVVVVVVV...", "..VVEEVVVVEEVV..",
       "..VVEKVVVVKEVV..", "..VVVVVYYVVVVV..", "..VVVVVYYVVVVV..", "..VVwwwwwwwwVV..",
       "..VVwwwwwwwwVV..", "..VVwwwwwwwwVV..", "...VwwwwwwwwV...", "...VVwwwwwwVV...",
       "....VVVVVVVV....", ".....YY..YY.....", "....YYY..YYY....", "................"]
WORM = ["................", "................", "................", "................",
        "................", "................", ".........MMMMM..", "..MMMM..MmmmmmM.",
        ".MmmmmMMmmmmKmmM", "MmmmmmmmmmmmmmmM", "MmmmmmmmmmmmmmmM", ".MmmmmMMmmmmmmM.",
        "..MMMM..MMMMMM..", "................", "................", "................"]
# Prospector Tools: the excavator and the lumber axe (the hammer is above).
SHOVEL = ["......SSSS......", ".....SssssS.....", ".....SssssS.....", ".....SssssS.....",
          ".....SssssS.....", "......SssS......", ".......BB.......", ".......BB.......",
          ".......BB.......", ".......BB.......", ".......BB.......", ".......BB.......",
          ".......BB.......", "......BBBB......", "......B..B......", "......BBBB......"]
AXE = ["................", ".SSS...BB...SSS.", "SsssS..BB..SsssS", "SssssSSBBSSssssS",
       "SssssSSBBSSssssS", "SsssS..BB..SsssS", ".SSS...BB...SSS.", ".......BB.......",
       ".......BB.......", ".......BB.......", ".......BB.......", ".......BB.......",
       ".......BB.......", ".......BB.......", ".......BB.......", "................"]
COMPASS = ["................", ".....SSSSSS.....", "...SSssssssSS...", "..SsWWWWWWWWsS..",
           "..SWWWWWWWDDWS..", ".SsWWWWWWDDWWsS.", ".SWWWWWWDDWWWWS.", ".SWWWWWDDWWWWWS.",
           ".SWWWWWRRWWWWWS.", ".SWWWWRRWWWWWWS.", ".SsWWRRWWWWWWsS.", "..SWWWWWWWWWWS..",
           "..SsWWWWWWWWsS..", "...SSssssssSS...", ".....SSSSSS.....", "................"]
PAL = {'O': '#A0713F', 'o': '#C9955C', 'G': '#4E9A4E', 'U': '#3F6FB5', 'V': '#6B5038', 'w': '#D9C09A',
       'E': '#F0C850', 'M': '#8C5A50', 'm': '#C87864',
       'R': '#B8433A', 'r': '#E06A55', 'B': '#6B4A2B', 'Y': '#FFD54A', 'W': '#EDE6D6', 'K': '#3A2E2A',
       'C': '#D9534F', 'P': '#F29B7E', 'S': '#8E99A3', 's': '#C5CED6', 'D': '#5EE0E6'}


def sky(c, top, bottom, ground_y):
    band = 16
    t0, t1 = hexc(top), hexc(bottom)
    for y in range(0, ground_y, band):
        f = y / max(1, ground_y)
        c.rect(0, y, c.w, band, tuple(int(a + (b - a) * f) for a, b in zip(t0, t1)))


def ground(c, y, size, rng, top='#5FA83A', under='#8A5A36'):
    for x in range(0, c.w, size):
        c.block(x, y, size, top, rng)
        for yy in range(y + size, c.h, size):
            c.block(x, yy, size, under, rng)


def preview(path, sprite, seed, skytop, skybot, left=None, right=None, top='#5FA83A', under='#8A5A36'):
    rng = random.Random(seed)
    c = Canvas(640, 480, skybot)
    sky(c, skytop, skybot, 352)
    ground(c, 352, 64, rng, top, under)
    c.sprite(sprite, PAL, 320 - 96, 352 - 192, 12)
    if left:
        c.sprite(left, PAL, 40, 352 - 96, 6)
    if right:
        c.sprite(right, PAL, 640 - 136, 352 - 96, 6)
    return c.png(path)


def bonus_slot(path, seed):
    """The bonus texture pack: its stone, dirt and cobblestone, with a star."""
    rng = random.Random(seed)
    c = Canvas(256, 256, '#1B2A3A')
    c.block(8, 8, 116, '#7D7D80', rng, texel=12, spots=[(i, i, (95, 95, 100)) for i in range(0, 9, 3)])
    c.block(132, 8, 116, '#78553A', rng, texel=12)
    c.block(8, 132, 116, '#6E6E70', rng, texel=12, spots=[(2, 5, (70, 70, 75)), (6, 2, (70, 70, 75))])
    c.sprite(STAR, PAL, 136, 136, 7)
    return c.png(path)


def slot(path, sprite, tile, seed):
    rng = random.Random(seed)
    c = Canvas(256, 256, '#1B2A3A')
    c.block(8, 8, 240, tile, rng, texel=24)
    c.sprite(sprite, PAL, 32, 32, 12)
    return c.png(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'assets', 'images')
    os.makedirs(out, exist_ok=True)
    sizes = {}

    def put(name, fn, *args):
        sizes[name] = fn(os.path.join(out, name), *args)

    # Splash 1: a big "B" of grass blocks on the night sky.
    rng = random.Random(1)
    c = Canvas(600, 600, '#1B2A3A')
    letter = ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."]
    for j, line in enumerate(letter):
        for i, ch in enumerate(line):
            if ch == 'X':
                c.block(120 + i * 72, 48 + j * 72, 72, '#5FA83A' if j in (0, 3) else '#8A5A36', rng)
    sizes['splash_logo.png'] = c.png(os.path.join(out, 'splash_logo.png'))

    # Splash 2: a three by three wall of different blocks.
    rng = random.Random(2)
    c = Canvas(600, 600, '#243B2A')
    kinds = [('#5FA83A', ()), ('#8A5A36', ()), ('#7D7D7D', [(2, 2, (94, 224, 230)), (5, 4, (94, 224, 230))]),
             ('#A0713F', ()), ('#7D7D7D', [(1, 5, (255, 213, 74)), (6, 2, (255, 213, 74))]), ('#D9C27A', ()),
             ('#7D7D7D', [(3, 3, (217, 83, 79)), (5, 6, (217, 83, 79))]), ('#3C6E2E', ()), ('#5A5A66', ())]
    for k, (base, spots) in enumerate(kinds):
        c.block(30 + (k % 3) * 184, 30 + (k // 3) * 184, 176, base, rng, texel=22, spots=spots)
    sizes['splash_blocks.png'] = c.png(os.path.join(out, 'splash_blocks.png'))

    # What each pack holds: the furniture, the four creatures in a cave, the four tools.
    put('mod1_preview1.png', preview, TABLE, 11, '#7EC8F0', '#CDEBFA', CHAIR, LAMP)
    put('mod1_preview2.png', preview, BOOKCASE, 12, '#F0B37E', '#FAE3CD', LAMP, CHAIR)
    put('mod2_preview1.png', preview, MOTH, 21, '#1E2433', '#39445E', CRAB, OWL, '#5A5A66', '#3A3A44')
    put('mod2_preview2.png', preview, WORM, 22, '#2B2240', '#4F3F70', OWL, CRAB, '#5A5A66', '#3A3A44')
    put('mod3_preview1.png', preview, HAMMER, 31, '#6FA8DC', '#B9D7F0', SHOVEL, AXE)
    put('mod3_preview2.png', preview, COMPASS, 32, '#8FB8A0', '#D0E6D8', AXE, HAMMER)
    put('mod1_slot.png', slot, CHAIR, '#F2D7A0', 41)
    put('mod2_slot.png', slot, MOTH, '#4F3F70', 42)
    put('mod3_slot.png', slot, HAMMER, '#8E99A3', 43)
    put('mod4_slot.png', bonus_slot, 44)

    # Backgrounds: day hills, a cave wall with ores, a starry night.
    rng = random.Random(51)
    c = Canvas(540, 960, '#CDEBFA')
    sky(c, '#7EC8F0', '#CDEBFA', 700)
    for x in range(0, 540, 60):
        h = 700 - 60 * rng.choice((0, 1, 1, 2))
        for y in range(h, 960, 60):
            c.block(x, y, 60, '#5FA83A' if y == h else '#8A5A36', rng)
    sizes['back1.png'] = c.png(os.path.join(out, 'back1.png'))

    rng = random.Random(52)
    c = Canvas(540, 960, '#5A5A5A')
    ores = [(94, 224, 230), (255, 213, 74), (217, 83, 79)]
    for y in range(0, 960, 60):
        for x in range(0, 540, 60):
            spots = [(rng.randrange(8), rng.randrange(8), rng.choice(ores))] if rng.random() < 0.2 else ()
            c.block(x, y, 60, '#6E6E6E', rng, spots=spots)
    sizes['back2.png'] = c.png(os.path.join(out, 'back2.png'))

    rng = random.Random(53)
    c = Canvas(540, 960, '#0E1424')
    sky(c, '#070B16', '#1E2A48', 780)
    for _ in range(60):
        c.rect(rng.randrange(0, 540, 6), rng.randrange(0, 740, 6), 6, 6, '#FFF6D5')
    c.rect(380, 90, 96, 96, '#F4F1E1')
    c.rect(404, 114, 24, 24, '#D8D3BD')
    for x in range(0, 540, 60):
        for y in range(780, 960, 60):
            c.block(x, y, 60, '#2F5A2A' if y == 780 else '#4A3422', rng)
    sizes['back3.png'] = c.png(os.path.join(out, 'back3.png'))

    # The tall gallery picture: a slice of the world from the sky down to the deepest rock.
    rng = random.Random(61)
    c = Canvas(600, 1600, '#CDEBFA')
    sky(c, '#7EC8F0', '#CDEBFA', 300)
    layers = [(300, '#5FA83A'), (350, '#8A5A36'), (500, '#7D7D7D'), (1300, '#5A5A66'), (1500, '#2A2A2A')]
    for i, (y0, base) in enumerate(layers):
        y1 = layers[i + 1][0] if i + 1 < len(layers) else 1600
        for y in range(y0, y1, 50):
            for x in range(0, 600, 50):
                spots = ()
                if base in ('#7D7D7D', '#5A5A66') and rng.random() < 0.12:
                    spots = [(rng.randrange(8), rng.randrange(8), rng.choice(ores))]
                c.block(x, y, 50, base, rng, texel=10 if base != '#2A2A2A' else 25, spots=spots)
    c.sprite(PICK, PAL, 220, 700, 10)
    sizes['gallery_tall.png'] = c.png(os.path.join(out, 'gallery_tall.png'))

    for name, n in sorted(sizes.items()):
        print(f'{name}: {n} bytes')
        if n > 60000:
            sys.exit(f'{name} is larger than 60 KB')


if __name__ == '__main__':
    main()
