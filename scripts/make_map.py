#!/usr/bin/env python3
"""Writes a world map folder: the province, terrain, topology and river
bitmaps, the province definitions, adjacencies, positions, continents,
regions, climate and "default.map" (the terrain and tree files are written
by hand and copied beside them for the large world).

  scripts/make_map.py                  the sample world into data/map/
  scripts/make_map.py --large FOLDER   the large world (about 3,000
                                       provinces on 4096 x 2048) into FOLDER
  scripts/make_map.py --large FOLDER PROVINCES
                                       the same kind of world of so many
                                       provinces (a multiple of its 47
                                       rows: 1504, 3008, 6016), the picture
                                       as much wider or narrower

Everything is computed from fixed tables and a fixed linear congruential
generator, so that two runs write the same bytes.

The sample world is drawn from CHART: one character per 6 x 6 pixel cell,
the top line being the top of the picture (bitmap rows are stored bottom
first, so it becomes the last row). Letters are land, the other characters
sea zones; data/README.md says what each feature is there for.
"""

import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CELL = 6
CHART = [
    "0000888112222999",
    "AABBCCD11NNOOPPQ",
    "AABBCCD11NNOOPPQ",
    "EEF66GG11RRSSTTQ",
    "EHH66GI11RUUSTTV",
    "KHHJJLI337UUWWYV",
    "KKcJJLI337XZZWYV",
    "dKcMMLL33XXZZaYb",
    "ddMMLLL33Xaaabbb",
    "4444+++33555====",
]
LAND = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"
SEA = "081293764+5="
# Terrain colour indices of terrain.txt: plains 0-2, forest 3-4, hills 5-6,
# mountains 7, desert 8-9, ocean 10, lake 11.
TERRAIN = {
    "A": 0, "B": 3, "C": 0, "D": 5, "E": 1, "F": 3, "G": 5, "H": 7, "I": 0,
    "J": 7, "K": 1, "L": 8, "M": 8, "N": 0, "O": 3, "P": 5, "Q": 1, "R": 0,
    "S": 3, "T": 6, "U": 1, "V": 4, "W": 0, "X": 8, "Y": 9, "Z": 2, "a": 8,
    "b": 0, "c": 4, "d": 2,
}
NAMES = {
    "A": "Aldmoor", "B": "Brackwood", "C": "Colvane", "D": "Dunharrow",
    "E": "Eastfold", "F": "Fernlea", "G": "Greyhill", "H": "Highcrag",
    "I": "Ironbay", "J": "Jarnpeak", "K": "Kestrel", "L": "Lowsand",
    "M": "Marrowsteppe", "N": "Northreach", "O": "Oakhollow", "P": "Pinecrest",
    "Q": "Quarry Point", "R": "Redmarsh", "S": "Silverwood", "T": "Tallridge",
    "U": "Umberfield", "V": "Vale of Vire", "W": "Westmere", "X": "Xanthe",
    "Y": "Yellowdune", "Z": "Zephyr Coast", "a": "Amberwaste", "b": "Brightshore",
    "c": "Cinderwood", "d": "Driftmoor",
    "0": "Sea of Storms", "8": "Grey Water", "1": "Northern Narrows",
    "2": "Bay of Reeds", "9": "Sunrise Sea", "3": "Southern Narrows",
    "7": "Hook Inlet", "6": "Mirror Lake", "4": "Coral Sea", "+": "Shallows",
    "5": "Amber Gulf", "=": "Far Reaches",
}
# Ports: province letter and the chart cell whose edge faces the sea; the
# port point is put on the pixel of that cell next to the sea, so that the
# walk east, north-east, north finds it.
PORTS = {"A": (1, 0, "north"), "D": (1, 6, "east"), "N": (1, 9, "west"), "I": (5, 6, "east"),
         "R": (4, 9, "west"), "Q": (1, 15, "north"), "L": (8, 5, "south"), "b": (8, 14, "south")}
ADJACENCIES = [
    ("D", "N", "sea", "1"),        # the strait over the northern narrows
    ("H", "J", "impassable", ""),  # the Jarnpeak range
    ("B", "C", "river", ""),       # a river border named by the file
]
RIVER_CELLS = [(1, 11), (2, 11)]  # the first pixel column of Oakhollow
CONTINENTS = {"west": "ABCDEFGHIJKLMcd", "east": "NOPQRSTUVWXYZab"}
REGIONS = {
    "aldmoor_region": ("ABCD", "ALD"), "eastfold_region": ("EFGHI", "EAS"),
    "northreach_region": ("NOPQ", "NOR"), "redmarsh_region": ("RSTUV", "RED"),
    "westmere_region": ("WXYZ", "WES"),
}
CLIMATE = {"tropical": "XYZab", "mild_winter": "EFGHI", "normal_winter": "ABCD",
           "severe_winter": "NOPQ"}


def colour(province_id):
    """A colour of its own for every id, never black or white."""
    return ((province_id * 53) % 250 + 3, (province_id // 250) * 11 % 250 + 3, province_id % 250 + 3)


def bitmap(width, height, depth, rows):
    """A bottom-up Windows bitmap; rows bottom first, each row's bytes."""
    row_size = (width * depth // 8 + 3) // 4 * 4
    palette = b""
    if depth == 8:
        palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    offset = 14 + 40 + len(palette)
    size = offset + row_size * height
    out = [b"BM", struct.pack("<IHHI", size, 0, 0, offset),
           struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, 0, row_size * height, 2834, 2834,
                       256 if depth == 8 else 0, 0), palette]
    for row in rows:
        out.append(row + b"\0" * (row_size - len(row)))
    return b"".join(out)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("ascii"))


def default_map(max_provinces, sea_starts):
    return ("# The map's files, in the map folder, and its province ids: 1 up to\n"
            "# sea_starts - 1 are land, the rest up to max_provinces - 1 sea zones.\n"
            f"max_provinces = {max_provinces}\nsea_starts = {sea_starts}\n"
            'provinces = "provinces.bmp"\ndefinitions = "definition.csv"\n'
            'terrain = "terrain.bmp"\nterrain_definition = "terrain.txt"\n'
            'terrain_topology = "topology.bmp"\nrivers = "rivers.bmp"\n'
            'tree_definition = "trees.txt"\npositions = "positions.txt"\n'
            'continent = "continent.txt"\nregion = "region.txt"\nclimate = "climate.txt"\n'
            'adjacencies = "adjacencies.csv"\n')


def definitions(count):
    lines = ["province;red;green;blue;x;x"]
    for i in range(1, count):
        r, g, b = colour(i)
        lines.append(f"{i};{r};{g};{b};x;x")
    return "\n".join(lines) + "\n"


def sample(folder):
    ids = {c: i + 1 for i, c in enumerate(LAND)}
    ids.update({c: len(LAND) + 1 + i for i, c in enumerate(SEA)})
    count = len(LAND) + len(SEA) + 1
    rows_top_first = CHART
    height_cells = len(rows_top_first)
    width, height = len(rows_top_first[0]) * CELL, height_cells * CELL

    def cell_at(x, y):
        return rows_top_first[height_cells - 1 - y // CELL][x // CELL]

    province_rows, terrain_rows, topology_rows, river_rows = [], [], [], []
    river_pixels = set()
    for (r, c) in RIVER_CELLS:
        for dy in range(CELL):
            river_pixels.add((c * CELL, (height_cells - 1 - r) * CELL + dy))
    for y in range(height):
        prow, trow, hrow, rrow = bytearray(), bytearray(), bytearray(), bytearray()
        for x in range(width):
            ch = cell_at(x, y)
            r, g, b = colour(ids[ch])
            prow += bytes((b, g, r))
            if ch in TERRAIN:
                base = TERRAIN[ch]
                # A second colour of the type on every other cell row.
                second = base + 1 if (y // CELL) % 2 and base in (0, 3, 5, 8) else base
                trow.append(second)
                hrow.append(40 + 10 * (base // 3) + (x + y) % 5)
            else:
                trow.append(11 if ch == "6" else 10)
                hrow.append(0)
            rrow.append(100 if (x, y) in river_pixels else 255)
        if y == 0:
            # Pixels of no province: black, white and a colour no
            # definition names, in the corner of the Far Reaches.
            prow[-9:] = bytes((3, 2, 1, 0, 0, 0, 255, 255, 255))
        province_rows.append(bytes(prow))
        terrain_rows.append(bytes(trow))
        topology_rows.append(bytes(hrow))
        river_rows.append(bytes(rrow))
    write(folder, "provinces.bmp", bitmap(width, height, 24, province_rows))
    write(folder, "terrain.bmp", bitmap(width, height, 8, terrain_rows))
    write(folder, "topology.bmp", bitmap(width, height, 8, topology_rows))
    write(folder, "rivers.bmp", bitmap(width, height, 8, river_rows))
    write(folder, "default.map", default_map(count, len(LAND) + 1))
    write(folder, "definition.csv", definitions(count))

    adjacency = ["From;To;Type;Through;Comment"]
    for a, b, kind, through in ADJACENCIES:
        adjacency.append(f"{ids[a]};{ids[b]};{kind};{ids[through] if through else 0};{NAMES[a]} - {NAMES[b]}")
    adjacency.append("-1;-1;;;")
    write(folder, "adjacencies.csv", "\n".join(adjacency) + "\n")

    def first_cell(ch):
        for r, line in enumerate(rows_top_first):
            c = line.find(ch)
            if c >= 0:
                return r, c
        raise ValueError(ch)

    def cell_centre(r, c):
        return c * CELL + CELL // 2, (height_cells - 1 - r) * CELL + CELL // 2

    positions = ["# Where the map draws each province's city, units, port and name."]
    for ch in LAND + SEA:
        x, y = cell_centre(*first_cell(ch))
        entry = [f"{ids[ch]} = {{ # {NAMES[ch]}"]
        if ch in LAND:
            entry.append(f"\tunit = {{ x = {x} y = {y} }}")
            entry.append(f"\tcity = {{ x = {x}.0 y = {y + 1}.0 }}")
            if ch in PORTS:
                r, c, side = PORTS[ch]
                px, py = cell_centre(r, c)
                half = CELL // 2
                px, py = {"north": (px, py + half - 1), "east": (px + half - 1, py),
                          "west": (px - half - 1, py - 1), "south": (px, py - half - 1)}[side]
                entry.append(f"\tport = {{ x = {px}.5 y = {py}.5 }}")
                entry.append("\tport_rotation = 1.5")
        entry.append(f"\ttext_position = {{ x = {x}.0 y = {y}.0 }}")
        entry.append("}")
        positions.append("\n".join(entry))
    write(folder, "positions.txt", "\n".join(positions) + "\n")

    def id_list(chars):
        return " ".join(str(ids[c]) for c in chars)

    write(folder, "continent.txt", "".join(f"{name} = {{ {id_list(chars)} }}\n" for name, chars in CONTINENTS.items()))
    write(folder, "region.txt", "".join(f"{name} = {{\n\tprovinces = {{ {id_list(chars)} }}\n\ttag = {tag}\n}}\n"
                                        for name, (chars, tag) in REGIONS.items()))
    write(folder, "climate.txt", "".join(f"{key} = {{ {id_list(chars)} }}\n" for key, chars in CLIMATE.items()))

    texts = ["#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;RUSSIAN;FINNISH;",
             "#Province, region and continent names of the sample map; every column carries the English text;"]
    entries = [("CALC_PATHS", "Calculating paths...")]
    entries += [(f"PROV{ids[ch]}", NAMES[ch]) for ch in LAND + SEA]
    entries += [(name, name.replace("_region", "").capitalize() + " region") for name in REGIONS]
    entries += [(name, name.capitalize()) for name in CONTINENTS]
    for key, text in entries:
        texts.append(key + ";" + ";".join([text] * 13) + ";")
    with open(os.path.join(ROOT, "data", "localisation", "map.csv"), "wb") as f:
        f.write(("\n".join(texts) + "\n").encode("ascii"))


class Lcg:
    """A fixed 32-bit linear congruential generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % bound


def large(folder, width=4096, height=2048, cell_width=64, cell_height=44):
    """Brick-laid cells of cell_width x cell_height (odd rows shifted by half
    a cell), about an eighth of them sea zones, the top and bottom rows sea."""
    os.makedirs(folder, exist_ok=True)
    rng = Lcg(20261217)
    rows = (height + cell_height - 1) // cell_height
    columns = width // cell_width
    kinds = []
    for r in range(rows):
        kinds.append([r == 0 or r == rows - 1 or rng.next(8) == 0 for _ in range(columns)])
    land = [(r, c) for r in range(rows) for c in range(columns) if not kinds[r][c]]
    sea = [(r, c) for r in range(rows) for c in range(columns) if kinds[r][c]]
    ids = {cell: i + 1 for i, cell in enumerate(land)}
    ids.update({cell: len(land) + 1 + i for i, cell in enumerate(sea)})
    count = len(land) + len(sea) + 1
    terrain = {cell: rng.next(10) for cell in land}

    province_rows, terrain_rows, topology_rows = [], [], []
    # A river along every 512th column.
    river_row = bytes(100 if x % 512 == 5 else 255 for x in range(width))
    for y in range(height):
        r = y // cell_height
        shift = cell_width // 2 if r % 2 else 0
        prow, trow, hrow = [], [], []
        # Runs of equal cells along the row.
        x = 0
        while x < width:
            cell = (x + shift) // cell_width
            c = cell % columns
            run_end = min(width, (cell + 1) * cell_width - shift)
            run = run_end - x
            red, green, blue = colour(ids[(r, c)])
            prow.append(bytes((blue, green, red)) * run)
            if kinds[r][c]:
                trow.append(bytes((10,)) * run)
                hrow.append(bytes((0,)) * run)
            else:
                trow.append(bytes((terrain[(r, c)],)) * run)
                hrow.append(bytes((30 + 10 * (terrain[(r, c)] // 3),)) * run)
            x = run_end
        province_rows.append(b"".join(prow))
        terrain_rows.append(b"".join(trow))
        topology_rows.append(b"".join(hrow))
    write(folder, "provinces.bmp", bitmap(width, height, 24, province_rows))
    write(folder, "terrain.bmp", bitmap(width, height, 8, terrain_rows))
    write(folder, "topology.bmp", bitmap(width, height, 8, topology_rows))
    write(folder, "rivers.bmp", bitmap(width, height, 8, [river_row] * height))
    write(folder, "default.map", default_map(count, len(land) + 1))
    write(folder, "definition.csv", definitions(count))
    write(folder, "adjacencies.csv", "From;To;Type;Through;Comment\n-1;-1;;;\n")
    write(folder, "positions.txt", "")
    write(folder, "continent.txt", "world = { " + " ".join(str(ids[c]) for c in land) + " }\n")
    write(folder, "region.txt", "")
    write(folder, "climate.txt", "")
    for name in ("terrain.txt", "trees.txt"):
        shutil.copyfile(os.path.join(ROOT, "data", "map", name), os.path.join(folder, name))


def main(argv):
    if len(argv) == 3 and argv[1] == "--large":
        large(argv[2])
    elif len(argv) == 4 and argv[1] == "--large" and argv[3].isdigit() and int(argv[3]) % 47 == 0 \
            and 8 <= int(argv[3]) // 47 <= 512:
        # 47 rows of cells on 2048 pixels; so many columns of 64 pixels.
        large(argv[2], width=64 * (int(argv[3]) // 47))
    elif len(argv) == 1:
        sample(os.path.join(ROOT, "data", "map"))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
