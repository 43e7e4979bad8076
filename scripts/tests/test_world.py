#!/usr/bin/python3
"""Checks scripts/make_world.py: a seed gives the same files on every run
(another seed another world), the world's files agree with each other
(every province has its history, every country its capital, court and
texts), and a second run leaves what the game wrote beside the world."""

import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import make_world  # noqa: E402


def tree(folder):
    """Every file and link under the folder: a file by its bytes, a link by
    its target (not followed)."""
    found = {}
    for base, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(base, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path):
                found[key] = "-> " + os.readlink(path)
                if name in folders:
                    folders.remove(name)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    found[key] = f.read()
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


class WorldTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.folder = os.path.join(cls.scratch.name, "world")
        cls.world = make_world.generate(cls.folder, 84)
        cls.files = tree(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_same_seed_writes_the_same_files_and_another_seed_another_map(self):
        again = os.path.join(self.scratch.name, "again")
        make_world.generate(again, 84)
        self.assertEqual(tree(again), self.files)
        other = os.path.join(self.scratch.name, "other")
        make_world.generate(other, 85)
        with open(os.path.join(other, "map", "provinces.bmp"), "rb") as f:
            self.assertNotEqual(f.read(), self.files[os.path.join("map", "provinces.bmp")])

    def test_a_second_run_keeps_the_games_own_files_and_drops_its_old_ones(self):
        folder = os.path.join(self.scratch.name, "rerun")
        make_world.generate(folder, 84)
        for name in ("settings.txt", os.path.join("map", "cache", "time"), os.path.join("history", "old.txt")):
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write("x")
        make_world.generate(folder, 84)
        self.assertTrue(os.path.exists(os.path.join(folder, "settings.txt")))
        # The map's caches belong to the map written before.
        self.assertFalse(os.path.exists(os.path.join(folder, "map", "cache")))
        self.assertFalse(os.path.exists(os.path.join(folder, "history", "old.txt")))

    def test_the_world_is_of_real_size(self):
        w = self.world
        self.assertGreaterEqual(w.land_count, 300)
        self.assertGreaterEqual(w.sea_count, 50)
        self.assertGreaterEqual(w.lake_count, 1)
        self.assertTrue(15 <= len(w.countries) <= 30)
        self.assertGreaterEqual(len(w.continents), 3)
        default = read(os.path.join(self.folder, "map", "default.map"))
        self.assertIn(f"max_provinces = {w.count}\n", default)
        self.assertIn(f"sea_starts = {w.land_count + 1}\n", default)
        # Several cultures, religions and governments, and varied goods.
        self.assertGreaterEqual(len({c["culture"] for c in w.countries}), 4)
        self.assertGreaterEqual(len({c["religion"] for c in w.countries}), 3)
        self.assertEqual(len({c["government"] for c in w.countries}), 3)
        goods = list(w.goods.values())
        for name in ("grain", "wine", "iron", "horses", "timber", "papyrus"):
            self.assertGreaterEqual(goods.count(name), len(goods) // 40, name)

    def test_the_largest_countries_have_regions_that_take_governors(self):
        # The capital's region is the ruler's; a country of more provinces
        # than one region holds has others, each of neighbouring provinces,
        # that take governors.
        regions = re.findall(r"(\w+_region\w*) = \{\n\tprovinces = \{ ([\d ]+) \}\n\ttag = (\w+)",
                             read(os.path.join(self.folder, "map", "region.txt")))
        self.assertTrue(regions)
        texts = read(os.path.join(self.folder, "localisation", "map.csv"))
        by_tag = {}
        for key, provinces, tag in regions:
            self.assertIn(f"\n{key};", texts)
            by_tag.setdefault(tag, []).append([int(p) for p in provinces.split()])
        countries = {c["tag"]: c for c in self.world.countries}
        for tag, parts in by_tag.items():
            with self.subTest(tag):
                country = countries[tag]
                self.assertIn(country["capital"], parts[0])
                self.assertEqual(sorted(p for part in parts for p in part), sorted(country["provinces"]))
                if len(country["provinces"]) > make_world.REGION_SIZE:
                    self.assertGreater(len(parts), 1)

    def test_every_region_has_a_name_of_its_own(self):
        # Named as a place, not numbered after its country: no two alike,
        # none a province's or a country's name, no digit.
        texts = read(os.path.join(self.folder, "localisation", "map.csv"))
        keys = re.findall(r"(\w+_region\w*) = \{", read(os.path.join(self.folder, "map", "region.txt")))
        self.assertGreater(len(keys), 5)
        names = {key: re.search(rf"\n{key};([^;]*);", texts).group(1) for key in keys}
        shown = list(names.values())
        self.assertEqual(len({n.lower() for n in shown}), len(shown), names)
        places = {n.lower() for n in self.world.names if n} | {c["name"].lower() for c in self.world.countries}
        for key, name in names.items():
            with self.subTest(key):
                self.assertNotRegex(name, r"\d")
                self.assertNotIn(name.lower(), places)
                self.assertNotIn(" region", name)
                self.assertIn(name.split(" ")[-1], make_world.REGION_WORDS)

    def test_the_files_agree_with_each_other(self):
        w = self.world
        provinces = {int(name.split(" - ")[0]): name for name in os.listdir(os.path.join(self.folder, "history",
                                                                                          "provinces"))}
        self.assertEqual(sorted(provinces), list(range(1, w.land_count + 1)))
        texts = read(os.path.join(self.folder, "localisation", "map.csv"))
        countries = read(os.path.join(self.folder, "localisation", "countries.csv"))
        characters = set(int(n[:-4]) for n in os.listdir(os.path.join(self.folder, "history", "characters")))
        for p in range(1, w.count):
            self.assertIn(f"\nPROV{p};", texts)
        for c in w.countries:
            with self.subTest(c["tag"]):
                self.assertIn(f"\n{c['tag']};", countries)
                self.assertIn(f"\n{c['tag']}_ADJ;", countries)
                history = read(os.path.join(self.folder, "history", "provinces", provinces[c["capital"]]))
                self.assertIn(f"owner = {c['tag']}\n", history)
                self.assertIn("forum = yes\n", history)
                self.assertTrue(os.path.exists(os.path.join(self.folder, "gfx", "flags", c["tag"] + ".tga")))
                self.assertEqual(w.goods[c["capital"]] == "grain" or
                                 any(w.goods[p] == "grain" for p in c["provinces"]), True)
                country = read(os.path.join(self.folder, "history", "countries", f"{c['tag']} - {c['name']}.txt"))
                for number in re.findall(r"(?:ruler|_region(?:_\d+)?) = (\d+)", country):
                    self.assertIn(int(number), characters)
                # Someone rules every country, a republic too, at the start.
                self.assertIn(f"ruler = {c['ruler']['id']}", country)
        # No two provinces share a name, in the texts the game shows.
        shown = re.findall(r"\nPROV\d+;([^;]*);", texts)
        self.assertEqual(len(shown), w.count - 1)
        self.assertEqual(len({name.lower() for name in shown}), len(shown), "a province name repeats")
        # Every port lies in a sea zone beside its province.
        for p, sea in w.ports.items():
            self.assertGreater(sea, w.land_count)
            self.assertIn(sea, w.neighbours[p])
        # The bookmarks name only the world's countries.
        tags = {c["tag"] for c in w.countries}
        bookmarks = read(os.path.join(self.folder, "common", "bookmarks.txt"))
        self.assertEqual(bookmarks.count("date = "), 2)
        self.assertTrue(set(re.findall(r"country = (\w+)", bookmarks)) <= tags)
        # A child's parents and a spouse are characters of the world.
        for person in w.court.people:
            for other in (person["father"], person["mother"], person["spouse"]):
                if other:
                    self.assertIn(other, characters)

    def test_an_army_crosses_a_province_in_weeks(self):
        """The sample world's defines, but its marching speeds go as far on
        this map as the sample's do on its small one: a militia army takes
        one to three weeks from one land province's centre to a
        neighbour's."""
        w = self.world
        ours = read(os.path.join(self.folder, "common", "defines.txt"))
        sample = read(os.path.join(ROOT, "data", "common", "defines.txt"))

        def military(text):
            return [float(v) for v in text.split("military = {")[1].split("}")[0].split()]

        scaled = [i for i, (a, b) in enumerate(zip(military(ours), military(sample))) if a != b]
        self.assertEqual(scaled, list(range(14, 21)))
        self.assertEqual(re.sub(r"military = \{[^}]*\}", "", ours.split("\n", 2)[2]),
                         re.sub(r"military = \{[^}]*\}", "", sample))
        days = []
        for p in range(1, w.land_count + 1):
            for q in w.neighbours[p]:
                if q <= w.land_count:
                    (x0, y0), (x1, y1) = w.centre[p], w.centre[q]
                    dx = min(abs(x1 - x0), make_world.GW - abs(x1 - x0))
                    pixels = make_world.CELL * ((dx * dx + (y1 - y0) ** 2) ** 0.5)
                    days.append(pixels / military(ours)[14])
        days.sort()
        self.assertTrue(7 <= days[len(days) // 2] <= 21, days[len(days) // 2])
        self.assertLess(days[len(days) * 9 // 10], 30)


class SizedWorldTest(unittest.TestCase):
    """--provinces sizes the map and the countries for the benchmarks' worlds,
    the playable world's density kept; sizes outside its range are refused."""

    def setUp(self):
        self.saved = (make_world.WIDTH, make_world.HEIGHT, make_world.GW, make_world.GH, make_world.COUNTRY_COUNT)

    def tearDown(self):
        (make_world.WIDTH, make_world.HEIGHT, make_world.GW, make_world.GH, make_world.COUNTRY_COUNT) = self.saved

    def test_the_map_and_the_countries_grow_with_the_provinces(self):
        sizes = {}
        for provinces in (1504, 3008, 6016):
            make_world.configure(provinces)
            self.assertEqual(make_world.WIDTH, 2 * make_world.HEIGHT)
            self.assertEqual(make_world.HEIGHT % 64, 0)
            self.assertEqual((make_world.GW, make_world.GH), (make_world.WIDTH // 4, make_world.HEIGHT // 4))
            sizes[provinces] = (make_world.WIDTH * make_world.HEIGHT, make_world.COUNTRY_COUNT)
        for small, large in ((1504, 3008), (3008, 6016)):
            self.assertAlmostEqual(sizes[large][0] / sizes[small][0], 2.0, delta=0.25)
            self.assertAlmostEqual(sizes[large][1] / sizes[small][1], 2.0, delta=0.1)

    def test_a_repeated_province_name_stops_the_generator(self):
        make_world.check_unique_names(["Sardor", "Corum", "Sea of Sardor"])
        with self.assertRaises(SystemExit) as stop:
            make_world.check_unique_names(["Sardor", "Corum", "sardor"])
        self.assertIn("provinces 1 and 3", str(stop.exception))

    def test_sizes_outside_the_range_are_refused(self):
        for args in (["999"], ["20001"], ["many"], []):
            with self.subTest(args=args), self.assertRaises(SystemExit):
                make_world.main(["make_world.py", "/nonexistent/world", "--provinces"] + args)


if __name__ == "__main__":
    unittest.main()

