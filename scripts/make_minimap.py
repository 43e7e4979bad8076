#!/usr/bin/env python3
"""Draws the minimap's picture of a world: make_minimap.py <world folder>.

Writes <world>/map/minimap.tga, 200 x 150 pixels (the interface's
"minimap_size"): the whole map scaled down, the land in the colours of the
colour map (map/terrain/colormap_hires.bmp), the water of the terrain
bitmap (the palette indexes of map/terrain.txt's water terrains) in the
sea's blue, and the minimap frame's 8-pixel rim
(gfx/interface/art/minimap_frame.tga of the sample data) around it. Its
top row is the map's far edge, as the minimap shows it.
"""

import os
import re
import struct
import sys

WIDTH = 200
HEIGHT = 150
RIM = 8
SEA = (38, 70, 120)
HERE = os.path.dirname(os.path.abspath(__file__))
FRAME = os.path.join(HERE, "..", "data", "gfx", "interface", "art", "minimap_frame.tga")


def read_bmp(path):
    """(width, height, depth, rows top first, palette) of an uncompressed bitmap."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, depth = struct.unpack_from("<iiHH", data, 18)
    if depth not in (8, 24) or width <= 0 or height == 0:
        raise SystemExit(f"{path}: not an 8- or 24-bit bitmap")
    row_size = (width * depth // 8 + 3) // 4 * 4
    rows = [data[offset + r * row_size: offset + r * row_size + width * depth // 8] for r in range(abs(height))]
    if height > 0:
        rows.reverse()
    return width, abs(height), depth, rows


def read_tga(path):
    """(width, height, pixels top first as (b, g, r, a)) of an uncompressed 32-bit picture."""
    with open(path, "rb") as f:
        data = f.read()
    id_length, _, kind = data[0], data[1], data[2]
    width, height, depth, descriptor = struct.unpack_from("<HHBB", data, 12)
    if kind != 2 or depth != 32:
        raise SystemExit(f"{path}: not an uncompressed 32-bit picture")
    start = 18 + id_length
    rows = [[tuple(data[start + (r * width + x) * 4: start + (r * width + x) * 4 + 4]) for x in range(width)]
            for r in range(height)]
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows


def water_indexes(terrain_txt):
    """The palette indexes of the terrains marked is_water."""
    with open(terrain_txt, encoding="latin-1") as f:
        text = re.sub(r"#.*", "", f.read())
    indexes = set()
    for block in re.finditer(r"\w+\s*=\s*\{((?:[^{}]|\{[^{}]*\})*)\}", text):
        body = block.group(1)
        if re.search(r"is_water\s*=\s*yes", body):
            colours = re.search(r"color\s*=\s*\{([^}]*)\}", body)
            if colours:
                indexes.update(int(v) for v in colours.group(1).split())
    return indexes


def rim_pixel(frame, x, y):
    """The frame's pixel for the picture's rim pixel (x, y), or None inside."""
    fw, fh, rows = frame
    if RIM <= x < WIDTH - RIM and RIM <= y < HEIGHT - RIM:
        return None
    fx = x if x < RIM else fw - (WIDTH - x) if x >= WIDTH - RIM else RIM + (x - RIM) % (fw - 2 * RIM)
    fy = y if y < RIM else fh - (HEIGHT - y) if y >= HEIGHT - RIM else RIM + (y - RIM) % (fh - 2 * RIM)
    return rows[fy][fx]


def make_minimap(world):
    map_folder = os.path.join(world, "map")
    cw, ch, _, colours = read_bmp(os.path.join(map_folder, "terrain", "colormap_hires.bmp"))
    tw, th, _, terrain = read_bmp(os.path.join(map_folder, "terrain.bmp"))
    water = water_indexes(os.path.join(map_folder, "terrain.txt"))
    frame = read_tga(FRAME)
    out = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            rim = rim_pixel(frame, x, y)
            if rim is not None and rim[3] >= 128:
                out.append(bytes(rim[:3]) + b"\xff")
                continue
            tx = min(tw - 1, x * tw // WIDTH)
            ty = min(th - 1, y * th // HEIGHT)
            if terrain[ty][tx] in water:
                b, g, r = SEA[2], SEA[1], SEA[0]
            else:
                cx = min(cw - 1, x * cw // WIDTH)
                cy = min(ch - 1, y * ch // HEIGHT)
                b, g, r = colours[cy][cx * 3: cx * 3 + 3]
            out.append(bytes((b, g, r, 255)))
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    with open(os.path.join(map_folder, "minimap.tga"), "wb") as f:
        f.write(header + b"".join(out))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    make_minimap(argv[1])


if __name__ == "__main__":
    main(sys.argv)
