#!/usr/bin/env python3
"""Writes the ten mouse cursors of the sample world (data/gfx/cursors).

Every cursor is 32 x 32 pixels, 32-bit with alpha, drawn here from simple
shapes with a dark outline so that it shows on light and dark ground:

  normal.cur                 white arrow, hot spot at its tip
  busy.ani                   the arrow with a ring of eight dots beside it,
                             one dot lit; 8 frames at 6 jiffies, the lit dot
                             going round
  cant_move.cur              red circle crossed by a bar
  dragselect.ani             dashed box whose dashes march: 4 frames
  selected.cur               yellow corner brackets round the centre
  no_move.ani                grey arrow with a red cross that pulses: 2 frames
                             in the order 0 1 0 1 with rates 20 10 20 10
  friendly_move.ani          green arrow with a pulsing ring: 3 frames
  attack_move.ani            red arrow with crossed swords that widen:
                             3 frames
  embark.cur                 blue anchor
  move_to_enemy_province.cur orange arrow with a small red flag

The .cur files hold one image (the cursor container, type 2, with the hot
spot); the .ani files are RIFF "ACON" files: an "anih" header (flags: icon
frames, and a sequence where the file has one), "rate" and "seq " chunks
where given, and a LIST "fram" of "icon" chunks, each a .cur file.

Usage: scripts/make_cursors.py [folder]
(default: data/gfx/cursors beside scripts/)
"""

import math
import os
import struct
import sys

SIZE = 32

CLEAR = (0, 0, 0, 0)
OUTLINE = (16, 16, 16, 255)
WHITE = (255, 255, 255, 255)
GREY = (150, 150, 150, 255)
DIM = (90, 90, 90, 255)
RED = (220, 30, 30, 255)
GREEN = (40, 190, 60, 255)
BLUE = (40, 90, 220, 255)
YELLOW = (250, 210, 40, 255)
ORANGE = (245, 140, 30, 255)
STEEL = (200, 200, 215, 255)


class Canvas:
    """A 32 x 32 picture, rows top first, pixels (r, g, b, a)."""

    def __init__(self):
        self.rows = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.rows[y][x] = colour

    def disc(self, cx, cy, radius, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def ring(self, cx, cy, outer, inner, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if inner * inner <= d <= outer * outer:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        """A straight bar: every pixel closer than width/2 to the segment."""
        dx, dy = x1 - x0, y1 - y0
        length = dx * dx + dy * dy
        for y in range(SIZE):
            for x in range(SIZE):
                t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
                px, py = x0 + t * dx, y0 + t * dy
                if (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2:
                    self.put(x, y, colour)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def outlined(self):
        """A copy with a dark edge round every opaque shape."""
        out = Canvas()
        for y in range(SIZE):
            for x in range(SIZE):
                if self.rows[y][x][3] == 0:
                    near = any(
                        0 <= x + i < SIZE and 0 <= y + j < SIZE and self.rows[y + j][x + i][3] != 0
                        for i in (-1, 0, 1)
                        for j in (-1, 0, 1)
                    )
                    out.rows[y][x] = OUTLINE if near else CLEAR
                else:
                    out.rows[y][x] = self.rows[y][x]
        return out


def arrow(canvas, colour, scale=1.0):
    """The pointer: tip at (1, 1), a triangle down its left side with a tail."""
    ax, ay = 1, 1
    bx, by = 1, 1 + 16 * scale
    cx, cy = 1 + 11 * scale, 1 + 11 * scale

    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    for y in range(SIZE):
        for x in range(SIZE):
            d1 = side(ax, ay, bx, by, x, y)
            d2 = side(bx, by, cx, cy, x, y)
            d3 = side(cx, cy, ax, ay, x, y)
            if (d1 <= 0 and d2 <= 0 and d3 <= 0) or (d1 >= 0 and d2 >= 0 and d3 >= 0):
                canvas.put(x, y, colour)
    canvas.line(1 + 4 * scale, 1 + 11 * scale, 1 + 8 * scale, 1 + 19 * scale, 3, colour)


def cursor_file(canvas, hot_x, hot_y):
    """The cursor container with one 32-bit image and an all-clear mask."""
    pixels = bytearray()
    for row in reversed(canvas.rows):
        for red, green, blue, alpha in row:
            pixels += bytes([blue, green, red, alpha])
    mask = bytes(4 * SIZE)  # one 32-bit row per line: alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def chunk(tag, data):
    padding = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + padding


def animated_file(frames, hot_x, hot_y, rate, rates=None, sequence=None):
    """A RIFF "ACON" file of the frames (canvases)."""
    steps = len(sequence) if sequence else len(frames)
    flags = 1 | (2 if sequence else 0)
    header = struct.pack("<9I", 36, len(frames), steps, SIZE, SIZE, 32, 1, rate, flags)
    body = chunk(b"anih", header)
    if rates:
        body += chunk(b"rate", struct.pack("<%dI" % len(rates), *rates))
    if sequence:
        body += chunk(b"seq ", struct.pack("<%dI" % len(sequence), *sequence))
    icons = b"".join(chunk(b"icon", cursor_file(frame, hot_x, hot_y)) for frame in frames)
    body += chunk(b"LIST", b"fram" + icons)
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"ACON" + body


def normal():
    c = Canvas()
    arrow(c, WHITE)
    return c.outlined()


def busy_frames():
    frames = []
    for lit in range(8):
        c = Canvas()
        arrow(c, WHITE, 0.8)
        for dot in range(8):
            angle = dot * math.pi / 4
            x = 22 + 6 * math.cos(angle)
            y = 22 + 6 * math.sin(angle)
            c.disc(x, y, 1.6, YELLOW if dot == lit else DIM)
        frames.append(c.outlined())
    return frames


def cant_move():
    c = Canvas()
    c.ring(15.5, 15.5, 12, 8.5, RED)
    c.line(8, 23, 23, 8, 4, RED)
    return c.outlined()


def dragselect_frames():
    frames = []
    for phase in range(4):
        c = Canvas()
        for i in range(4, 28):
            if (i + phase * 2) % 8 < 4:
                c.put(i, 4, WHITE)
                c.put(i, 27, WHITE)
                c.put(4, i, WHITE)
                c.put(27, i, WHITE)
        c.rect(14, 15, 17, 16, WHITE)
        c.rect(15, 14, 16, 17, WHITE)
        frames.append(c.outlined())
    return frames


def selected():
    c = Canvas()
    for (x, y, dx, dy) in ((5, 5, 1, 1), (26, 5, -1, 1), (5, 26, 1, -1), (26, 26, -1, -1)):
        c.rect(min(x, x + 6 * dx), y, max(x, x + 6 * dx), y, YELLOW)
        c.rect(x, min(y, y + 6 * dy), x, max(y, y + 6 * dy), YELLOW)
        c.rect(min(x, x + 6 * dx), y + dy, max(x, x + 6 * dx), y + dy, YELLOW)
        c.rect(x + dx, min(y, y + 6 * dy), x + dx, max(y, y + 6 * dy), YELLOW)
    c.disc(15.5, 15.5, 1.5, YELLOW)
    return c.outlined()


def no_move_frames():
    frames = []
    for width in (3, 5):
        c = Canvas()
        arrow(c, GREY)
        c.line(16, 16, 28, 28, width, RED)
        c.line(28, 16, 16, 28, width, RED)
        frames.append(c.outlined())
    return frames


def friendly_move_frames():
    frames = []
    for radius in (4, 6, 8):
        c = Canvas()
        arrow(c, GREEN)
        c.ring(22, 22, radius, radius - 2, GREEN)
        frames.append(c.outlined())
    return frames


def attack_move_frames():
    frames = []
    for spread in (0, 2, 4):
        c = Canvas()
        arrow(c, RED)
        c.line(14 - spread, 16, 28, 30, 2, STEEL)
        c.line(30 + spread - 2, 16, 15, 30, 2, STEEL)
        c.rect(15, 26, 18, 27, STEEL)
        c.rect(25, 26, 28, 27, STEEL)
        frames.append(c.outlined())
    return frames


def embark():
    c = Canvas()
    c.ring(15.5, 5.5, 3.5, 1.5, BLUE)  # the eye
    c.line(15.5, 8, 15.5, 27, 3, BLUE)  # the shank
    c.line(9, 12, 22, 12, 3, BLUE)  # the stock
    # The arms: the lower part of a ring round the shank's foot.
    arms = Canvas()
    arms.ring(15.5, 17, 11, 8.5, BLUE)
    for y in range(20, SIZE):
        for x in range(SIZE):
            if arms.rows[y][x] != CLEAR:
                c.put(x, y, BLUE)
    c.line(3, 19, 6, 23, 3, BLUE)  # the flukes
    c.line(28, 19, 25, 23, 3, BLUE)
    return c.outlined()


def move_to_enemy_province():
    c = Canvas()
    arrow(c, ORANGE)
    c.line(20, 14, 20, 30, 2, WHITE)
    c.rect(21, 14, 28, 19, RED)
    return c.outlined()


def cursors():
    """Every file name with its bytes, in the order of the cursor table."""
    return [
        ("normal.cur", cursor_file(normal(), 1, 1)),
        ("busy.ani", animated_file(busy_frames(), 1, 1, 6)),
        ("cant_move.cur", cursor_file(cant_move(), 15, 15)),
        ("dragselect.ani", animated_file(dragselect_frames(), 15, 15, 8)),
        ("selected.cur", cursor_file(selected(), 15, 15)),
        ("no_move.ani", animated_file(no_move_frames(), 1, 1, 20, rates=[20, 10, 20, 10], sequence=[0, 1, 0, 1])),
        ("friendly_move.ani", animated_file(friendly_move_frames(), 1, 1, 10, sequence=[0, 1, 2, 1])),
        ("attack_move.ani", animated_file(attack_move_frames(), 1, 1, 8)),
        ("embark.cur", cursor_file(embark(), 15, 15)),
        ("move_to_enemy_province.cur", cursor_file(move_to_enemy_province(), 1, 1)),
    ]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "gfx", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, data in cursors():
        path = os.path.join(folder, name)
        # Whole files only: a temporary file renamed over the old one.
        temporary = path + ".tmp"
        with open(temporary, "wb") as out:
            out.write(data)
        os.replace(temporary, path)


if __name__ == "__main__":
    main()
