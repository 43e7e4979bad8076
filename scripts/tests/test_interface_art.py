#!/usr/bin/python3
"""Checks the interface art of data/: the committed pictures and art.gfx are
what scripts/make_interface_art.py draws, byte for byte, and the game's
interface files name only sprites that exist and tooltip texts that the
localisation has."""

import glob
import os
import re
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import make_interface_art  # noqa: E402

# The engine's own samples, read by the engine's tests: they keep the flat
# placeholder pictures of scripts/make_sample_gfx.py.
SAMPLE_FILES = {"sample.gui", "widgets.gui"}
# The sample dialogs and minimap at the head of dialogs.gui, read by the
# popup tests over the same placeholders; the game shows none of them.
SAMPLE_TYPES = ("sample_popup", "notice_popup", "sample_minimap")


def read(path):
    with open(path, "rb") as source:
        return source.read()


def game_text(path):
    """The file's text without the engine's sample types."""
    text = read(path).decode("latin-1")
    for name in SAMPLE_TYPES:
        start = text.find('name = "%s"' % name)
        if start < 0:
            continue
        start = text.rfind("\n", 0, start)
        start = text.rfind("\n", 0, start)
        depth, end = 0, start
        while True:
            end += 1
            if text[end] == "{":
                depth += 1
            elif text[end] == "}":
                depth -= 1
                if depth == 0:
                    break
        text = text[:start] + text[end + 1:]
    return text


def game_gui_files():
    return sorted(path for path in glob.glob(os.path.join(DATA, "interface", "*.gui"))
                  if os.path.basename(path) not in SAMPLE_FILES)


def defined_sprites():
    names = set()
    for path in glob.glob(os.path.join(DATA, "interface", "*.gfx")):
        names.update(re.findall(r'name = "([^"]+)"', read(path).decode("latin-1")))
    return names


class CommittedArtTest(unittest.TestCase):
    def test_the_committed_files_are_the_scripts_output(self):
        with tempfile.TemporaryDirectory() as folder:
            written = make_interface_art.write_all(folder)
            art = os.path.join(DATA, "gfx", "interface", "art")
            self.assertEqual(sorted(os.listdir(art)), sorted(written), "stale or missing files in " + art)
            for name in written:
                with self.subTest(file=name):
                    self.assertEqual(read(os.path.join(folder, "gfx", "interface", "art", name)),
                                     read(os.path.join(art, name)),
                                     name + " differs: run scripts/make_interface_art.py")
            self.assertEqual(read(os.path.join(folder, "interface", "art.gfx")),
                             read(os.path.join(DATA, "interface", "art.gfx")))

    def test_two_runs_write_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            names = make_interface_art.write_all(first)
            make_interface_art.write_all(second)
            for name in names:
                path = os.path.join("gfx", "interface", "art", name)
                self.assertEqual(read(os.path.join(first, path)), read(os.path.join(second, path)), name)

    def test_every_button_sprite_has_four_frames_of_whole_pixels(self):
        text = read(os.path.join(DATA, "interface", "art.gfx")).decode("ascii")
        blocks = re.findall(r'name = "([^"]+)"\s+textureFile = "([^"]+)"\s+noOfFrames = (\d+)', text)
        self.assertTrue(blocks)
        blocks = [block for block in blocks if re.match(r"GFX_(button|checkbox|mapmode|row)_", block[0])]
        for name, texture, frames in blocks:
            with self.subTest(sprite=name):
                self.assertEqual(int(frames), 4)
                data = read(os.path.join(DATA, texture.replace("\\", "/")))
                width = data[12] | data[13] << 8
                self.assertEqual(width % 4, 0)


class InterfaceFilesTest(unittest.TestCase):
    def test_the_game_windows_name_only_defined_sprites(self):
        sprites = defined_sprites()
        for path in game_gui_files():
            text = game_text(path)
            for name in re.findall(r'(?:quadTextureSprite|spriteType) = "([^"]+)"', text):
                with self.subTest(file=os.path.basename(path), sprite=name):
                    self.assertIn(name, sprites)

    def test_the_game_windows_use_no_placeholder_art(self):
        for path in game_gui_files():
            text = game_text(path)
            with self.subTest(file=os.path.basename(path)):
                self.assertNotRegex(text, r'"(GFX_button|GFX_frame|GFX_text_frame)"')
                self.assertNotIn("gfx\\interface\\frame.tga", text)

    def test_a_portrait_without_a_party_shows_no_party_mark(self):
        # A portrait shows its party mark's frame 6 outside a republic and
        # for a man of no party: that frame is clear, the five parties' not.
        text = read(os.path.join(DATA, "interface", "faces.gfx")).decode("latin-1")
        found = re.search(r'name = "GFX_party_icons"\s*textureFile = "([^"]+)"\s*noOfFrames = (\d+)', text)
        self.assertIsNotNone(found)
        frames = int(found.group(2))
        self.assertEqual(frames, 6)
        path = os.path.join(DATA, *found.group(1).split("\\"))
        image = make_interface_art.Image.open(path).convert("RGBA")
        width = image.width // frames
        for frame in range(frames):
            alpha = image.crop((frame * width, 0, (frame + 1) * width, image.height)).getchannel("A")
            with self.subTest(frame=frame + 1):
                if frame == frames - 1:
                    self.assertEqual(alpha.getextrema(), (0, 0))
                else:
                    self.assertEqual(alpha.getextrema()[1], 255)

    def test_every_tooltip_text_has_an_english_text(self):
        keys = set()
        for path in glob.glob(os.path.join(DATA, "localisation", "*.csv")):
            for line in read(path).decode("latin-1").splitlines():
                fields = line.split(";")
                if len(fields) > 1 and not line.startswith("#") and fields[1]:
                    keys.add(fields[0].lower())
        for path in game_gui_files():
            for key in re.findall(r'tooltipText = "([^"]+)"', read(path).decode("latin-1")):
                with self.subTest(file=os.path.basename(path), key=key):
                    self.assertIn(key.lower(), keys)

    def test_every_game_button_has_a_tooltip(self):
        for path in game_gui_files():
            text = game_text(path)
            for block in re.findall(r'guiButtonType = \{[^{}]*\}', text):
                name = re.search(r'name = "([^"]+)"', block).group(1)
                # Window backgrounds, list rows and the parts of scroll bars
                # are no buttons to the player.
                if name.endswith("background") or re.search(r'"GFX_(row_|scroll_groove|button_scroll_knob|slider_groove|button_slider_knob)', block):
                    continue
                if name.startswith("EventOptionButton") or name.startswith("OptionButton") or name == "name":
                    continue
                with self.subTest(file=os.path.basename(path), button=name):
                    self.assertIn("tooltipText", block)


if __name__ == "__main__":
    unittest.main()
