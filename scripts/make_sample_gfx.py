#!/usr/bin/env python3
"""Writes the textures of the sample interface graphics (data/gfx/interface).

These are the engine's samples (interface/core.gfx, sample.gui, widgets.gui);
the game's own windows use the art of scripts/make_interface_art.py. Every
picture is made here from flat colours, so that a screenshot test can tell
each part apart:

  button.tga      4 frames of 32 x 16 side by side (128 x 16): red, green,
                  blue and grey, each with a white 8 x 8 square in its upper-
                  left corner (so that turns and crops show) and a fully
                  transparent right-most column
  frame.tga       96 x 64 nine-part frame with borders of 8 x 6: yellow
                  corners, green edges, a dark blue centre with a cyan dot
  tile.tga        32 x 32 checker of orange and purple 16 x 16 squares
  resize.tga      2 frames of 32 x 16 (64 x 16): olive and teal
  scroll.tga      64 x 16: four vertical bands, red, yellow, green, blue
  bar_back.tga    64 x 16 dark grey, bar_fill.tga 100 x 20 light green
  water.tga       16 x 16 blue, oceanBump.tga 16 x 16 mid grey
  white.tga       4 x 4 white, cursor.tga 2 x 16 white (the edit cursor)
  marker.tga      4 frames of 32 x 32 side by side (128 x 32): a red, green,
                  blue and yellow diamond on a transparent square, with a
                  white bar across its top half
  icon_font_gold.tga  10 frames of 12 x 12 side by side (120 x 12), the
                  inline icons of the texts: a gold disc with a dark notch
                  whose place along the top edge is the frame number
  shield_mask.tga 12 x 14, the country shields' shape: opaque inside a
                  shield (square above, a point below), transparent outside
  shield_frame.tga 16 x 18, the shields' rim: a gold outline of the same
                  shape, two pixels wider on every side, transparent inside
  move_arrow.tga  64 x 32, the path arrow of a moving unit, laid across the
                  ribbon (down) and along its end (across, wrapping): a
                  pale yellow band with a dark brown rim over the middle
                  half of the rows 0 to 15 from column 24 to column 53 (the
                  body); from there to the right edge and on from the left
                  edge the head, as wide as those rows where it starts and
                  narrowing to its point at column 8; clear between the
                  point and the body; rows 16 to 31 the mirror of rows 15
                  to 0

Usage: scripts/make_sample_gfx.py [folder]
(default: data/gfx/interface beside scripts/)
"""

import os
import struct
import sys

RED = (255, 0, 0, 255)
GREEN = (0, 200, 0, 255)
BLUE = (0, 0, 255, 255)
GREY = (128, 128, 128, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
YELLOW = (255, 255, 0, 255)
DARK_BLUE = (0, 0, 96, 255)
CYAN = (0, 255, 255, 255)
ORANGE = (255, 128, 0, 255)
PURPLE = (128, 0, 160, 255)
OLIVE = (128, 128, 0, 255)
TEAL = (0, 128, 128, 255)
DARK_GREY = (48, 48, 48, 255)
LIGHT_GREEN = (128, 255, 128, 255)
MID_GREY = (100, 100, 100, 255)


def tga_file(rows):
    """Uncompressed 32-bit TGA, rows stored top first."""
    height = len(rows)
    width = len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    pixels = bytearray()
    for row in rows:
        for red, green, blue, alpha in row:
            pixels += bytes([blue, green, red, alpha])
    return header + bytes(pixels)


def picture(width, height, colour_at):
    return [[colour_at(x, y) for x in range(width)] for y in range(height)]


def button(x, y):
    frame, fx = divmod(x, 32)
    if fx == 31:
        return CLEAR
    if fx < 8 and y < 8:
        return WHITE
    return (RED, GREEN, BLUE, GREY)[frame]


def frame(x, y):
    left, right = x < 8, x >= 88
    top, bottom = y < 6, y >= 58
    if (left or right) and (top or bottom):
        return YELLOW
    if left or right or top or bottom:
        return GREEN
    if 44 <= x < 52 and 28 <= y < 36:
        return CYAN
    return DARK_BLUE


def marker(x, y):
    frame, fx = divmod(x, 32)
    if abs(fx - 15.5) + abs(y - 15.5) > 16:
        return CLEAR
    if 8 <= y < 12 and 8 <= fx < 24:
        return WHITE
    return (RED, GREEN, BLUE, YELLOW)[frame]


GOLD = (230, 180, 30, 255)
DARK_BROWN = (70, 40, 0, 255)


def gold_icon(x, y):
    frame, fx = divmod(x, 12)
    if (fx - 5.5) ** 2 + (y - 5.5) ** 2 > 36:
        return CLEAR
    if y < 3 and fx == frame + 1:
        return DARK_BROWN
    return GOLD


def in_shield(x, y, width, height):
    """Whether the pixel lies inside a shield of the size: a rectangle over
    its upper half, narrowing to a point at the bottom."""
    if x < 0 or y < 0 or x >= width or y >= height:
        return False
    half = height // 2
    if y < half:
        return True
    inset = (y - half + 1) * (width / 2) / (height - half + 1)
    return inset <= x + 0.5 <= width - inset


def shield_mask(x, y):
    return WHITE if in_shield(x, y, 12, 14) else CLEAR


def shield_frame(x, y):
    if in_shield(x - 2, y - 2, 12, 14):
        return CLEAR
    return GOLD if in_shield(x, y, 16, 18) else CLEAR


ARROW_FILL = (255, 236, 140, 255)
ARROW_RIM = (70, 40, 0, 255)


def move_arrow(x, y):
    """The ribbon's side runs down the rows 0 to 15 (its middle at row 8),
    the way to its end across the columns, read with wrapping from the
    middle (where the body lies) to the right edge and on from the left edge
    to the arrow's point at an eighth of the width. The last 45 % of that
    way are the head, widest at its back; the columns between the point and
    the body stay clear."""
    if y >= 16:
        y = 31 - y
    across = abs((y + 0.5) / 16.0 - 0.5) * 2.0   # 0 in the middle, 1 at a side
    u = (x + 0.5) / 64.0
    t = ((u - 0.5) % 1.0) / 0.625                 # 0 at the body, 1 at the point
    if u < 0.5 and t > 1.0:
        if u < 0.375:
            return CLEAR
        t = 0.0                                   # the body, read beside the middle
    if t < 0.55:
        half = 0.5
    else:
        half = (1.0 - t) / 0.45
    if across > half:
        return CLEAR
    return ARROW_FILL if across < half - 0.22 else ARROW_RIM


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gfx", "interface")
    os.makedirs(folder, exist_ok=True)
    files = {
        "button.tga": picture(128, 16, button),
        "frame.tga": picture(96, 64, frame),
        "tile.tga": picture(32, 32, lambda x, y: ORANGE if (x // 16 + y // 16) % 2 == 0 else PURPLE),
        "resize.tga": picture(64, 16, lambda x, y: OLIVE if x < 32 else TEAL),
        "scroll.tga": picture(64, 16, lambda x, y: (RED, YELLOW, GREEN, BLUE)[x // 16]),
        "bar_back.tga": picture(64, 16, lambda x, y: DARK_GREY),
        "bar_fill.tga": picture(100, 20, lambda x, y: LIGHT_GREEN),
        "water.tga": picture(16, 16, lambda x, y: BLUE),
        "oceanBump.tga": picture(16, 16, lambda x, y: MID_GREY),
        "white.tga": picture(4, 4, lambda x, y: WHITE),
        "cursor.tga": picture(2, 16, lambda x, y: WHITE),
        "marker.tga": picture(128, 32, marker),
        "icon_font_gold.tga": picture(120, 12, gold_icon),
        "shield_mask.tga": picture(12, 14, shield_mask),
        "shield_frame.tga": picture(16, 18, shield_frame),
        "move_arrow.tga": picture(64, 32, move_arrow),
    }
    for name, rows in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(tga_file(rows))


if __name__ == "__main__":
    main()
