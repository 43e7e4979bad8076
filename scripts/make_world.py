#!/usr/bin/env python3
"""Writes the playable world: a data folder of its own whose map, history,
countries, flags and texts are generated here, and whose other files (the
rules, the interface, the pictures, the sounds) are links to data/.

  scripts/make_world.py FOLDER [--seed N] [--provinces N]

With --provinces the same kind of world is made larger for the benchmarks:
about so many provinces (land, sea zones and lakes; 1,000 to 20,000), on a
map as much larger at the same density, with as many more countries.

The map is 2048 x 1024 pixels: continents, islands and lakes grown from a
height field, about five hundred land provinces and the sea zones around
them, heights, climates, terrain, rivers, and the colour map and terrain
textures the map renderer reads. About twenty countries of five cultures,
four religions and three governments hold part of the land, each with its
capital, cores, a ruler and his family and court, relations, alliances and
two wars of its history; the rest is land to settle. Everything follows
from the seed through a fixed generator, so two runs write the same bytes.
"""

import heapq
import math
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_map  # noqa: E402
import make_minimap  # noqa: E402
import make_world_textures  # noqa: E402

ROOT = make_map.ROOT
DATA = os.path.join(ROOT, "data")

WIDTH, HEIGHT = 2048, 1024
CELL = 4                          # pixels per side of a grid cell
GW, GH = WIDTH // CELL, HEIGHT // CELL
LAND_SPACING = 9                  # cells between land province seeds
SEA_SPACING = 22                  # cells between sea zone seeds
START = (474, 1, 1)               # the start date of data/common/defines.txt
LANGUAGES = 13

# The generator of the courts' envoys, and how many each court has.
ENVOY_SEED = 8413
ENVOYS_PER_COURT = 5

# Terrain colour indices of terrain.txt.
# The seed of the noise along the deserts' edge.
DESERT_EDGE_SEED = 0x7E11
PLAINS, PLAINS2, PLAINS3, FOREST, FOREST2, HILLS, HILLS2, MOUNTAINS, DESERT, DESERT2, OCEAN, LAKE = range(12)

# The data/ folders and files the world shares; the rest it writes.
SHARED_FOLDERS = ("decisions", "events", "interface", "missions", "mod", "music", "script", "sound", "tutorial")
OWN_COMMON = ("countries", "countries.txt", "country_colors.txt", "bookmarks.txt", "region_colors.txt",
              "defines.txt")
OWN_TEXTS = ("countries.csv", "map.csv")
OWN_GFX = ("flags",)
WRITTEN = SHARED_FOLDERS + ("common", "gfx", "history", "localisation", "map")

CULTURES = {
    # culture: (group, religion, graphical culture)
    "roman": ("latin", "roman_pantheon", "romangfx"),
    "etruscan": ("latin", "roman_pantheon", "romangfx"),
    "samnite": ("latin", "roman_pantheon", "romangfx"),
    "greek": ("hellenic", "hellenic_pantheon", "greekgfx"),
    "macedonian": ("hellenic", "hellenic_pantheon", "greekgfx"),
}
EASTERN_RELIGIONS = ("zoroastrianism", "judaism")
MALE_NAMES = {
    "latin": ["Aulus", "Decimus", "Gaius", "Gnaeus", "Lucius", "Marcus", "Publius", "Quintus", "Servius",
              "Sextus", "Spurius", "Tiberius", "Titus"],
    "hellenic": ["Alexandros", "Antigonos", "Demetrios", "Kleon", "Lysandros", "Nikias", "Philippos",
                 "Ptolemaios", "Seleukos", "Theron"],
}
FEMALE_NAMES = {
    "latin": ["Aemilia", "Claudia", "Cornelia", "Fabia", "Julia", "Livia", "Valeria"],
    "hellenic": ["Arsinoe", "Berenike", "Eurydike", "Kleopatra", "Olympias", "Stratonike"],
}
TRAITS = ["brave", "coward", "tactician", "aggressive", "cautious", "clever", "dull", "charismatic", "uncouth",
          "greedy", "generous", "pious", "cynical", "strong", "frail"]
GOVERNMENTS = ("kingdom", "oligarchic_republic", "tribal_chiefdom")
SUCCESSION = {"kingdom": ("agnatic", "cognatic"), "tribal_chiefdom": ("agnatic_seniority",)}
TECH_GROUPS = ("mediterranean", "levantine", "barbarian")
# The sample's tags keep their countries, so that the shared events and
# decisions that name them find them.
SAMPLE_TAGS = [("ALD", "Aldmoor", "Aldish"), ("EAS", "Eastfold", "Eastfolder"), ("NOR", "Northreach", "Northern"),
               ("RED", "Redmarsh", "Redmarsher"), ("WES", "Westmere", "Westmerian")]
COUNTRY_COUNT = 22
# The provinces of every kind that a larger world holds on 2048 x 1024
# pixels, about (fewer than the playable world's 711: its land is less cut).
PROVINCES_PER_AREA = 650


def configure(provinces):
    """Sizes the world for about so many provinces: the map's area and the
    countries grow with them, the map twice as wide as high."""
    global WIDTH, HEIGHT, GW, GH, COUNTRY_COUNT
    scale = provinces / PROVINCES_PER_AREA
    HEIGHT = int(round(1024 * math.sqrt(scale) / 64)) * 64
    WIDTH = 2 * HEIGHT
    GW, GH = WIDTH // CELL, HEIGHT // CELL
    COUNTRY_COUNT = int(round(22 * provinces / 711))

SYLLABLES_A = ["al", "bar", "cor", "dan", "el", "fen", "gar", "hal", "is", "kor", "lan", "mar", "nor", "or",
               "pel", "quin", "ros", "sar", "tor", "ul", "var", "wen", "yr", "zan", "ber", "cal", "dor", "mel"]
SYLLABLES_B = ["a", "e", "i", "o", "u", "ae", "ia", "eo", "an", "en", "on", "ar", "er", "ir", "ol", "um"]
SYLLABLES_C = ["dor", "mere", "wick", "ford", "holm", "ton", "vale", "mar", "gard", "stead", "run", "bury",
               "moor", "crest", "field", "reach", "wold", "haven", "thal", "os", "ia", "ene", "is", "um"]
SEA_WORDS = ["Sea", "Gulf", "Bay", "Waters", "Deep", "Sound", "Reach", "Strait"]
# A region's name: a made name of the world's own syllables and one of these.
REGION_WORDS = ["March", "Downs", "Weald", "Marches", "Uplands", "Lowlands", "Shire", "Fells"]


class Random:
    """The fixed generator of make_map with a few conveniences."""

    def __init__(self, seed):
        self.lcg = make_map.Lcg(seed)

    def below(self, bound):
        return self.lcg.next(bound) if bound > 0 else 0

    def unit(self):
        return self.lcg.next(1 << 20) / float(1 << 20)

    def pick(self, items):
        return items[self.below(len(items))]

    def between(self, low, high):
        return low + self.below(high - low + 1)


# --- The height field -------------------------------------------------------

def value_noise(rng, period_x, period_y):
    """A smooth noise over the grid from random values on a coarse lattice
    (wrapping east to west), as a function of the cell."""
    lattice = [[rng.unit() for _ in range(period_x)] for _ in range(period_y + 1)]

    def at(x, y):
        fx = x * period_x / GW
        fy = y * period_y / GH
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx = tx * tx * (3 - 2 * tx)
        ty = ty * ty * (3 - 2 * ty)
        x0, x1 = ix % period_x, (ix + 1) % period_x
        y0, y1 = min(iy, period_y), min(iy + 1, period_y)
        a = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * tx
        b = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * tx
        return a + (b - a) * ty
    return at


def height_field(rng):
    """Heights of 0 to 1 per cell; land above 0.5. Four continents and a
    scatter of islands, the polar rows sea."""
    octaves = [(value_noise(rng, 8, 4), 0.5), (value_noise(rng, 16, 8), 0.25), (value_noise(rng, 32, 16), 0.15),
               (value_noise(rng, 64, 32), 0.1)]
    continents = []
    for _ in range(4):
        continents.append((rng.below(GW), GH * (0.3 + 0.4 * rng.unit()), GW * (0.08 + 0.05 * rng.unit()),
                           GH * (0.18 + 0.1 * rng.unit())))
    heights = []
    for y in range(GH):
        row = []
        polar = min(y, GH - 1 - y) / (GH * 0.12)
        for x in range(GW):
            noise = sum(f(x, y) * w for f, w in octaves)
            lift = 0.0
            for cx, cy, rx, ry in continents:
                dx = min(abs(x - cx), GW - abs(x - cx)) / rx
                dy = (y - cy) / ry
                lift = max(lift, 1.0 - math.sqrt(dx * dx + dy * dy))
            h = 0.28 + noise * 0.45 + max(0.0, lift) * 0.35
            if polar < 1.0:
                h -= (1.0 - polar) * 0.5
            row.append(max(0.0, min(1.0, h)))
        heights.append(row)
    return heights


NEIGHBOURS4 = ((1, 0), (-1, 0), (0, 1), (0, -1))


def components(mask):
    """Labels of the 4-connected parts of the cells whose mask is true
    (wrapping east to west), and the size of each."""
    label = [[-1] * GW for _ in range(GH)]
    sizes = []
    for y in range(GH):
        for x in range(GW):
            if not mask[y][x] or label[y][x] >= 0:
                continue
            index = len(sizes)
            label[y][x] = index
            stack, size = [(x, y)], 0
            while stack:
                cx, cy = stack.pop()
                size += 1
                for dx, dy in NEIGHBOURS4:
                    nx, ny = (cx + dx) % GW, cy + dy
                    if 0 <= ny < GH and mask[ny][nx] and label[ny][nx] < 0:
                        label[ny][nx] = index
                        stack.append((nx, ny))
            sizes.append(size)
    return label, sizes


# --- Provinces ----------------------------------------------------------------

def scatter_seeds(rng, cells, spacing, tries):
    """Seeds among the cells no two closer than the spacing (a grid of
    buckets keeps the test short)."""
    buckets = {}
    seeds = []
    for _ in range(tries):
        x, y = cells[rng.below(len(cells))]
        bx, by = x // spacing, y // spacing
        close = False
        for ddx in (-1, 0, 1):
            for ddy in (-1, 0, 1):
                for sx, sy in buckets.get(((bx + ddx) % (GW // spacing + 1), by + ddy), ()):
                    dx = min(abs(sx - x), GW - abs(sx - x))
                    if dx * dx + (sy - y) ** 2 < spacing * spacing:
                        close = True
        if not close:
            buckets.setdefault((bx % (GW // spacing + 1), by), []).append((x, y))
            seeds.append((x, y))
    return seeds


def grow(rng, kind, seeds, owner):
    """Each seed grows over the cells of its kind (a flood by noisy costs),
    writing its index into owner."""
    cost = [[1.0 + rng.unit() * 1.5 for _ in range(GW)] for _ in range(GH)]
    heap = [(0.0, i, x, y) for i, (x, y) in enumerate(seeds)]
    heapq.heapify(heap)
    while heap:
        d, i, x, y = heapq.heappop(heap)
        if owner[y][x] >= 0:
            continue
        owner[y][x] = i
        for dx, dy in NEIGHBOURS4:
            nx, ny = (x + dx) % GW, y + dy
            if 0 <= ny < GH and kind[ny][nx] and owner[ny][nx] < 0:
                heapq.heappush(heap, (d + cost[ny][nx], i, nx, ny))


def make_names(rng, count, taken):
    names = []
    while len(names) < count:
        name = rng.pick(SYLLABLES_A) + (rng.pick(SYLLABLES_B) if rng.below(2) else "") + rng.pick(SYLLABLES_C)
        name = name.capitalize()
        if name not in taken and len(name) <= 12:
            taken.add(name)
            names.append(name)
    return names


class World:
    pass


def build_map(rng):
    w = World()
    heights = height_field(rng)
    land = [[h > 0.5 for h in row] for row in heights]
    # Islands too small to hold a province sink; enclosed water too small
    # to be a lake fills.
    label, sizes = components(land)
    for y in range(GH):
        for x in range(GW):
            if land[y][x] and sizes[label[y][x]] < 25:
                land[y][x] = False
    water = [[not v for v in row] for row in land]
    wlabel, wsizes = components(water)
    ocean = max(range(len(wsizes)), key=lambda i: wsizes[i])
    lake = [[False] * GW for _ in range(GH)]
    for y in range(GH):
        for x in range(GW):
            if water[y][x] and wlabel[y][x] != ocean:
                if wsizes[wlabel[y][x]] < 30:
                    land[y][x] = True
                else:
                    lake[y][x] = True
    w.heights, w.land, w.lake = heights, land, lake

    land_cells = [(x, y) for y in range(GH) for x in range(GW) if land[y][x]]
    sea_cells = [(x, y) for y in range(GH) for x in range(GW) if not land[y][x] and not lake[y][x]]
    # As many tries to the cell on a larger map.
    area = GW * GH / (512 * 256)
    land_seeds = scatter_seeds(rng, land_cells, LAND_SPACING, int(40000 * area))
    sea_seeds = scatter_seeds(rng, sea_cells, SEA_SPACING, int(20000 * area))
    # Every island gets a seed; every lake is one province.
    label, sizes = components(land)
    seeded = {label[y][x] for x, y in land_seeds}
    for x, y in land_cells:
        if label[y][x] not in seeded:
            seeded.add(label[y][x])
            land_seeds.append((x, y))
    llabel, lsizes = components(lake)
    lake_seeds = {}
    for y in range(GH):
        for x in range(GW):
            if lake[y][x] and llabel[y][x] not in lake_seeds:
                lake_seeds[llabel[y][x]] = (x, y)

    owner = [[-1] * GW for _ in range(GH)]
    grow(rng, land, land_seeds, owner)
    sea_owner = [[-1] * GW for _ in range(GH)]
    is_sea = [[not land[y][x] and not lake[y][x] for x in range(GW)] for y in range(GH)]
    grow(rng, is_sea, sea_seeds, sea_owner)
    # Province ids: land first (by seed), then sea zones, then lakes.
    land_count = len(land_seeds)
    sea_count = len(sea_seeds)
    lake_list = sorted(lake_seeds)
    pid = [[0] * GW for _ in range(GH)]
    for y in range(GH):
        for x in range(GW):
            if land[y][x]:
                pid[y][x] = owner[y][x] + 1
            elif lake[y][x]:
                pid[y][x] = land_count + sea_count + 1 + lake_list.index(llabel[y][x])
            else:
                pid[y][x] = land_count + 1 + sea_owner[y][x]
    w.pid = pid
    w.land_count, w.sea_count, w.lake_count = land_count, sea_count, len(lake_list)
    w.count = land_count + sea_count + len(lake_list) + 1

    # Cells, centres and neighbours of each province.
    cells = [[] for _ in range(w.count)]
    for y in range(GH):
        for x in range(GW):
            cells[pid[y][x]].append((x, y))
    w.cells = cells
    neighbours = [set() for _ in range(w.count)]
    for y in range(GH):
        for x in range(GW):
            a = pid[y][x]
            for dx, dy in ((1, 0), (0, 1)):
                nx, ny = (x + dx) % GW, y + dy
                if ny < GH and pid[ny][nx] != a:
                    neighbours[a].add(pid[ny][nx])
                    neighbours[pid[ny][nx]].add(a)
    w.neighbours = neighbours
    w.centre = [None] * w.count
    for p in range(1, w.count):
        # The province's cell nearest to the mean of its cells (the mean
        # taken on the side of the seam where most cells lie).
        xs = [x for x, _ in cells[p]]
        ys = [y for _, y in cells[p]]
        ref = xs[0]
        unwrapped = [x if abs(x - ref) <= GW // 2 else (x - GW if x > ref else x + GW) for x in xs]
        mx, my = sum(unwrapped) / len(xs), sum(ys) / len(ys)
        best = min(cells[p], key=lambda c: (min(abs(c[0] - mx), GW - abs(c[0] - mx)) ** 2 + (c[1] - my) ** 2, c))
        # A cell well inside: one whose four neighbours are the province's.
        inner = [c for c in cells[p] if all(pid[c[1] + dy][(c[0] + dx) % GW] == p
                                            for dx, dy in NEIGHBOURS4 if 0 <= c[1] + dy < GH)]
        if inner:
            best = min(inner, key=lambda c: (min(abs(c[0] - mx), GW - abs(c[0] - mx)) ** 2 + (c[1] - my) ** 2, c))
        w.centre[p] = best

    # Climate by latitude (row 0 is the south), terrain by height and a
    # second noise for moisture.
    moisture = value_noise(rng, 24, 12)
    # The deserts' edge wanders a little north and south of its latitude,
    # by a noise of its own (the world's generator is left as it was).
    ragged = value_noise(Random(DESERT_EDGE_SEED), 48, 24)
    terrain = [[0] * GW for _ in range(GH)]
    for y in range(GH):
        lat = abs(y - GH / 2) / (GH / 2)
        for x in range(GW):
            dry = lat + (ragged(x, y) - 0.5) * 0.3
            if lake[y][x]:
                terrain[y][x] = LAKE
                continue
            if not land[y][x]:
                terrain[y][x] = OCEAN
                continue
            h = heights[y][x]
            m = moisture(x, y)
            if h > 0.8:
                t = MOUNTAINS
            elif h > 0.7:
                t = HILLS if (x + y) % 3 else HILLS2
            elif dry < 0.35 and m < 0.45:
                t = DESERT if m < 0.35 else DESERT2
            elif m > 0.58:
                t = FOREST if lat > 0.45 else FOREST2
            else:
                t = (PLAINS, PLAINS2, PLAINS3)[(x // 3 + y // 5) % 3]
            terrain[y][x] = t
    w.terrain = terrain
    w.province_terrain = [0] * w.count
    for p in range(1, w.count):
        counts = {}
        for x, y in cells[p]:
            kind = {PLAINS2: PLAINS, PLAINS3: PLAINS, FOREST2: FOREST, HILLS2: HILLS, DESERT2: DESERT}.get(
                terrain[y][x], terrain[y][x])
            counts[kind] = counts.get(kind, 0) + 1
        w.province_terrain[p] = max(sorted(counts), key=lambda k: counts[k])
    w.latitude = [abs(w.centre[p][1] - GH / 2) / (GH / 2) if p else 0 for p in range(w.count)]

    # Rivers: from high cells down the steepest way to the sea.
    river = set()
    sources = [c for c in land_cells if heights[c[1]][c[0]] > 0.74]
    for _ in range(40):
        if not sources:
            break
        x, y = sources[rng.below(len(sources))]
        path = []
        for _ in range(300):
            path.append((x, y))
            if not land[y][x]:
                break
            best = None
            for dx, dy in NEIGHBOURS4:
                nx, ny = (x + dx) % GW, y + dy
                if 0 <= ny < GH and (nx, ny) not in path:
                    key = (heights[ny][nx], dx, dy)
                    if best is None or key < best[0]:
                        best = (key, nx, ny)
            if best is None:
                break
            x, y = best[1], best[2]
        if len(path) > 12 and not land[path[-1][1]][path[-1][0]]:
            river.update(c for c in path if land[c[1]][c[0]])
    w.river = river
    return w


# --- Map files -----------------------------------------------------------------

def write_bytes(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("cp1252"))


def write_map(w, folder, names):
    colours = [make_map.colour(p) for p in range(w.count)]
    cell_rgb = [bytes((b, g, r)) * CELL for (r, g, b) in colours]
    province_rows, terrain_rows, topology_rows, river_rows = [], [], [], []
    for y in range(GH):
        prow = b"".join(cell_rgb[p] for p in w.pid[y])
        trow = bytes(t for t in w.terrain[y] for _ in range(CELL))
        rrow = bytearray(b"\xff" * WIDTH)
        for x in range(GW):
            if (x, y) in w.river:
                rrow[x * CELL + 1] = 100
                rrow[x * CELL + 2] = 100
        for dy in range(CELL):
            province_rows.append(prow)
            terrain_rows.append(trow)
            # A river is a line two pixels wide through its cells' middle.
            if dy in (1, 2):
                line = bytearray(rrow)
                for x in range(GW):
                    if (x, y) in w.river:
                        # Joined to the next river cell along the row.
                        if ((x + 1) % GW, y) in w.river:
                            for k in range(CELL):
                                line[(x * CELL + 1 + k) % WIDTH] = 100
                river_rows.append(bytes(line))
            else:
                line = bytearray(b"\xff" * WIDTH)
                for x in range(GW):
                    if (x, y) in w.river and ((x, y + 1) in w.river if dy == 3 else (x, y - 1) in w.river):
                        line[x * CELL + 1] = line[x * CELL + 2] = 100
                river_rows.append(bytes(line))
    # Heights: sea 0 to 30 by depth, land 40 up; interpolated between cell
    # centres so that slopes are smooth.
    def cell_height(x, y):
        h = w.heights[y][x]
        if w.land[y][x]:
            return 40 + (h - 0.5) * 400
        return max(0.0, h * 60 - 5)
    ch = [[cell_height(x, y) for x in range(GW)] for y in range(GH)]
    for py in range(HEIGHT):
        fy = (py + 0.5) / CELL - 0.5
        y0 = max(0, min(GH - 1, int(math.floor(fy))))
        y1 = min(GH - 1, y0 + 1)
        ty = min(1.0, max(0.0, fy - y0))
        r0, r1 = ch[y0], ch[y1]
        mixed = [a + (b - a) * ty for a, b in zip(r0, r1)]
        row = bytearray(WIDTH)
        for x in range(GW):
            a = mixed[x]
            b = mixed[(x + 1) % GW]
            for k in range(CELL):
                row[x * CELL + k] = int(a + (b - a) * (k + 0.5) / CELL) if a >= 0 else 0
        # Land stays above the sea's heights and sea below the land's.
        cy = py // CELL
        for x in range(GW):
            if w.land[cy][x]:
                for k in range(CELL):
                    if row[x * CELL + k] < 36:
                        row[x * CELL + k] = 36
            else:
                for k in range(CELL):
                    if row[x * CELL + k] > 30:
                        row[x * CELL + k] = 30
        topology_rows.append(bytes(min(255, v) for v in row))
    write_bytes(folder, "provinces.bmp", make_map.bitmap(WIDTH, HEIGHT, 24, province_rows))
    write_bytes(folder, "terrain.bmp", make_map.bitmap(WIDTH, HEIGHT, 8, terrain_rows))
    write_bytes(folder, "topology.bmp", make_map.bitmap(WIDTH, HEIGHT, 8, topology_rows))
    write_bytes(folder, "rivers.bmp", make_map.bitmap(WIDTH, HEIGHT, 8, river_rows))
    write_bytes(folder, "default.map", make_map.default_map(w.count, w.land_count + 1))
    write_bytes(folder, "definition.csv", make_map.definitions(w.count))
    write_bytes(folder, "adjacencies.csv", "From;To;Type;Through;Comment\n-1;-1;;;\n")
    shutil.copyfile(os.path.join(DATA, "map", "terrain.txt"), os.path.join(folder, "terrain.txt"))
    write_bytes(folder, "trees.txt", world_trees())

    def pixel(cell):
        return cell[0] * CELL + CELL // 2, cell[1] * CELL + CELL // 2

    positions = ["# Where the map draws each province's city, units, port and name."]
    w.ports = {}
    for p in range(1, w.count):
        x, y = pixel(w.centre[p])
        entry = [f"{p} = {{ # {names[p]}"]
        if p <= w.land_count:
            entry.append(f"\tunit = {{ x = {x} y = {y} }}")
            entry.append(f"\tcity = {{ x = {x}.0 y = {y}.0 }}")
            port = port_cell(w, p)
            if port is not None:
                (sx, sy), sea = port
                w.ports[p] = sea
                entry.append(f"\tport = {{ x = {sx * CELL + 1}.5 y = {sy * CELL + 1}.5 }}")
                entry.append("\tport_rotation = 1.5")
        entry.append(f"\ttext_position = {{ x = {x}.0 y = {y}.0 }}")
        # The name's letters stand about 1.75 map units high at scale 1 and
        # advance about 0.8 a letter: a name fills some two thirds of a land
        # province's width, more of a sea zone's.
        across = 32.0 if p <= w.land_count else 64.0
        biggest = 4.5 if p <= w.land_count else 7.0
        scale = max(2.0, min(biggest, across / max(len(names[p]), 1)))
        entry.append(f"\ttext_scale = {scale:.2f}")
        entry.append("}")
        positions.append("\n".join(entry))
    write_bytes(folder, "positions.txt", "\n".join(positions) + "\n")

    climate = {"tropical": [], "mild_winter": [], "normal_winter": [], "severe_winter": []}
    for p in range(1, w.land_count + 1):
        lat = w.latitude[p]
        if lat < 0.25:
            climate["tropical"].append(p)
        elif lat > 0.72:
            climate["severe_winter"].append(p)
        elif lat > 0.58:
            climate["normal_winter"].append(p)
        elif lat > 0.45:
            climate["mild_winter"].append(p)
    write_bytes(folder, "climate.txt", "".join(f"{k} = {{ {' '.join(map(str, v))} }}\n" for k, v in climate.items()))


def port_cell(w, p):
    """A sea cell beside the province, nearest its centre: the port lies in
    that sea zone."""
    best = None
    cx, cy = w.centre[p]
    for x, y in w.cells[p]:
        for dx, dy in NEIGHBOURS4:
            nx, ny = (x + dx) % GW, y + dy
            if 0 <= ny < GH and not w.land[ny][nx] and not w.lake[ny][nx]:
                d = (min(abs(nx - cx), GW - abs(nx - cx)) ** 2 + (ny - cy) ** 2, nx, ny)
                if best is None or d < best[0]:
                    best = (d, (nx, ny), w.pid[ny][nx])
    return None if best is None else (best[1], best[2])


# How densely the trees stand in the played world, by tree: the sample's
# densities put a tree on most pixels of the plains, a speckle of single
# crowns at the distance the played map is seen from; here the plains and
# hills have a scatter of pines and the forests stand close.
WORLD_TREE_DENSITIES = {"pine": 0.04, "oak": 0.85}


def world_trees():
    """The sample's trees.txt with the played world's densities."""
    with open(os.path.join(DATA, "map", "trees.txt"), encoding="ascii") as f:
        lines = f.read().split("\n")
    out, current = [], None
    for line in lines:
        stripped = line.strip()
        if stripped.endswith("= {") and not line.startswith("\t"):
            current = stripped.split()[0]
            out.append(line)
            if current in WORLD_TREE_DENSITIES:
                out.append("\ttree_density = %s" % WORLD_TREE_DENSITIES[current])
            continue
        if stripped.startswith("tree_density") and current in WORLD_TREE_DENSITIES:
            continue
        if stripped == "}":
            current = None
        out.append(line)
    return "\n".join(out)


def write_colormap(w, folder):
    """One pixel per map pixel, coloured by terrain and shaded by height."""
    palette = {PLAINS: (112, 150, 74), PLAINS2: (124, 156, 80), PLAINS3: (132, 160, 86), FOREST: (58, 104, 52),
               FOREST2: (70, 112, 56), HILLS: (138, 132, 88), HILLS2: (128, 124, 84), MOUNTAINS: (134, 128, 124),
               DESERT: (206, 190, 134), DESERT2: (196, 176, 122), OCEAN: (30, 70, 120), LAKE: (40, 86, 130)}
    rows = []
    for y in range(GH):
        cells = []
        for x in range(GW):
            r, g, b = palette[w.terrain[y][x]]
            shade = int((w.heights[y][x] - 0.5) * 60) if w.land[y][x] else int((w.heights[y][x] - 0.5) * 40)
            cells.append(bytes((max(0, min(255, b + shade)), max(0, min(255, g + shade)),
                                max(0, min(255, r + shade)))) * CELL)
        row = b"".join(cells)
        rows.extend([row] * CELL)
    write_bytes(os.path.join(folder, "terrain"), "colormap_hires.bmp", make_map.bitmap(WIDTH, HEIGHT, 24, rows))
    write_bytes(folder, "colormap.txt",
                "# The colour map the province textures are cut from: one pixel per map pixel.\n"
                "name = \"map/terrain/colormap_hires.bmp\"\nmultiplier = 1\n")


# --- Countries and history -------------------------------------------------------

def date_text(year, month=1, day=1):
    return f"{year}.{month}.{day}"


def graph_distance(w, start, limit):
    """Land provinces within the limit of steps from the start."""
    seen = {start: 0}
    frontier = [start]
    while frontier:
        nxt = []
        for p in frontier:
            for q in sorted(w.neighbours[p]):
                if 1 <= q <= w.land_count and q not in seen and seen[p] < limit:
                    seen[q] = seen[p] + 1
                    nxt.append(q)
        frontier = nxt
    return seen


def build_politics(rng, w):
    land = list(range(1, w.land_count + 1))
    # Continents: the land parts of a hundred provinces or more, the rest
    # isles.
    part = {}
    parts = []
    for p in land:
        if p in part:
            continue
        members = [p]
        part[p] = len(parts)
        for q in members:
            for r in sorted(w.neighbours[q]):
                if 1 <= r <= w.land_count and r not in part:
                    part[r] = part[p]
                    members.append(r)
        parts.append(members)
    # The continents: the land of each quarter of the map's width; the
    # parts of fewer than forty provinces are the isles. Each quarter has
    # its two cultures, one north and one south of the equator.
    isles = sorted(p for p in land if len(parts[part[p]]) < 40)
    continent_names = ["Westland", "Eastmark", "Southreach", "Farholm"]
    members = [[] for _ in continent_names]
    w.continent_of = {}
    for p in land:
        quarter = w.centre[p][0] * 4 // GW
        w.continent_of[p] = quarter
        if p not in isles:
            members[quarter].append(p)
    w.continents = {}
    for name, ids in zip(continent_names, members):
        if ids:
            w.continents[name.lower()] = (name, ids)
    if isles:
        w.continents["isles"] = ("The Isles", isles)
    culture_sets = [("roman", "etruscan"), ("greek", "macedonian"), ("samnite", "etruscan"), ("macedonian", "greek")]
    w.culture = {}
    for p in land:
        pair = culture_sets[w.continent_of[p]]
        w.culture[p] = pair[0] if w.centre[p][1] < GH // 2 else pair[1]

    # Capitals far apart on the continents, then each country grows over
    # its neighbours to its size; a third of the land stays free.
    candidates = [p for p in land if p not in isles]
    # The first capital lies nearest the middle of the map, where the game
    # set-up's view opens.
    middle = w.pid[GH // 2][GW // 2]
    if middle not in candidates:
        middle = min(candidates, key=lambda p: ((w.centre[p][0] - GW / 2) ** 2 + (w.centre[p][1] - GH / 2) ** 2, p))
    capitals = [middle]
    taken_near = set(graph_distance(w, middle, 4))
    for _ in range(5000):
        if len(capitals) == COUNTRY_COUNT:
            break
        p = candidates[rng.below(len(candidates))]
        if p in taken_near:
            continue
        capitals.append(p)
        taken_near.update(graph_distance(w, p, 4))
    w.owner = {}
    sizes = [rng.between(4, 30) for _ in capitals]
    for i, p in enumerate(capitals):
        w.owner[p] = i
    frontier = [[c] for c in capitals]
    grown = True
    while grown:
        grown = False
        for i in range(len(capitals)):
            if sum(1 for v in w.owner.values() if v == i) >= sizes[i]:
                continue
            options = sorted({q for p in frontier[i] for q in w.neighbours[p]
                              if 1 <= q <= w.land_count and q not in w.owner})
            if not options:
                continue
            q = options[rng.below(len(options))]
            w.owner[q] = i
            frontier[i].append(q)
            grown = True

    names_taken = set(n for _, n, _ in SAMPLE_TAGS)
    extra = make_names(rng, len(capitals), names_taken)
    countries = []
    tags_taken = {"REB", "PIR", "BAR", "TRN"} | {t for t, _, _ in SAMPLE_TAGS}
    for i, capital in enumerate(capitals):
        if i < len(SAMPLE_TAGS):
            tag, name, adjective = SAMPLE_TAGS[i]
        else:
            name = extra[i]
            adjective = name + ("n" if name[-1] in "aeiou" else "ian")
            letters = [c for c in name.upper() if c.isalpha()]
            tag = None
            for a in range(1, len(letters)):
                for b in range(a + 1, len(letters)):
                    candidate = letters[0] + letters[a] + letters[b]
                    if candidate not in tags_taken:
                        tag = candidate
                        break
                if tag:
                    break
            tags_taken.add(tag)
        culture = w.culture[capital]
        group, religion, gfx = CULTURES[culture]
        tech = "mediterranean"
        if rng.below(5) == 0:
            religion = rng.pick(EASTERN_RELIGIONS)
            tech = "levantine"
        government = GOVERNMENTS[rng.below(3)] if i >= len(SAMPLE_TAGS) else (
            "oligarchic_republic", "tribal_chiefdom", "kingdom", "kingdom", "kingdom")[i]
        if government == "tribal_chiefdom" and rng.below(2):
            tech = "barbarian"
        colour = (40 + rng.below(190), 40 + rng.below(190), 40 + rng.below(190))
        countries.append({
            "tag": tag, "name": name, "adjective": adjective, "capital": capital, "culture": culture,
            "group": group, "religion": religion, "gfx": gfx, "government": government, "tech": tech,
            "colour": colour, "second": (230 - colour[1] // 2, 200 - colour[2] // 3, 60 + colour[0] // 2),
            "provinces": sorted(p for p, o in w.owner.items() if o == i),
        })
    for c in countries:
        for p in c["provinces"]:
            w.culture[p] = c["culture"]
    w.countries = countries
    w.country_of = {p: countries[o]["tag"] for p, o in w.owner.items()}
    w.religion = {}
    for p in land:
        if p in w.owner:
            w.religion[p] = countries[w.owner[p]]["religion"]
        else:
            w.religion[p] = CULTURES[w.culture[p]][1]
    return w


def trade_goods(rng, w, p):
    terrain = w.province_terrain[p]
    tropical = w.latitude[p] < 0.25
    roll = rng.below(100)
    if p in w.ports and roll < 30:
        return "timber"
    if terrain == MOUNTAINS:
        return "iron" if roll < 70 else "horses"
    if terrain == HILLS:
        return ("iron", "wine", "grain")[roll % 3]
    if terrain == FOREST:
        return "timber" if roll < 60 else ("grain" if roll < 80 else "iron")
    if terrain == DESERT:
        if tropical and roll < 35:
            return "elephants"
        return "horses" if roll < 65 else "papyrus"
    if roll < 45:
        return "grain"
    if roll < 65:
        return "wine"
    if roll < 80:
        return "horses"
    return "papyrus" if tropical else "grain"


class Court:
    """The characters of the world, their files written from their lives."""

    def __init__(self, rng):
        self.rng = rng
        self.people = []
        self.families = {}

    def family(self, group, taken):
        options = {
            "latin": ["Aemilius", "Claudius", "Cornelius", "Fabius", "Julius", "Valerius", "Marcellus", "Sulpicius",
                      "Licinius", "Horatius", "Manlius", "Postumius", "Sempronius", "Servilius", "Furius"],
            "hellenic": ["Argeadai", "Antigonidai", "Lagidai", "Seleukidai", "Aiakidai", "Bakchiadai", "Alkmaionidai",
                         "Peisistratidai", "Eteoboutadai", "Kypselidai", "Temenidai", "Battiadai"],
        }[group]
        free = [f for f in options if (group, f) not in taken]
        name = self.rng.pick(free) if free else self.rng.pick(options)
        taken.add((group, name))
        return name

    def add(self, country, family, born, female=False, father=None, mother=None, died=None, birth_province=None,
            skill=None):
        rng = self.rng
        group = country["group"]
        first = rng.pick(FEMALE_NAMES[group] if female else MALE_NAMES[group])
        if group == "latin":
            family_shown = family if not female else family[:-2] + "a"
        else:
            family_shown = family
        person = {
            "id": len(self.people) + 1, "name": f"{first} {family_shown}", "family": family.lower(),
            "female": female, "culture": country["culture"], "religion": country["religion"],
            "who": country["tag"], "province": birth_province or country["capital"], "born": born,
            "died": died, "father": father, "mother": mother, "spouse": None, "married": None,
            "skills": skill or (rng.between(1, 9), rng.between(1, 9), rng.between(1, 9)),
            "traits": sorted({rng.pick(TRAITS) for _ in range(rng.between(1, 2))}),
        }
        self.people.append(person)
        return person

    def marry(self, a, b, year):
        a["spouse"], b["spouse"] = b["id"], a["id"]
        a["married"] = b["married"] = (year, 6, 1)

    def text(self, person):
        lines = [f"# A character of the generated world; the file's name is his id number.",
                 f"name = \"{person['name']}\"", f"family_name = \"{person['family']}\""]
        if person["female"]:
            lines.append("female = yes")
        lines += [f"culture = {person['culture']}", f"religion = {person['religion']}", f"who = \"{person['who']}\"",
                  f"birth_province = {person['province']}", f"military = {person['skills'][0]}",
                  f"charisma = {person['skills'][1]}", f"finesse = {person['skills'][2]}"]
        lines += [f"add_trait = {t}" for t in person["traits"]]
        lines.append("")
        born = date_text(*person["born"])
        block = [f"{born} = {{", f"\tbirth = \"{born}\""]
        if person["father"]:
            block.append(f"\tfather = {{ id = {person['father']} type = 44 }}")
        if person["mother"]:
            block.append(f"\tmother = {{ id = {person['mother']} type = 44 }}")
        lines += block + ["}"]
        if person["spouse"]:
            lines += [f"{date_text(*person['married'])} = {{", f"\tadd_spouse = {{ id = {person['spouse']} type = 44 }}",
                      "}"]
        if person["died"]:
            died = date_text(*person["died"])
            lines += [f"{died} = {{", f"\tdeath = \"{died}\"", "}"]
        return "\n".join(lines) + "\n"


def build_courts(rng, w):
    court = Court(rng)
    taken = set()
    year = START[0]
    for c in w.countries:
        rng_month = lambda: (rng.between(1, 12), rng.between(1, 28))  # noqa: E731
        family = court.family(c["group"], taken)
        c["history"] = []
        monarchy = c["government"] != "oligarchic_republic"
        # The old ruler, dead before the start in a monarchy, and his son,
        # who rules now, with his wife and children.
        old = court.add(c, family, (year - rng.between(62, 75), *rng_month()),
                        died=(year - rng.between(1, 6), *rng_month()) if monarchy else None)
        old_wife = court.add(c, family, (old["born"][0] + rng.between(1, 6), *rng_month()), female=True)
        court.marry(old, old_wife, old["born"][0] + 20)
        ruler = court.add(c, family, (old["born"][0] + rng.between(22, 30), *rng_month()), father=old["id"],
                          mother=old_wife["id"], skill=(rng.between(3, 9), rng.between(3, 9), rng.between(3, 9)))
        wife = court.add(c, court.family(c["group"], taken), (ruler["born"][0] + rng.between(0, 5), *rng_month()),
                         female=True)
        wife["family"] = family.lower()
        court.marry(ruler, wife, ruler["born"][0] + 20)
        children = []
        for k in range(rng.between(1, 3)):
            born = ruler["born"][0] + 22 + 3 * k + rng.below(3)
            if born >= year:
                break
            children.append(court.add(c, family, (born, *rng_month()), female=k > 0 and rng.below(2) == 1,
                                      father=ruler["id"], mother=wife["id"]))
        courtiers = []
        for _ in range(rng.between(2, 4)):
            courtiers.append(court.add(c, court.family(c["group"], taken), (year - rng.between(22, 50), *rng_month()),
                                       birth_province=rng.pick(c["provinces"])))
        if monarchy:
            c["history"].append(((old["born"][0] + 25, 3, 1), f"ruler = {old['id']}"))
            c["history"].append((old["died"], f"ruler = {ruler['id']}"))
        else:
            # The republic's first man, chosen two years before the start:
            # the set-up's summary names him, and the game's elections
            # follow him.
            c["history"].append(((year - 2, 2, 1), f"ruler = {ruler['id']}"))
        c["courtiers"] = courtiers
        c["ruler"] = ruler
    # Men of each court who hold no post when the game starts: the envoys
    # of its diplomacy, beside the courtiers the first appointments take.
    # They come from a generator of their own, so that the rest of the
    # world stays as it was.
    envoys = Random(ENVOY_SEED)
    court.rng = envoys
    for c in w.countries:
        c["envoys"] = [court.add(c, court.family(c["group"], taken),
                                 (year - envoys.between(24, 46), envoys.between(1, 12), envoys.between(1, 28)),
                                 birth_province=envoys.pick(c["provinces"]))
                       for _ in range(ENVOYS_PER_COURT)]
    court.rng = rng
    w.court = court
    return w


def build_relations(rng, w):
    """Alliances, marriages and tribute between neighbours, a war fought
    before the start and one that begins after it."""
    countries = w.countries
    index = {c["tag"]: i for i, c in enumerate(countries)}
    near = {c["tag"]: set() for c in countries}
    for p, tag in w.country_of.items():
        for q in w.neighbours[p]:
            other = w.country_of.get(q)
            if other and other != tag:
                near[tag].add(other)
    # Countries that face each other over a sea zone count as near too.
    by_sea = {}
    for p, sea in w.ports.items():
        if p in w.country_of:
            by_sea.setdefault(sea, set()).add(w.country_of[p])
    for tags in by_sea.values():
        for a in tags:
            near[a] |= tags - {a}
    pairs = sorted({tuple(sorted((a, b))) for a in near for b in near[a]})
    relations = []
    allied = set()
    used = set()
    for a, b in pairs:
        same = countries[index[a]]["group"] == countries[index[b]]["group"]
        if same and len(allied) < 6 and a not in used and b not in used and rng.below(3) == 0:
            relations.append(f"alliance = {{ first = \"{a}\" second = \"{b}\" start_date = {START[0] - rng.between(2, 15)}.1.1 }}")
            allied.add((a, b))
            used |= {a, b}
    marriages = 0
    for a, b in pairs:
        if marriages < 5 and (a, b) not in allied and rng.below(4) == 0:
            relations.append(f"royal_marriage = {{ first = \"{a}\" second = \"{b}\" start_date = {START[0] - rng.between(1, 8)}.5.1 }}")
            marriages += 1
    small = sorted((len(c["provinces"]), c["tag"]) for c in countries)
    for size, tag in small[:2]:
        bigger = sorted((len(countries[index[o]]["provinces"]), o) for o in near[tag]
                        if len(countries[index[o]]["provinces"]) > size * 2)
        if bigger:
            relations.append(f"tribute = {{ first = \"{tag}\" second = \"{bigger[-1][1]}\" start_date = {START[0] - 4}.3.1 }}")
    w.relations = relations

    # The wars: between rivals of neighbouring land, the past one with a
    # battle its defenders won.
    land_pairs = []
    for p, tag in sorted(w.country_of.items()):
        for q in sorted(w.neighbours[p]):
            other = w.country_of.get(q)
            if other and other != tag and (tag, other) not in land_pairs and (other, tag) not in land_pairs and \
                    tuple(sorted((tag, other))) not in allied:
                land_pairs.append((tag, other, q))
    w.wars = []
    if land_pairs:
        a, b, where = land_pairs[rng.below(len(land_pairs))]
        ca, cb = countries[index[a]], countries[index[b]]
        y = START[0] - 8
        w.wars.append(("the old war", [
            f"name = \"The War of {w.names[where]}\"",
            f"{y}.4.1 = {{ add_attacker = {a} add_defender = {b} }}",
            f"{y + 1}.6.20 = {{",
            "\tbattle = {",
            f"\t\tname = \"{w.names[where]}\"",
            f"\t\tlocation = {where}",
            "\t\tresult = no",
            f"\t\tattacker = {{ leader = {ca['courtiers'][0]['id']} militia = 8000 cavalry = 1000 losses = 25 }}",
            f"\t\tdefender = {{ leader = {cb['courtiers'][0]['id']} militia = 7000 archers = 2000 losses = 15 }}",
            "\t}",
            "}",
            f"{y + 3}.9.1 = {{ rem_attacker = {a} rem_defender = {b} }}",
        ]))
        later = [pair for pair in land_pairs if a not in pair[:2] and b not in pair[:2]]
        if later:
            c, d, where2 = later[rng.below(len(later))]
            w.wars.append(("the frontier war", [
                f"name = \"The Frontier War\"",
                f"{START[0]}.5.1 = {{ add_attacker = {c} add_defender = {d} }}",
                f"{START[0] + 2}.10.1 = {{ rem_attacker = {c} rem_defender = {d} }}",
            ]))
    return w


def texts_row(key, text):
    return key + ";" + ";".join([text] * LANGUAGES) + ";"


def tga_flag(colours):
    """32 x 32 pixels, three upright bands."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 32, 32, 32, 0x28)
    row = b"".join(bytes((colours[x * 3 // 32][2], colours[x * 3 // 32][1], colours[x * 3 // 32][0], 255))
                   for x in range(32))
    return header + row * 32


def link(source, target):
    os.symlink(os.path.relpath(source, os.path.dirname(target)), target)


def write_folder_of_links(source, target, own):
    os.makedirs(target, exist_ok=True)
    for entry in sorted(os.listdir(source)):
        if entry not in own:
            link(os.path.join(source, entry), os.path.join(target, entry))



REGION_SIZE = 6


def split_regions(w, country):
    """The country's provinces as regions of at most REGION_SIZE
    neighbouring provinces each, the capital's first: each region grows
    from the lowest province left, through the country's own neighbours, in
    province order."""
    left = set(country["provinces"])
    parts = []
    seeds = [country["capital"]] if country["capital"] in left else []
    while left:
        seed = seeds.pop() if seeds else min(left)
        part = [seed]
        left.discard(seed)
        frontier = [seed]
        while frontier and len(part) < REGION_SIZE:
            options = sorted(q for p in frontier for q in w.neighbours[p] if q in left)
            if not options:
                break
            q = options[0]
            part.append(q)
            left.discard(q)
            frontier.append(q)
        parts.append(sorted(part))
    return parts

# The marching speeds of the military defines (14 to 19 for the land
# categories, 20 for ships): a unit's day covers that many pixels of plain
# ground. This map's provinces are some 36 pixels across, three to four
# times the sample world's, so its units march SPEED_SCALE times as far a
# day: a step takes one to three weeks, not two to five months.
SPEED_DEFINES = range(14, 21)
SPEED_SCALE = 4


def write_defines(out):
    """The sample world's defines, with the marching speeds scaled to this
    map's province size."""
    with open(os.path.join(DATA, "common", "defines.txt"), encoding="utf-8") as f:
        text = f.read()
    start = text.index("military = {")
    end = text.index("}", start)
    lines = text[start:end].split("\n")
    index = 0
    for i, line in enumerate(lines[1:], 1):
        values = line.split()
        if not values:
            continue
        for j, value in enumerate(values):
            if index + j in SPEED_DEFINES:
                values[j] = format(float(value) * SPEED_SCALE, "g")
        index += len(values)
        lines[i] = "\t" + " ".join(values)
    scaled = "\n".join(lines)
    note = ("# The sample world's constants; the units' marching speeds (military 14\n"
            "# to 20) are scaled to this map's larger provinces.\n")
    with open(os.path.join(out, "common", "defines.txt"), "w", encoding="utf-8") as f:
        f.write(note + text[:start] + scaled + text[end:])


def write_world(w, out):
    for entry in SHARED_FOLDERS:
        link(os.path.join(DATA, entry), os.path.join(out, entry))
    write_folder_of_links(os.path.join(DATA, "common"), os.path.join(out, "common"), OWN_COMMON)
    write_defines(out)
    write_folder_of_links(os.path.join(DATA, "gfx"), os.path.join(out, "gfx"), OWN_GFX)
    write_folder_of_links(os.path.join(DATA, "localisation"), os.path.join(out, "localisation"), OWN_TEXTS)
    common = os.path.join(out, "common")
    countries_folder = os.path.join(common, "countries")
    os.makedirs(countries_folder)
    lines = ["# The countries of the generated world: each tag with the file of the common folder that",
             "# describes it. The rebels, the pirates and the barbarians come first; the surveyors",
             "# of the placement editor last.", "",
             "REB = \"countries/Rebels.txt\"", "PIR = \"countries/Pirates.txt\"",
             "BAR = \"countries/Barbarians.txt\""]
    for name in ("Rebels.txt", "Pirates.txt", "Barbarians.txt"):
        shutil.copyfile(os.path.join(DATA, "common", "countries", name), os.path.join(countries_folder, name))
    colours = ["# The three colours of each country's flags and uniforms.",
               "REB = { color1 = { 90 90 90 } color2 = { 60 60 60 } color3 = { 200 200 200 } }",
               "PIR = { color1 = { 20 20 20 } color2 = { 240 240 240 } color3 = { 150 20 20 } }",
               "BAR = { color1 = { 130 110 80 } color2 = { 90 60 30 } color3 = { 200 180 140 } }"]
    flags = os.path.join(out, "gfx", "flags")
    os.makedirs(flags)
    for name in ("REB", "PIR", "BAR"):
        shutil.copyfile(os.path.join(DATA, "gfx", "flags", name + ".tga"), os.path.join(flags, name + ".tga"))
    country_texts = []
    ships = make_names(w.rng, 10 * len(w.countries), set(w.names[1:]) | {c["name"] for c in w.countries})
    for i, c in enumerate(w.countries):
        lines.append(f"{c['tag']} = \"countries/{c['name']}.txt\"")
        r, g, b = c["colour"]
        body = [f"# {c['name']}, a country of the generated world.", f"color = {{ {r} {g} {b} }}",
                f"graphical_culture = {c['gfx']}", f"primary_culture = {c['culture']}", f"religion = {c['religion']}",
                f"government = {c['government']}", f"technology_group = {c['tech']}", f"capital = {c['capital']}"]
        if c["government"] in SUCCESSION:
            body.append(f"succession = {w.rng.pick(SUCCESSION[c['government']])}")
        body.append("ship_names = {\n\t" + " ".join(f"\"{n}\"" for n in ships[i * 10:i * 10 + 10]) + "\n}")
        write_bytes(countries_folder, c["name"] + ".txt", "\n".join(body) + "\n")
        second = c["second"]
        colours.append(f"{c['tag']} = {{ color1 = {{ {r} {g} {b} }} color2 = {{ {second[0]} {second[1]} {second[2]} }} "
                       "color3 = { 240 240 240 } }")
        write_bytes(flags, c["tag"] + ".tga", tga_flag([c["colour"], (240, 240, 240), second]))
        if c["tag"] not in {t for t, _, _ in SAMPLE_TAGS}:
            country_texts += [texts_row(c["tag"], c["name"]), texts_row(c["tag"] + "_ADJ", c["adjective"])]
    # Last, the surveyors of the placement editor, as in the sample.
    lines.append("TRN = \"countries/Surveyors.txt\"")
    shutil.copyfile(os.path.join(DATA, "common", "countries", "Surveyors.txt"),
                    os.path.join(countries_folder, "Surveyors.txt"))
    colours.append("TRN = { color1 = { 200 190 150 } color2 = { 70 90 120 } color3 = { 255 255 255 } }")
    shutil.copyfile(os.path.join(DATA, "gfx", "flags", "TRN.tga"), os.path.join(flags, "TRN.tga"))
    write_bytes(common, "countries.txt", "\n".join(lines) + "\n")
    write_bytes(common, "country_colors.txt", "\n".join(colours) + "\n")

    # The regions with governors: the five largest countries' lands, each
    # cut into the capital's region (the ruler governs it) and regions of
    # neighbouring provinces around it, which take governors; the history
    # gives the first of these one.
    largest = sorted(w.countries, key=lambda c: (-len(c["provinces"]), c["tag"]))[:5]
    regions = []
    labels = region_names(w, sum(len(split_regions(w, c)) for c in largest))
    for c in largest:
        base = c["name"].lower().replace(" ", "_") + "_region"
        parts = split_regions(w, c)
        for n, provinces in enumerate(parts):
            key = base if n == 0 else f"{base}_{n + 1}"
            regions.append((key, c, provinces, labels[len(regions)]))
        governed = regions[-len(parts) + 1][0] if len(parts) > 1 else base
        c["history"].append(((START[0] - 2, 3, 1), f"{governed} = {c['courtiers'][-1]['id']}"))
    map_folder = os.path.join(out, "map")
    write_bytes(map_folder, "region.txt", "".join(
        f"{key} = {{\n\tprovinces = {{ {' '.join(map(str, provinces))} }}\n\ttag = {c['tag']}\n}}\n"
        for key, c, provinces, _ in regions))
    write_bytes(common, "region_colors.txt",
                "# The colours of the regions' map mode, one per region in the order of map/region.txt.\n" +
                "".join(f"color = {{ {c['colour'][0]} {c['colour'][1]} {c['colour'][2]} }}\n"
                        for _, c, _, _ in regions))
    write_bytes(map_folder, "continent.txt", "".join(f"{key} = {{ {' '.join(map(str, ids))} }}\n"
                                                     for key, (_, ids) in w.continents.items()))

    by_size = sorted(w.countries, key=lambda c: (-len(c["provinces"]), c["tag"]))
    bookmarks = ["# The start dates the game set-up offers; the set-up starts a game at the first.", "",
                 "bm_world_dawn = {", "    name = \"BM_WORLD_DAWN\"", "    desc = \"BM_WORLD_DAWN_DESC\"",
                 f"    date = {date_text(*START)}"]
    bookmarks += [f"    country = {c['tag']}" for c in by_size[:8]]
    bookmarks += ["}", "", "bm_world_frontier = {", "    name = \"BM_WORLD_FRONTIER\"",
                  "    desc = \"BM_WORLD_FRONTIER_DESC\"", f"    date = {START[0] + 1}.1.1"]
    bookmarks += [f"    country = {c['tag']}" for c in by_size[8:14]]
    bookmarks += ["}"]
    write_bytes(common, "bookmarks.txt", "\n".join(bookmarks) + "\n")

    # History.
    history = os.path.join(out, "history")
    for c in w.countries:
        body = [f"# {c['name']}'s history.", f"capital = {c['capital']}"]
        body += [f"{date_text(*d)} = {{ {s} }}" for d, s in sorted(c["history"])]
        write_bytes(os.path.join(history, "countries"), f"{c['tag']} - {c['name']}.txt", "\n".join(body) + "\n")
    for person in w.court.people:
        write_bytes(os.path.join(history, "characters"), f"{person['id']}.txt", w.court.text(person))
    write_bytes(os.path.join(history, "diplomacy"), "relations.txt",
                "# The relations of the generated world before and after the start.\n" + "\n".join(w.relations) + "\n")
    for name, body in w.wars:
        write_bytes(os.path.join(history, "wars"), name + ".txt", "\n".join(body) + "\n")
    capitals = {c["capital"] for c in w.countries}
    for p in range(1, w.land_count + 1):
        body = [f"# {w.names[p]}, a province of the generated world."]
        tag = w.country_of.get(p)
        rng = w.rng
        if tag:
            body += [f"owner = {tag}", f"controller = {tag}", f"add_core = {tag}"]
        body += [f"culture = {w.culture[p]}", f"religion = {w.religion[p]}", f"trade_goods = {w.goods[p]}"]
        citizens = rng.between(5, 25) if tag else rng.between(2, 10)
        slaves = rng.between(3, 15)
        body.append(f"split = {citizens}.{100 - citizens - slaves}.{slaves}")
        population = rng.between(40, 300) / 10 if tag else rng.between(10, 60) / 10
        if p in capitals:
            population += 15
        body.append(f"population = {population:.1f}")
        body.append(f"civilization_value = {rng.between(25, 50) if tag else rng.between(5, 20)}")
        if p in capitals:
            body.append("forum = yes")
        if not tag and w.province_terrain[p] in (PLAINS, DESERT) and rng.below(4) == 0:
            body.append(f"barbarian_power = {rng.between(1, 3)}")
        write_bytes(os.path.join(history, "provinces"), f"{p} - {w.names[p]}.txt", "\n".join(body) + "\n")

    # Texts: the sample's tables but for the map's names and the countries.
    texts = os.path.join(out, "localisation")
    header = ["#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;RUSSIAN;"
              "FINNISH;"]
    with open(os.path.join(DATA, "localisation", "countries.csv"), "rb") as f:
        base = f.read().decode("cp1252").rstrip("\n").split("\n")
    write_bytes(texts, "countries.csv", "\n".join(base + country_texts) + "\n")
    with open(os.path.join(DATA, "localisation", "map.csv"), "rb") as f:
        base = f.read().decode("cp1252").rstrip("\n").split("\n")
    sample_keys = {"CALC_PATHS", "west", "east"} | {k for k in (line.split(";")[0] for line in base)
                                                    if k.startswith("PROV") and k[4:].isdigit() or k.endswith("_region")}
    rows = [line for line in base if line.split(";")[0] not in sample_keys]
    rows += ["#The names of the generated world's provinces, regions and continents;",
             texts_row("CALC_PATHS", "Calculating paths...")]
    rows += [texts_row(f"PROV{p}", w.names[p]) for p in range(1, w.count)]
    rows += [texts_row(key, label) for key, _, _, label in regions]
    rows += [texts_row(key, name) for key, (name, _) in w.continents.items()]
    write_bytes(texts, "map.csv", "\n".join(rows) + "\n")
    write_bytes(texts, "world.csv", "\n".join(header + [
        "#The generated world's bookmarks;",
        texts_row("BM_WORLD_DAWN", "The age of kings"),
        texts_row("BM_WORLD_DAWN_DESC", f"{len(w.countries)} countries share four continents at the start of the game."),
        texts_row("BM_WORLD_FRONTIER", "The frontier war"),
        texts_row("BM_WORLD_FRONTIER_DESC", "A year into the war along the frontier."),
    ]) + "\n")


def region_names(w, count):
    """Names of the regions, each of its own: a made name that is no
    province's or country's, and a word for the land ("Dorwick March"). Drawn
    from a generator of their own, so that the rest of the world is drawn as
    before."""
    rng = Random(w.seed * 31 + 7)
    taken = set(w.names) | {c["name"] for c in w.countries}
    labels = []
    for base in make_names(rng, count, taken):
        labels.append(f"{base} {rng.pick(REGION_WORDS)}")
    return labels


def province_names(rng, w):
    taken = set()
    names = [""] + make_names(rng, w.land_count, taken)
    seas = make_names(rng, w.sea_count + w.lake_count, taken)
    for i in range(w.sea_count):
        names.append(f"{rng.pick(SEA_WORDS)} of {seas[i]}")
    for i in range(w.lake_count):
        names.append(f"Lake {seas[w.sea_count + i]}")
    check_unique_names(names[1:])
    return names


def check_unique_names(names):
    """Stops the generator when two provinces would share a name: a player
    could not tell them apart on the map, in the panels or in the messages."""
    seen = {}
    for number, name in enumerate(names, start=1):
        if name.lower() in seen:
            raise SystemExit(f"provinces {seen[name.lower()]} and {number} are both named {name!r}")
        seen[name.lower()] = number


def generate(out, seed):
    rng = Random(seed)
    w = build_map(rng)
    w.rng = rng
    w.seed = seed
    w.names = province_names(rng, w)
    # What the game wrote beside the world (settings, saves, logs) stays;
    # what the generator writes is written anew.
    os.makedirs(out, exist_ok=True)
    for entry in WRITTEN:
        path = os.path.join(out, entry)
        if os.path.islink(path) or os.path.isfile(path):
            os.remove(path)
        elif os.path.isdir(path):
            shutil.rmtree(path)
    map_folder = os.path.join(out, "map")
    write_map(w, map_folder, w.names)
    make_world_textures.terrain_textures(map_folder)
    write_colormap(w, map_folder)
    make_minimap.make_minimap(out)
    build_politics(rng, w)
    w.goods = {p: trade_goods(rng, w, p) for p in range(1, w.land_count + 1)}
    # Every country can raise militia and, with a port, build ships.
    for c in w.countries:
        goods = {w.goods[p] for p in c["provinces"]}
        if "grain" not in goods:
            w.goods[c["capital"]] = "grain"
        ports = [p for p in c["provinces"] if p in w.ports and p != c["capital"]]
        if ports and "timber" not in {w.goods[p] for p in ports}:
            w.goods[ports[0]] = "timber"
    build_courts(rng, w)
    build_relations(rng, w)
    write_world(w, out)
    return w


def main(argv):
    args = argv[1:]
    seed = 84
    if "--seed" in args:
        at = args.index("--seed")
        seed = int(args[at + 1])
        del args[at:at + 2]
    if "--provinces" in args:
        at = args.index("--provinces")
        provinces = int(args[at + 1]) if at + 1 < len(args) and args[at + 1].isdigit() else 0
        if not 1000 <= provinces <= 20000:
            sys.exit(__doc__)
        configure(provinces)
        del args[at:at + 2]
    if len(args) != 1:
        sys.exit(__doc__)
    w = generate(os.path.abspath(args[0]), seed)
    print(f"{w.land_count} land provinces, {w.sea_count} sea zones, {w.lake_count} lakes, "
          f"{len(w.countries)} countries, {len(w.court.people)} characters")


if __name__ == "__main__":
    main(sys.argv)
