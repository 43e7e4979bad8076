#!/usr/bin/python3
"""Draws the game's interface art: every texture the game's interface files
name (data/gfx/interface/art/) and the sprite types over them
(data/interface/art.gfx).

One look for everything: dark walnut panels with a faint grain, rimmed in
bronze with a gold highlight, cream text and gold icons. The icons are the
glyphs of the Material Design Icons font that Debian packages
(fonts-materialdesignicons-webfont); its licence is kept beside the art in
ICONS-LICENSE.txt.

Buttons keep one frame per state, side by side: 1 up, 2 down, 3 over,
4 disabled. A check box shows its icon struck through in its second
(checked) frame.

Everything is drawn from fixed seeds: the same script writes the same bytes.
scripts/tests/test_interface_art.py (run by CTest) checks that the committed files are its output.

Usage: scripts/make_interface_art.py [data folder]
(default: data/ beside scripts/)
"""

import math
import os
import random
import re
import struct
import sys
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ICON_FONT = "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"
ICON_NAMES = "/usr/share/fonts/svg/materialdesignicons-webfont/materialdesignicons-webfont.svg"
ICON_LICENSE = "/usr/share/doc/fonts-materialdesignicons-webfont/copyright"

# The palette.
INK = (18, 14, 10)
WALNUT_DARK = (34, 27, 20)
WALNUT = (52, 41, 30)
WALNUT_LIGHT = (78, 62, 44)
BRONZE_DARK = (96, 66, 32)
BRONZE = (164, 118, 56)
GOLD = (226, 186, 100)
GOLD_LIGHT = (250, 226, 160)
CREAM = (244, 232, 200)
SLATE_GREY = (92, 88, 82)
ASH = (140, 134, 124)
RED = (204, 54, 40)

SEED = 7331


def rng(name):
    return random.Random(SEED * 1000003 + zlib.crc32(name.encode("ascii")))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rgba(colour, alpha=255):
    return (colour[0], colour[1], colour[2], alpha)


# ---------------------------------------------------------------------------
# Drawing helpers

def gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(height - 1, 1)
        draw.line([(0, y), (width - 1, y)], fill=rgba(mix(top, bottom, t)))
    return image


def grain(image, name, strength):
    """Darkens and lightens the picture by a soft noise: a little wood grain,
    stretched along x."""
    width, height = image.size
    random_source = rng(name)
    small = Image.new("L", (max(width // 4, 1), max(height, 1)))
    small.putdata([random_source.randrange(256) for _ in range(small.size[0] * small.size[1])])
    noise = small.resize((width, height), Image.BILINEAR).filter(ImageFilter.GaussianBlur(0.6))
    pixels = image.load()
    values = noise.load()
    for y in range(height):
        for x in range(width):
            red, green, blue, alpha = pixels[x, y]
            delta = (values[x, y] - 128) * strength / 128.0
            pixels[x, y] = (clamp(red + delta), clamp(green + delta), clamp(blue + delta), alpha)
    return image


def speckle(image, name, strength):
    """Lightens and darkens each pixel on its own: a fine texture without
    structure, so that pieces tiled side by side show no seam."""
    width, height = image.size
    random_source = rng(name)
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            red, green, blue, alpha = pixels[x, y]
            delta = random_source.uniform(-strength, strength)
            pixels[x, y] = (clamp(red + delta), clamp(green + delta), clamp(blue + delta), alpha)
    return image


def clamp(value):
    return max(0, min(255, int(round(value))))


def rounded_mask(width, height, radius):
    mask = Image.new("L", (width * 4, height * 4), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, width * 4 - 1, height * 4 - 1], radius=radius * 4, fill=255)
    return mask.resize((width, height), Image.LANCZOS)


def bevel_rim(image, radius, outer, light, dark, width=1):
    """A rounded rim: an outer dark line, then a bevel lit from the upper left."""
    w, h = image.size
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, outline=rgba(outer), width=1)
    for i in range(width):
        inset = 1 + i
        box = [inset, inset, w - 1 - inset, h - 1 - inset]
        # The lit top and left edges, the shaded bottom and right ones.
        draw.line([(box[0] + radius // 2, box[1]), (box[2] - radius // 2, box[1])], fill=rgba(light))
        draw.line([(box[0], box[1] + radius // 2), (box[0], box[3] - radius // 2)], fill=rgba(light))
        draw.line([(box[0] + radius // 2, box[3]), (box[2] - radius // 2, box[3])], fill=rgba(dark))
        draw.line([(box[2], box[1] + radius // 2), (box[2], box[3] - radius // 2)], fill=rgba(dark))
    return image


def apply_mask(image, mask):
    alpha = ImageChops.multiply(image.getchannel("A"), mask)
    image.putalpha(alpha)
    return image


def side_by_side(frames):
    width = sum(frame.size[0] for frame in frames)
    height = max(frame.size[1] for frame in frames)
    strip = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    x = 0
    for frame in frames:
        strip.paste(frame, (x, 0))
        x += frame.size[0]
    return strip


# ---------------------------------------------------------------------------
# Icons

class Icons:
    def __init__(self):
        with open(ICON_NAMES, encoding="utf-8") as source:
            text = source.read()
        self.codes = {name: int(code, 16) for name, code in
                      re.findall(r'<glyph glyph-name="([^"]+)"\s+unicode="&#x([0-9A-Fa-f]+);"', text)}
        self.fonts = {}

    def mask(self, name, size, box):
        """The glyph as a coverage mask of box x box pixels, centred."""
        if name not in self.codes:
            raise SystemExit("no icon named " + name)
        font = self.fonts.get(size)
        if font is None:
            font = self.fonts[size] = ImageFont.truetype(ICON_FONT, size)
        scale = 4
        big = ImageFont.truetype(ICON_FONT, size * scale)
        glyph = chr(self.codes[name])
        canvas = Image.new("L", (box * scale * 2, box * scale * 2), 0)
        ImageDraw.Draw(canvas).text((box * scale // 2, box * scale // 2), glyph, font=big, fill=255)
        bounds = canvas.getbbox()
        if bounds is None:
            raise SystemExit("icon " + name + " draws nothing")
        glyph_image = canvas.crop(bounds)
        gw, gh = glyph_image.size
        # Fit the glyph's ink into the box, keeping its proportions.
        fit = min(size * scale / max(gw, gh), 1e9)
        glyph_image = glyph_image.resize((max(1, round(gw * fit)), max(1, round(gh * fit))), Image.LANCZOS)
        out = Image.new("L", (box * scale, box * scale), 0)
        out.paste(glyph_image, ((box * scale - glyph_image.size[0]) // 2, (box * scale - glyph_image.size[1]) // 2))
        return out.resize((box, box), Image.LANCZOS)


def draw_icon(target, mask, offset, top, bottom, shadow=True, alpha=255):
    """Paints the glyph mask onto the target with a vertical gradient and a
    dark drop shadow below and right of it."""
    w, h = mask.size
    x, y = offset
    if shadow:
        dark = Image.new("RGBA", (w, h), rgba(INK, 0))
        dark.putalpha(mask.point(lambda v: v * 200 // 255 * alpha // 255))
        target.alpha_composite(dark, (x + 1, y + 1))
    fill = gradient(w, h, top, bottom)
    fill.putalpha(mask.point(lambda v: v * alpha // 255))
    target.alpha_composite(fill, (x, y))


def strike(target):
    """A red stroke from the upper right to the lower left: the thing is off."""
    w, h = target.size
    big = Image.new("RGBA", (w * 4, h * 4), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    draw.line([(w * 4 * 0.8, h * 4 * 0.18), (w * 4 * 0.2, h * 4 * 0.82)], fill=rgba(INK), width=max(4, w // 3 * 2))
    draw.line([(w * 4 * 0.8, h * 4 * 0.18), (w * 4 * 0.2, h * 4 * 0.82)], fill=rgba(RED), width=max(3, w // 4 * 2))
    target.alpha_composite(big.resize((w, h), Image.LANCZOS))


# ---------------------------------------------------------------------------
# Buttons

STATE_UP, STATE_DOWN, STATE_OVER, STATE_DISABLED = range(4)


def button_base(width, height, state, name, radius=4):
    if state == STATE_UP:
        top, bottom, light, dark, outer = WALNUT_LIGHT, WALNUT_DARK, GOLD, BRONZE_DARK, INK
    elif state == STATE_DOWN:
        top, bottom, light, dark, outer = WALNUT_DARK, WALNUT, BRONZE_DARK, GOLD, INK
    elif state == STATE_OVER:
        top, bottom, light, dark, outer = mix(WALNUT_LIGHT, BRONZE, 0.45), WALNUT, GOLD_LIGHT, BRONZE, BRONZE_DARK
    else:
        top, bottom, light, dark, outer = mix(SLATE_GREY, WALNUT, 0.5), mix(SLATE_GREY, INK, 0.6), ASH, INK, INK
    image = gradient(width, height, top, bottom)
    grain(image, name + str(state), 6)
    bevel_rim(image, radius, outer, light, dark)
    return apply_mask(image, rounded_mask(width, height, radius))


def icon_button(icons, glyph, width, height, name, check=False, glyph_size=None, lit=False):
    size = glyph_size or (min(width, height) - 6)
    mask = icons.mask(glyph, size, size)
    frames = []
    for state in range(4):
        frame = button_base(width, height, state, name, radius=3 if min(width, height) < 20 else 4)
        x = (width - size) // 2
        y = (height - size) // 2
        if state == STATE_DOWN:
            x, y = x + 1, y + 1
        if state == STATE_DISABLED:
            draw_icon(frame, mask, (x, y), ASH, SLATE_GREY, shadow=False)
        elif state == STATE_OVER:
            draw_icon(frame, mask, (x, y), (255, 244, 214), GOLD_LIGHT)
        elif lit and state in (STATE_UP, STATE_OVER):
            # A switch that is off: its icon dimmed until checked.
            draw_icon(frame, mask, (x, y), ASH, SLATE_GREY)
        elif state == STATE_DOWN and check:
            # A checked box: its icon dimmed and struck through.
            draw_icon(frame, mask, (x - 1, y - 1), ASH, SLATE_GREY)
            strike(frame)
        else:
            draw_icon(frame, mask, (x, y), GOLD_LIGHT, GOLD)
        frames.append(frame)
    return side_by_side(frames)


def text_button(width, height, name):
    """The background of a text button: a raised plate, its text drawn over it."""
    image = button_base(width, height, STATE_UP, name, radius=5)
    draw = ImageDraw.Draw(image)
    # A thin inner gold line, inset, for a finished edge.
    draw.rounded_rectangle([3, 3, width - 4, height - 4], radius=3, outline=rgba(BRONZE, 110))
    return image


def row_frames(width, height, name):
    """The rows of lists: a flat dark band, brighter when picked or hovered."""
    frames = []
    fills = [(WALNUT, WALNUT_DARK), (mix(BRONZE, WALNUT, 0.55), mix(BRONZE_DARK, WALNUT, 0.6)),
             (WALNUT_LIGHT, WALNUT), (mix(SLATE_GREY, INK, 0.5), mix(SLATE_GREY, INK, 0.7))]
    for state, (top, bottom) in enumerate(fills):
        frame = gradient(width, height, top, bottom)
        grain(frame, name + str(state), 4)
        draw = ImageDraw.Draw(frame)
        draw.line([(0, height - 1), (width - 1, height - 1)], fill=rgba(INK))
        draw.line([(0, 0), (width - 1, 0)], fill=rgba(GOLD if state == STATE_DOWN else BRONZE_DARK))
        frames.append(frame)
    return side_by_side(frames)


# ---------------------------------------------------------------------------
# Panels

def panel(width, height, border, name, rim=BRONZE, double=False, alpha=255, corner_studs=True):
    """A nine-part panel: walnut inside, a bronze rim of `border` pixels. The
    engine tiles the centre and the edges, so they are of one colour with a
    fine speckle."""
    image = Image.new("RGBA", (width, height), rgba(mix(WALNUT, WALNUT_DARK, 0.4)))
    speckle(image, name, 4)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, width - 1, height - 1], outline=rgba(INK))
    band = max(border - 4, 2)
    for i in range(band):
        t = i / max(band - 1, 1)
        colour = mix(mix(rim, GOLD, 0.35), BRONZE_DARK, t)
        draw.rectangle([1 + i, 1 + i, width - 2 - i, height - 2 - i], outline=rgba(colour))
    draw.rectangle([1 + band, 1 + band, width - 2 - band, height - 2 - band], outline=rgba(INK))
    if double:
        inset = band + 3
        draw.rectangle([inset, inset, width - 1 - inset, height - 1 - inset], outline=rgba(GOLD, 160))
    if corner_studs and border >= 10:
        for cx, cy in ((border // 2, border // 2), (width - 1 - border // 2, border // 2),
                       (border // 2, height - 1 - border // 2), (width - 1 - border // 2, height - 1 - border // 2)):
            r = max(border // 4, 2)
            draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=rgba(GOLD), outline=rgba(INK))
            draw.point((cx - 1, cy - 1), fill=rgba(GOLD_LIGHT))
    if alpha != 255:
        image.putalpha(image.getchannel("A").point(lambda v: v * alpha // 255))
    return image


def edit_field(width, height, name):
    """An inset field: darker than the panels, lit from below."""
    image = gradient(width, height, INK, WALNUT_DARK)
    speckle(image, name, 3)
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, width - 1, height - 1], outline=rgba(BRONZE_DARK))
    draw.line([(1, 1), (width - 2, 1)], fill=rgba(INK))
    draw.line([(1, height - 1), (width - 1, height - 1)], fill=rgba(BRONZE))
    return image


def band(width, height, name, edge_top, edge_bottom):
    """The top bar's and the toolpane's band: uniform along x so that pieces
    side by side join, with a bronze edge along the map side."""
    image = gradient(width, height, WALNUT_LIGHT if edge_bottom else WALNUT, WALNUT_DARK if edge_bottom else WALNUT)
    random_source = rng(name)
    # Grain repeats every 64 pixels so that every piece joins its neighbour.
    small = Image.new("L", (16, height))
    small.putdata([random_source.randrange(256) for _ in range(16 * height)])
    tile = small.resize((64, height), Image.BILINEAR)
    pixels = image.load()
    values = tile.load()
    for y in range(height):
        for x in range(width):
            red, green, blue, alpha = pixels[x, y]
            delta = (values[x % 64, y] - 128) * 6 / 128.0
            pixels[x, y] = (clamp(red + delta), clamp(green + delta), clamp(blue + delta), alpha)
    draw = ImageDraw.Draw(image)
    rows = []
    if edge_top:
        rows = [(0, INK), (1, BRONZE_DARK), (2, GOLD), (3, BRONZE), (4, BRONZE_DARK), (5, INK)]
    if edge_bottom:
        rows = [(height - 1 - i, colour) for i, colour in
                ((0, INK), (1, BRONZE_DARK), (2, BRONZE), (3, GOLD), (4, BRONZE_DARK), (5, INK))]
    for y, colour in rows:
        draw.line([(0, y), (width - 1, y)], fill=rgba(colour))
    return image


def speed_strip(width, height):
    """Frame 1 paused (two red bars), frames 2 to 6 one to five marks lit."""
    frames = []
    for frame_number in range(6):
        frame = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        draw = ImageDraw.Draw(frame)
        draw.rounded_rectangle([0, 0, width - 1, height - 1], radius=3, fill=rgba(INK, 200), outline=rgba(BRONZE_DARK))
        if frame_number == 0:
            for x in (width // 2 - 5, width // 2 + 2):
                draw.rectangle([x, 3, x + 2, height - 4], fill=rgba(RED), outline=rgba(INK))
        else:
            for mark in range(5):
                x = 4 + mark * 7
                mark_height = 4 + mark * 2
                lit = mark < frame_number
                draw.rectangle([x, height - 3 - mark_height, x + 4, height - 3],
                               fill=rgba(GOLD if lit else SLATE_GREY), outline=rgba(GOLD_LIGHT if lit else INK))
        frames.append(frame)
    return side_by_side(frames)


def scroll_knob(width, height, name):
    frames = [button_base(width, height, state, name, radius=3) for state in range(4)]
    for frame in frames:
        draw = ImageDraw.Draw(frame)
        for y in (height // 2 - 3, height // 2, height // 2 + 3):
            draw.line([(3, y), (width - 4, y)], fill=rgba(BRONZE_DARK))
    return side_by_side(frames)


def emblem(icons, glyph, size, name):
    """A single icon on a round bronze plate."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    plate = gradient(size, size, WALNUT_LIGHT, WALNUT_DARK)
    grain(plate, name, 5)
    ImageDraw.Draw(plate).ellipse([0, 0, size - 1, size - 1], outline=rgba(BRONZE), width=2)
    mask = Image.new("L", (size * 4, size * 4), 0)
    ImageDraw.Draw(mask).ellipse([0, 0, size * 4 - 1, size * 4 - 1], fill=255)
    plate.putalpha(mask.resize((size, size), Image.LANCZOS))
    image.alpha_composite(plate)
    glyph_size = size - 8
    draw_icon(image, icons.mask(glyph, glyph_size, glyph_size), (4, 4), GOLD_LIGHT, GOLD)
    return image


def figure_icon(icons, glyph, size, blinks=False):
    """A top-bar figure's icon: the glyph alone, gold with a shadow. One that
    blinks has three frames: plain, the glyph white on a red glow, plain (the
    blink shows frames 0 and 2, and frame 0 wraps round to the first of
    three)."""
    mask = icons.mask(glyph, size - 2, size - 1)
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw_icon(image, mask, (0, 0), GOLD_LIGHT, GOLD)
    if not blinks:
        return image
    lit = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    glow = Image.new("RGBA", mask.size, rgba(RED, 0))
    glow.putalpha(mask.filter(ImageFilter.MaxFilter(3)).filter(ImageFilter.GaussianBlur(1.2)))
    lit.alpha_composite(glow)
    draw_icon(lit, mask, (0, 0), (255, 255, 255), GOLD_LIGHT, shadow=False)
    return side_by_side([image, lit, image])


# ---------------------------------------------------------------------------
# What is drawn: (file, sprite definitions). The sprite types are written to
# interface/art.gfx.

# Icon buttons: sprite name, icon, width, height, whether a check box.
ICON_BUTTONS = [
    # The top bar.
    ("GFX_button_speed_down", "rewind", 24, 20, False),
    ("GFX_button_speed_up", "fast-forward", 24, 20, False),
    ("GFX_button_outliner", "format-list-bulleted", 24, 20, False),
    ("GFX_button_outliner_configuration", "tune", 24, 20, False),
    # The toolpane.
    ("GFX_button_capital", "castle", 28, 24, False),
    ("GFX_button_menu", "menu", 28, 24, False),
    ("GFX_button_toolpane_fold", "unfold-less", 28, 24, False),
    ("GFX_button_goto", "magnify", 28, 24, False),
    ("GFX_button_toolpane_dynastic", "crown", 28, 24, False),
    # The minimap's tools, over its map modes: the zoom, the capital, the
    # go-to box, the ledger and the menu.
    ("GFX_button_zoom_in", "magnify-plus", 30, 18, False),
    ("GFX_button_zoom_out", "magnify-minus", 30, 18, False),
    ("GFX_minimap_home", "castle", 30, 18, False),
    ("GFX_minimap_goto", "magnify", 30, 18, False),
    ("GFX_minimap_ledger", "book-open-variant", 30, 18, False),
    ("GFX_minimap_menu", "menu", 30, 18, False),
    # The map modes.
    ("GFX_mapmode_terrain", "terrain", 30, 18, False),
    ("GFX_mapmode_political", "flag", 30, 18, False),
    ("GFX_mapmode_religion", "church", 30, 18, False),
    ("GFX_mapmode_trade", "cart", 30, 18, False),
    ("GFX_mapmode_diplomacy", "forum", 30, 18, False),
    ("GFX_mapmode_region", "map", 30, 18, False),
    # The in-game menu and its pages.
    ("GFX_button_close", "close", 32, 28, False),
    ("GFX_button_quit", "exit-to-app", 32, 28, False),
    ("GFX_button_save", "content-save", 32, 28, False),
    ("GFX_button_message_settings", "message-text", 32, 28, False),
    ("GFX_button_options", "tune", 32, 28, False),
    ("GFX_button_cancel", "undo", 32, 28, False),
    ("GFX_button_reset", "backup-restore", 32, 28, False),
    # Dialogs: yes and no.
    ("GFX_button_agree", "check", 32, 24, False),
    ("GFX_button_decline", "close", 32, 24, False),
    # The chat window.
    ("GFX_button_chat_close", "close", 28, 24, False),
    ("GFX_button_chat_all", "account-multiple-plus", 32, 24, False),
    ("GFX_button_chat_none", "account-multiple-minus", 32, 24, False),
    ("GFX_button_chat_allies", "shield", 32, 24, False),
    ("GFX_button_chat_enemies", "sword", 32, 24, False),
    ("GFX_checkbox_chat_player", "shield-outline", 20, 20, True),
    # The units: merge the selected ones.
    ("GFX_button_merge", "call-merge", 32, 24, False),
    # The front end: the placement editor's button.
    ("GFX_button_editor", "crosshairs", 24, 24, False),
    # The set-up's player rows: the host sends a player out, or out for good.
    ("GFX_button_kick", "account-remove", 20, 18, False),
    ("GFX_button_ban", "block-helper", 20, 18, False),
    # The message log's bar.
    ("GFX_button_scroll_up", "chevron-up", 12, 12, False),
    ("GFX_button_scroll_down", "chevron-down", 12, 12, False),
    # The message kinds' switches: checked means the way is off.
    ("GFX_checkbox_message_log", "format-list-bulleted", 16, 16, True),
    ("GFX_checkbox_message_popup", "message-alert", 16, 16, True),
    ("GFX_checkbox_message_map", "map-marker", 16, 16, True),
    ("GFX_checkbox_message_pause", "pause", 16, 16, True),
    ("GFX_checkbox_message_log_big", "format-list-bulleted", 20, 20, True),
    ("GFX_checkbox_message_popup_big", "message-alert", 20, 20, True),
    ("GFX_checkbox_message_map_big", "map-marker", 20, 20, True),
    ("GFX_checkbox_message_pause_big", "pause", 20, 20, True),
    # The settings menu: the steppers and the sliders' ends.
    ("GFX_button_step_left", "chevron-left", 24, 20, False),
    ("GFX_button_step_right", "chevron-right", 24, 20, False),
    ("GFX_button_slider_less", "minus", 16, 16, False),
    ("GFX_button_slider_more", "plus", 16, 16, False),
]

# Switches whose icon lights up when checked (the thing is on): sprite
# name, icon, width, height.
LIT_CHECKBOXES = [
    ("GFX_checkbox_trees", "pine-tree", 24, 24),
    ("GFX_checkbox_graph_entry", "check", 18, 18),
]

# The top bar's figures: sprite name, icon.
FIGURES = [
    ("GFX_topbar_gold", "coin"),
    ("GFX_topbar_manpower", "account-multiple"),
    ("GFX_topbar_research", "school"),
    ("GFX_topbar_tyranny", "gavel"),
    ("GFX_topbar_badboy", "fire"),
    # Stability blinks (frames 0 and 2) when it changes.
    ("GFX_topbar_stability", "scale-balance"),
]

# The province panel's strips, one frame an entry in the order of the data
# files (keep them in step with data/common/buildings.txt and
# tradegoods.txt). Buildings: frame 1 the empty slot, then one frame a
# building by its index (frame index + 1), for each graphical culture.
BUILDING_GLYPHS = [
    ("forum", "bank"), ("temple", "church"), ("harbour", "anchor"), ("granary", "barley"),
    ("palace", "crown"), ("barracks", "sword"), ("academy", "school"),
    ("aqueduct", "bridge"),
]
GRAPHICAL_CULTURES = ["greekgfx", "romangfx"]
# Trade goods: frame 1 no goods, then one frame a good by its index; the
# frame after the last is a free trade-route slot.
GOODS_GLYPHS = [
    ("grain", "barley"), ("wine", "glass-tulip"), ("iron", "gavel"), ("horses", "paw"),
    ("elephants", "paw-off"), ("timber", "tree"), ("papyrus", "file-document"),
]
# Timed modifiers by their "icon" number (frame 1 for none).
TIMED_MODIFIER_GLYPHS = ["star-outline", "star", "flag", "leaf", "gavel", "food", "timer-sand", "account-multiple"]

# Character traits (data/common/traits.txt) and titles (titles.txt) by key.
TRAIT_GLYPHS = [
    ("brave", "sword"), ("coward", "run"), ("tactician", "compass"), ("aggressive", "fire"),
    ("cautious", "shield-outline"), ("clever", "lightbulb"), ("dull", "emoticon-neutral"),
    ("charismatic", "bullhorn"), ("uncouth", "emoticon-poop"), ("greedy", "cash-multiple"),
    ("generous", "gift"), ("pious", "church"), ("cynical", "emoticon-devil"), ("strong", "dumbbell"),
    ("frail", "heart-broken"), ("fertile", "baby"), ("inbred", "human-male-female"),
]
TITLE_GLYPHS = [
    ("title_land_tech", "sword"), ("title_naval_tech", "anchor"), ("title_construction_tech", "castle"),
    ("title_civic_tech", "scale-balance"), ("title_religious_tech", "church"), ("title_governor", "bank"),
    ("title_general", "flag"), ("title_admiral", "ferry"), ("title_ruler", "crown"),
    ("title_consort", "heart"), ("title_clan_chief", "account-multiple"), ("title_high_priest", "book-open-variant"),
    ("title_master_of_horse", "paw"), ("title_senator", "gavel"), ("title_friend_of_the_people", "trophy"),
    ("title_censor", "eye"),
]

# Single pictures: sprite name, icon, size.
EMBLEMS = [
    ("GFX_menu_emblem", "settings", 32),
    ("GFX_dialog_shield", "shield-outline", 32),
    ("GFX_character_dead", "close-octagon", 24),
    ("GFX_icon_title_info", "information-variant", 20),
]


# The outliner's small pictures: sprite name, icon.
OUTLINER_ICONS = [
    ("GFX_outliner_siege", "castle"),
    ("GFX_outliner_siege_status", "timer-sand"),
    ("GFX_outliner_movement", "run"),
]
# The unit categories' pictures, in category order (militia ... ships).
UNIT_CATEGORY_ICONS = ["account", "shield", "flag", "target", "paw", "arrow-right-bold", "ferry"]
# The toolpane's buttons of the build panels and the panels' province steps.
BUILD_PANEL_BUTTONS = [
    ("GFX_button_recruitarmy", "sword", 28, 24), ("GFX_button_recruitnavy", "anchor", 28, 24),
    ("GFX_button_build", "wrench", 28, 24), ("GFX_button_prev_province", "chevron-left", 24, 24),
    ("GFX_button_next_province", "chevron-right", 24, 24),
]
# The unit panel's buttons and the reorganisation window's transfers.
UNIT_PANEL_BUTTONS = [
    ("GFX_unit_panel_type", "crosshairs-gps", 24, 24), ("GFX_button_unit_leader", "account-circle", 24, 24),
    ("GFX_button_unit_leader_change", "account-switch", 28, 24), ("GFX_button_unit_new", "call-split", 28, 24),
    ("GFX_button_unit_disband", "delete", 28, 24), ("GFX_button_unit_remove", "close", 28, 24),
    ("GFX_button_unit_embarked", "ferry", 28, 24), ("GFX_button_unit_reorganize", "swap-horizontal", 32, 24),
    ("GFX_button_transfer_right", "chevron-right", 28, 24), ("GFX_button_transfer_left", "chevron-left", 28, 24),
    ("GFX_button_unit_consolidate", "call-merge", 28, 24), ("GFX_button_unit_attach", "bank", 28, 24),
    ("GFX_button_unit_detach", "flag", 28, 24), ("GFX_button_unit_reinforce", "account-plus", 28, 24),
]
# The unit's morale as a bar that fills from the bottom: one frame a
# percent, 0 to 100.
MORALE_FRAMES = 101
# The military view's unit statuses by their frames 1 to 5: standing,
# moving, in combat, besieging, retreating.
UNIT_STATUS_GLYPHS = ["flag", "walk", "sword", "castle", "run"]
# The technology view: an icon a technology by its frame (the technology's
# index + 1; more than any world has), and the research bar's frames 1 to
# 101 for 0 to 100 per cent.
TECHNOLOGY_GLYPHS = ["sword", "anchor", "castle", "scale-balance", "church", "book-open-variant", "cart", "bank"]
PROGRESS_FRAMES = 101
# The siege panel's town by the siege's progress, frames 1 to 8: the walls
# standing, then shaken, breached, burning, and the town taken.
SIEGE_TOWN_GLYPHS = ["castle", "castle", "shield", "shield-outline", "fire", "fire", "flag-outline", "flag"]
# The battle panel's terrain art, one picture a terrain of data/map/terrain.txt
# ("default" for any other).
COMBAT_TERRAIN_GLYPHS = [
    ("default", "map"), ("plains", "barley"), ("forest", "pine-tree"), ("hills", "terrain"),
    ("mountains", "terrain"), ("desert", "fire"), ("ocean", "ferry"), ("lake", "anchor"),
]
# The building statuses by their image numbers 1 to 4: can be built, built,
# not available, under construction.
BUILDING_STATUS_ICONS = ["check-circle", "castle", "lock", "timer-sand"]


# The ledger's buttons: sprite name, icon, width, height.
LEDGER_BUTTONS = [
    ("GFX_button_ledger", "book-open-variant", 28, 24),
    ("GFX_button_ledger_national", "chart-bar", 36, 28), ("GFX_button_ledger_comparison", "scale-balance", 36, 28),
    ("GFX_button_ledger_economy", "cash-multiple", 36, 28), ("GFX_button_ledger_military", "sword", 36, 28),
    ("GFX_button_ledger_relations", "account-multiple", 36, 28),
]
# The ledger's small pictures: the character columns' headers, the marks
# of a building built or buildable, the marks of a relation and the headers
# of the hostile relations.
LEDGER_ICONS = [
    ("GFX_ledger_martial", "sword"), ("GFX_ledger_charisma", "bullhorn"), ("GFX_ledger_finesse", "pen"),
    ("GFX_ledger_loyalty", "heart"), ("GFX_ledger_popularity", "thumb-up"),
    ("GFX_ledger_corruption", "briefcase"), ("GFX_ledger_wealth", "coin"),
    ("GFX_ledger_building", "check-circle"), ("GFX_ledger_no_building", "wrench"),
    ("GFX_ledger_friendly", "check"), ("GFX_ledger_friendly_lesser", "check-circle-outline"),
    ("GFX_ledger_hostile", "checkbox-blank-circle"), ("GFX_ledger_cb_left", "arrow-right-bold"),
    ("GFX_ledger_cb_right", "arrow-left-bold"), ("GFX_ledger_truce", "timer-sand"), ("GFX_ledger_war", "fire"),
]


def header_frames(width, height, name):
    """A group's heading in a list: a bronze band with a gold edge."""
    frames = []
    for state in range(4):
        top, bottom = (mix(BRONZE, WALNUT_LIGHT, 0.35), BRONZE_DARK) if state != STATE_DISABLED else (ASH, SLATE_GREY)
        frame = gradient(width, height, top, bottom)
        grain(frame, name + str(state), 4)
        draw = ImageDraw.Draw(frame)
        draw.line([(0, 0), (width - 1, 0)], fill=rgba(GOLD))
        draw.line([(0, height - 1), (width - 1, height - 1)], fill=rgba(INK))
        frames.append(frame)
    return side_by_side(frames)


def check_box(icons, size, name):
    """A check box, four frames: unchecked, checked, unchecked under the
    mouse, disabled."""
    blank = icons.mask("checkbox-blank-outline", size, size)
    marked = icons.mask("checkbox-marked", size, size)
    frames = []
    for mask, top, bottom in [(blank, GOLD_LIGHT, GOLD), (marked, GOLD_LIGHT, GOLD),
                              (blank, (255, 244, 214), GOLD_LIGHT), (blank, ASH, SLATE_GREY)]:
        frame = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        draw_icon(frame, mask, (0, 0), top, bottom, shadow=False)
        frames.append(frame)
    return side_by_side(frames)


def bottom_edge(width, height, name):
    """The lower edge of a list: a bronze rim."""
    image = gradient(width, height, mix(BRONZE, GOLD, 0.3), BRONZE_DARK)
    grain(image, name, 4)
    draw = ImageDraw.Draw(image)
    draw.line([(0, height - 1), (width - 1, height - 1)], fill=rgba(INK))
    return image


def tile(icons, glyph, size, name, colour=None):
    """A square slot of a strip: a dark sunken plate with the glyph in gold,
    or empty for no glyph."""
    image = gradient(size, size, WALNUT_DARK, INK)
    grain(image, name, 4)
    bevel_rim(image, 3, INK, BRONZE_DARK, BRONZE)
    image = apply_mask(image, rounded_mask(size, size, 3))
    if glyph is not None:
        glyph_size = size - 8
        top, bottom = colour or (GOLD_LIGHT, GOLD)
        draw_icon(image, icons.mask(glyph, glyph_size, glyph_size), (4, 4), top, bottom)
    return image


def empty_slot(size, name):
    """A slot with nothing in it: the sunken plate, darker, with a dashed
    socket inside, so that it reads as room for something not there."""
    image = tile(None, None, size, name)
    shade = Image.new("RGBA", image.size, (0, 0, 0, 90))
    image = Image.alpha_composite(image, apply_mask(shade, rounded_mask(size, size, 3)))
    draw = ImageDraw.Draw(image)
    low, high = 6, size - 7
    for a in range(low, high + 1, 4):
        b = min(a + 1, high)
        for line in ([a, low, b, low], [a, high, b, high], [low, a, low, b], [high, a, high, b]):
            draw.line(line, fill=rgba(ASH, 200))
    return image


def merc_banner(icons, width, height):
    """The banner of a mercenary row: a row band with a coin at its right
    end, so that hired men stand apart from the country's own."""
    frames = row_frames(width, height, "merc_banner")
    mask = icons.mask("coin", 16, 16)
    for state in range(4):
        offset = (state * width + width - 22, height - 20)
        if state == STATE_DISABLED:
            draw_icon(frames, mask, offset, ASH, SLATE_GREY, shadow=False)
        else:
            draw_icon(frames, mask, offset, GOLD_LIGHT, GOLD)
    return frames


def morale_bar(width, height):
    """The morale bar: a sunken groove that a gold fill rises in, frame k
    filled k percent."""
    frames = []
    for percent in range(MORALE_FRAMES):
        image = gradient(width, height, WALNUT_DARK, INK)
        bevel_rim(image, 1, INK, BRONZE_DARK, BRONZE)
        fill = round((height - 2) * percent / 100)
        if fill > 0:
            bar = gradient(width - 2, fill, GOLD_LIGHT, GOLD)
            image.alpha_composite(bar, (1, height - 1 - fill))
        frames.append(image)
    return side_by_side(frames)


def progress_bar(width, height):
    """The research bar: a sunken groove that a gold fill runs along from
    the left, frame k filled k - 1 percent."""
    frames = []
    for percent in range(PROGRESS_FRAMES):
        image = gradient(width, height, WALNUT_DARK, INK)
        bevel_rim(image, 1, INK, BRONZE_DARK, BRONZE)
        fill = round((width - 2) * percent / 100)
        if fill > 0:
            image.alpha_composite(gradient(fill, height - 2, GOLD_LIGHT, GOLD), (1, 1))
        frames.append(image)
    return side_by_side(frames)


def strip(icons, glyphs, size, name, colour=None):
    return side_by_side([tile(icons, glyph, size, "%s%d" % (name, i), colour) for i, glyph in enumerate(glyphs)])


# The characters view's buttons.
CHARACTER_VIEW_BUTTONS = [
    ("GFX_button_topbar_characters", "account-multiple", 24, 20),
    ("GFX_button_topbar_decisions", "gavel", 24, 20),
    ("GFX_button_topbar_government", "bank", 24, 20),
    ("GFX_button_topbar_dynastic", "crown", 24, 20),
    ("GFX_button_execute", "close-octagon", 22, 22),
    ("GFX_button_banish", "walk", 22, 22),
    ("GFX_button_prison", "lock", 22, 22),
    ("GFX_button_assassinate", "eye-off", 22, 22),
    ("GFX_button_smear", "emoticon-sad", 22, 22),
    ("GFX_button_bribe", "cash-multiple", 22, 22),
    ("GFX_button_triumph", "trophy", 22, 22),
    ("GFX_button_free_hand", "hand-pointing-right", 22, 22),
    ("GFX_button_grant_title", "star", 22, 22),
    ("GFX_button_history", "book-open-variant", 22, 22),
]
# The top bar's buttons of the overview, economy and diplomacy views.
COUNTRY_VIEW_BUTTONS = [
    ("GFX_button_topbar_nation", "flag"),
    ("GFX_button_topbar_economy", "cash-multiple"),
    ("GFX_button_topbar_diplomacy", "forum"),
    ("GFX_button_topbar_military", "sword"),
    ("GFX_button_topbar_religion", "church"),
    ("GFX_button_topbar_technology", "lightbulb"),
]
# A national idea's picture by its key.
IDEA_GLYPHS = [
    ("levy_discipline", "sword"), ("professional_navy", "anchor"), ("free_markets", "cart"),
    ("road_building", "road"), ("divine_mandate", "crown"), ("temple_tithes", "church"),
    ("written_laws", "book-open-variant"), ("public_works", "bank"),
]
# The mismatch mark, then the military, economical, religious and civic
# groups' marks.
IDEA_GROUP_GLYPHS = ["close-circle", "sword", "coin", "church", "gavel"]
# The ties by kind 1 to 8: war, alliance, war ally, military access, tribute
# paid to the player, tribute the player pays, trade, trade access.
TIE_GLYPHS = ["sword", "shield", "flag", "key", "coin", "cash-multiple", "cart", "swap-horizontal"]
# A post's icon by its title type 1 to 16: the five technologies' leaders,
# governor, general, admiral, envoy, the ruler, the courts' posts.
JOB_GLYPHS = [
    "sword", "ferry", "coin", "flask", "book-open-variant", "map-marker", "shield", "ferry", "account-key",
    "crown", "bank", "gavel", "scale-balance", "school", "account-star", "account-box",
]


# The alert kinds' icons, in the order of the kinds.
ALERT_GLYPHS = [
    "cash", "wrench", "fire", "lightbulb", "swap-horizontal", "account-key", "sword", "file-document",
    "calendar-clock", "account-multiple", "school", "link", "castle", "walk", "alert-octagon", "bullhorn",
    "account-switch", "flag-outline", "eye", "account-box", "gavel", "star", "account-alert", "flag-variant",
    "flag", "home-map-marker",
]


# The diplomatic message kinds' icons, kinds 1 to 15: a question, peace,
# alliance, trade, annexation, tribute offered, cancelled and demanded,
# access asked and offered, a call to arms, a province for sale, war or an
# intrigue, another notice, a ransom.
DIPLOMESSAGE_GLYPHS = [
    "help-circle", "flag-outline", "link-variant", "swap-horizontal", "crown", "coin", "close-circle",
    "cash-multiple", "walk", "map-marker", "bullhorn", "tag", "sword", "account-alert", "key",
]


# The parties' colours in the senate chart: military, mercantile, religious,
# civic, populist.
PARTY_COLOURS = [(204, 54, 40), (226, 186, 100), (236, 236, 240), (40, 190, 70), (132, 76, 170)]


# The combat modifiers' pictures: the dice, the shock and the fire, the
# terrain, the crossing.
COMBAT_MODIFIER_GLYPHS = ["dice-5", "fire", "terrain", "bridge"]
# A commander's four figures by their frames 1 to 4: manoeuvre, siege, fire
# and shock.
LEADER_STAT_GLYPHS = ["run", "castle", "fire", "flash"]


def combat_counters(width, height):
    """A regiment's counter on the battle line, one frame a unit category: a
    light plate that the game tints, rimmed dark, with the category's mark."""
    frames = []
    for category in range(len(UNIT_CATEGORY_ICONS)):
        image = Image.new("RGBA", (width, height), rgba(CREAM))
        draw = ImageDraw.Draw(image)
        draw.rectangle([0, 0, width - 1, height - 1], outline=rgba(INK))
        mid_x, mid_y = width // 2, height // 2
        mark = rgba(INK, 170)
        if category == 1:      # heavy infantry: a bar across
            draw.line([1, mid_y, width - 2, mid_y], fill=mark)
        elif category == 2:    # cavalry: a slant
            draw.line([1, height - 2, width - 2, 1], fill=mark)
        elif category == 3:    # horse archers: a cross
            draw.line([1, height - 2, width - 2, 1], fill=mark)
            draw.line([1, 1, width - 2, height - 2], fill=mark)
        elif category == 4:    # elephants: a block
            draw.rectangle([2, mid_y - 1, width - 3, mid_y + 1], fill=mark)
        elif category == 5:    # archers: a bar down
            draw.line([mid_x, 1, mid_x, height - 2], fill=mark)
        elif category == 6:    # ships: a keel
            draw.line([1, height - 3, width - 2, height - 3], fill=mark)
        frames.append(image)
    return side_by_side(frames)


def senator_seats(size):
    """The senate chart's seat, one frame a party: a round plate of the
    party's colour with a dark rim."""
    frames = []
    for colour in PARTY_COLOURS:
        big = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
        draw = ImageDraw.Draw(big)
        draw.ellipse([0, 0, size * 4 - 1, size * 4 - 1], fill=rgba(INK))
        draw.ellipse([4, 4, size * 4 - 5, size * 4 - 5], fill=rgba(colour))
        draw.ellipse([size, size // 2 + 2, size * 2, size + 2], fill=rgba(mix(colour, CREAM, 0.5), 150))
        frames.append(big.resize((size, size), Image.LANCZOS))
    return side_by_side(frames)


def party_icons(size):
    """A portrait's party mark: frames 1 to 5 the parties' seats, frame 6 (no
    party, and every portrait outside a republic) clear."""
    seats = senator_seats(size)
    image = Image.new("RGBA", (seats.width + size, size), (0, 0, 0, 0))
    image.paste(seats, (0, 0))
    return image


# The senate's vote on a diplomatic action, frames 1 to 4: in favour,
# against, divided, no senate.
SENATE_VOTE_COLOURS = [((150, 230, 140), (40, 190, 70)), ((240, 120, 100), RED), (GOLD_LIGHT, GOLD), (ASH, SLATE_GREY)]


def senate_vote(icons, size):
    return side_by_side([tile(icons, "bank", size, "senate_vote%d" % i, colour)
                         for i, colour in enumerate(SENATE_VOTE_COLOURS)])
def stat_stars(icons, count):
    """The stars of an attribute, one frame a step: one to `count` gold stars
    in a row on a clear ground."""
    size = 12
    frames = []
    for lit in range(1, count + 1):
        image = Image.new("RGBA", (size * count, size), (0, 0, 0, 0))
        for i in range(count):
            top, bottom = (GOLD_LIGHT, GOLD) if i < lit else (ASH, BRONZE_DARK)
            draw_icon(image, icons.mask("star", size, size), (i * size, 0), top, bottom, shadow=False)
        frames.append(image)
    return side_by_side(frames)


def tree_line(width, height, vertical):
    """A piece of the family tree's lines: a bronze bar with a light edge."""
    image = Image.new("RGBA", (width, height), rgba(BRONZE))
    draw = ImageDraw.Draw(image)
    if vertical:
        draw.line([0, 0, 0, height - 1], fill=rgba(GOLD_LIGHT))
        draw.line([width - 1, 0, width - 1, height - 1], fill=rgba(BRONZE_DARK))
    else:
        draw.line([0, 0, width - 1, 0], fill=rgba(GOLD_LIGHT))
        draw.line([0, height - 1, width - 1, height - 1], fill=rgba(BRONZE_DARK))
    return image


# The portraits: a bust on a framed ground, by graphical culture and sex,
# children and the unknown character. Tunic, skin and hair colours.
PORTRAIT_SIZE = (72, 88)
PORTRAITS = [
    ("GFX_unknown_character", None),
    ("PORTRAIT_romangfx_male", ((150, 40, 34), (222, 180, 140), (60, 40, 24), False, False)),
    ("PORTRAIT_romangfx_female", ((64, 96, 150), (230, 190, 156), (88, 52, 26), True, False)),
    ("PORTRAIT_greekgfx_female", ((232, 226, 210), (226, 184, 146), (30, 24, 20), True, False)),
    ("PORTRAIT_child_female", ((96, 140, 84), (236, 196, 162), (120, 76, 36), True, True)),
]


def portrait(name, look, size=PORTRAIT_SIZE):
    """A bust in a bronze frame: shoulders in a tunic, a head, hair; the
    unknown character a grey shadow."""
    width, height = size
    big = 4
    image = gradient(width * big, height * big, WALNUT_LIGHT, WALNUT_DARK)
    draw = ImageDraw.Draw(image)
    if look is None:
        tunic, skin, hair, female, child = SLATE_GREY, ASH, SLATE_GREY, False, False
    else:
        tunic, skin, hair, female, child = look
    w, h = width * big, height * big
    head = 0.22 if not child else 0.19
    cx, cy = w // 2, int(h * (0.42 if not child else 0.5))
    r = int(w * head)
    # Shoulders and tunic.
    draw.ellipse([int(w * 0.08), int(h * 0.70), int(w * 0.92), int(h * 1.25)], fill=rgba(tunic))
    draw.rectangle([cx - r // 2, cy + r - 4, cx + r // 2, int(h * 0.74)], fill=rgba(skin))
    # Long hair behind a woman's head.
    if female:
        draw.ellipse([cx - int(r * 1.25), cy - int(r * 1.1), cx + int(r * 1.25), cy + int(r * 1.6)], fill=rgba(hair))
    draw.ellipse([cx - r, cy - int(r * 1.15), cx + r, cy + int(r * 1.15)], fill=rgba(skin))
    # Hair on top; a composed face brings its own hair and mouth.
    composed = hair is None
    if not composed:
        draw.chord([cx - r - 2, cy - int(r * 1.3), cx + r + 2, cy + int(r * 0.5)], 180, 360, fill=rgba(hair))
    if look is not None:
        eye = max(4, r // 6)
        for ex in (cx - r // 2.6, cx + r // 2.6):
            draw.ellipse([ex - eye, cy - eye, ex + eye, cy + eye], fill=rgba(INK))
        if not composed:
            draw.line([cx - r // 3, cy + r // 2, cx + r // 3, cy + r // 2], fill=rgba(mix(skin, INK, 0.5)),
                      width=big * 2)
    image = image.resize((width, height), Image.LANCZOS)
    grain(image, name, 3)
    bevel_rim(image, 3, INK, BRONZE_DARK, BRONZE)
    return apply_mask(image, rounded_mask(width, height, 3))


# The parts of composed faces, one frame a variant, over a bald bust.
FACE_HAIR = [(30, 24, 20), (88, 52, 26), (150, 96, 44), (200, 170, 110), (120, 116, 110)]


# Composed faces are larger, their parts drawn at the same size.
FACE_SIZE = (96, 117)


def face_parts(kind):
    """A strip of face parts the size of a composed face, clear around the
    part: hair caps of five colours, or four mouths."""
    width, height = FACE_SIZE
    big = 4
    w, h = width * big, height * big
    cx, cy = w // 2, int(h * 0.42)
    r = int(w * 0.22)
    frames = []
    variants = FACE_HAIR if kind == "hair" else range(4)
    for variant in variants:
        image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        if kind == "hair":
            draw.chord([cx - r - 2, cy - int(r * 1.3), cx + r + 2, cy + int(r * 0.5)], 180, 360, fill=rgba(variant))
        else:
            y = cy + r // 2
            ink = rgba(mix((222, 180, 140), INK, 0.5))
            if variant == 0:
                draw.line([cx - r // 3, y, cx + r // 3, y], fill=ink, width=big * 2)
            elif variant == 1:
                draw.arc([cx - r // 3, y - r // 4, cx + r // 3, y + r // 5], 20, 160, fill=ink, width=big * 2)
            elif variant == 2:
                draw.ellipse([cx - r // 6, y - r // 8, cx + r // 6, y + r // 8], fill=ink)
            else:
                draw.arc([cx - r // 3, y, cx + r // 3, y + r // 3], 200, 340, fill=ink, width=big * 2)
        frames.append(image.resize((width, height), Image.LANCZOS))
    return side_by_side(frames)


def alert_banner(icons, glyph):
    """A small red plate under an alert's button with the kind's icon."""
    image = apply_mask(gradient(24, 14, RED, mix(RED, INK, 0.5)), rounded_mask(24, 14, 3))
    draw_icon(image, icons.mask(glyph, 10, 10), (7, 2), CREAM, GOLD_LIGHT)
    return image


def diplomessage_icon(icons, glyph):
    """A diplomatic message's plate: the kind's icon on bronze in a gold rim."""
    image = apply_mask(gradient(30, 30, BRONZE, BRONZE_DARK), rounded_mask(30, 30, 5))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, 29, 29], radius=5, outline=rgba(GOLD), width=2)
    draw_icon(image, icons.mask(glyph, 18, 18), (6, 4), CREAM, GOLD_LIGHT)
    return image


def province_background(width, height):
    """The province panel's background: a window panel of the panel's size
    with a darker band under the header."""
    image = panel(width, height, 12, "province")
    draw = ImageDraw.Draw(image)
    draw.rectangle([12, 58, width - 13, 59], fill=rgba(BRONZE_DARK))
    return image


def city_frame(width, height, inset):
    """The city view's frame: a panel's rim round a clear middle, through
    which the town drawn before the interface shows."""
    image = panel(width, height, inset, "cityview")
    draw = ImageDraw.Draw(image)
    draw.rectangle([inset, inset, width - 1 - inset, height - 1 - inset], fill=(0, 0, 0, 0))
    draw.rectangle([inset - 1, inset - 1, width - inset, height - inset], outline=rgba(INK))
    return image


def file_name(sprite):
    return sprite[len("GFX_"):].lower() + ".tga"


def portrait_file(sprite):
    """unknown_character.tga, portrait_romangfx_male.tga ..."""
    return (sprite[len("GFX_"):] if sprite.startswith("GFX_") else sprite).lower() + ".tga"


def texture_path(name):
    return "gfx\\interface\\art\\" + name


def draw_all():
    """Answers the pictures by file name and the text of art.gfx."""
    icons = Icons()
    pictures = {}
    sprites = []

    def sprite(kind, name, picture, frames=1, **fields):
        texture = file_name(name)
        pictures[texture] = picture
        lines = ["    %s = {" % kind, '        name = "%s"' % name,
                 '        textureFile = "%s"' % texture_path(texture)]
        if frames > 1:
            lines.append("        noOfFrames = %d" % frames)
        for key, value in fields.items():
            lines.append("        %s = %s" % (key, value))
        lines.append("    }")
        sprites.append("\n".join(lines))

    def comment(text):
        sprites.append("    # " + text)

    comment("Windows, dialogs and popups: nine-part panels.")
    sprite("corneredTileSpriteType", "GFX_window", panel(128, 128, 12, "window"),
           size="{ x = 300 y = 200 }", borderSize="{ x = 12 y = 12 }")
    sprite("corneredTileSpriteType", "GFX_popup", panel(128, 128, 14, "popup", double=True),
           size="{ x = 300 y = 160 }", borderSize="{ x = 14 y = 14 }")
    # The tutorial window's own frame, inside the heavier frame of a page
    # that holds the game.
    sprite("corneredTileSpriteType", "GFX_tutorial_frame", panel(128, 128, 12, "tutorial_frame"),
           size="{ x = 468 y = 258 }", borderSize="{ x = 12 y = 12 }")
    sprite("corneredTileSpriteType", "GFX_scroll_groove", edit_field(12, 32, "groove"),
           size="{ x = 12 y = 146 }", borderSize="{ x = 2 y = 2 }")
    sprite("corneredTileSpriteType", "GFX_slider_groove", edit_field(32, 12, "slider_groove"),
           size="{ x = 168 y = 8 }", borderSize="{ x = 2 y = 2 }")
    # The credits' frame: a panel that lets the map show through its middle.
    sprite("corneredTileSpriteType", "GFX_credits_frame", panel(128, 128, 12, "credits", alpha=230),
           size="{ x = 440 y = 380 }", borderSize="{ x = 12 y = 12 }")
    # The developer console's output list: a darker panel the map shows
    # through a little.
    sprite("corneredTileSpriteType", "GFX_console_frame", panel(128, 128, 8, "console", alpha=210),
           size="{ x = 600 y = 420 }", borderSize="{ x = 8 y = 8 }")

    comment("Text buttons: the text is drawn over the plate, cut to its size.")
    sprite("textSpriteType", "GFX_button_text", text_button(100, 28, "text"), clicksound='"click"')
    sprite("textSpriteType", "GFX_button_text_small", text_button(84, 28, "text_small"), clicksound='"click"')
    sprite("textSpriteType", "GFX_button_text_wide", text_button(160, 28, "text_wide"), clicksound='"click"')
    # The options of events and of the missions' dialog: room for two lines.
    sprite("textSpriteType", "GFX_button_text_event", text_button(260, 40, "text_event"), clicksound='"click"')
    sprite("textSpriteType", "GFX_button_text_option", text_button(136, 40, "text_option"), clicksound='"click"')
    # A diplomatic action's row: room for its longest title.
    sprite("textSpriteType", "GFX_button_text_action", text_button(232, 28, "text_action"), clicksound='"click"')

    comment("List rows, four frames: up, picked, over, disabled.")
    sprite("textSpriteType", "GFX_row_save_game", row_frames(180, 18, "save_row"), frames=4,
           clicksound='"click"')
    sprite("spriteType", "GFX_row_message_type", row_frames(240, 18, "message_row"), frames=4)
    # The message log's row: a message of the world and its date on one line.
    sprite("textSpriteType", "GFX_row_log", row_frames(560, 16, "log_row").crop((0, 0, 560, 16)))
    sprite("textSpriteType", "GFX_row_player_name", row_frames(90, 18, "name_row").crop((0, 0, 90, 18)))
    sprite("spriteType", "GFX_row_outliner", row_frames(180, 18, "outliner_row"), frames=4)
    sprite("spriteType", "GFX_row_outliner_header", header_frames(180, 18, "outliner_header"), frames=4)

    comment("Icon buttons, four frames: up, down, over, disabled. A check box")
    comment("shows its icon struck through when checked.")
    for name, glyph, width, height, check in ICON_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name, check=check), frames=4,
               transparencecheck="yes", clicksound='"click"')
    for name, glyph, width, height in LIT_CHECKBOXES:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name, lit=True), frames=4,
               transparencecheck="yes", clicksound='"click"')
    sprite("spriteType", "GFX_button_scroll_knob", scroll_knob(12, 24, "knob"), frames=4)
    sprite("spriteType", "GFX_button_slider_knob", scroll_knob(12, 16, "slider_knob"), frames=4)

    comment("The top bar's figures.")
    for name, glyph in FIGURES:
        blinks = name == "GFX_topbar_stability"
        sprite("spriteType", name, figure_icon(icons, glyph, 16, blinks), frames=3 if blinks else 1)

    comment("The alert row: the warning button over a red banner that shows")
    comment("the alert's kind, one frame a kind.")
    sprite("spriteType", "GFX_button_alert", icon_button(icons, "alert", 28, 26, "alert"), frames=4,
           transparencecheck="yes", clicksound='"click"')
    sprite("spriteType", "GFX_alert_banner", side_by_side([alert_banner(icons, glyph) for glyph in ALERT_GLYPHS]),
           frames=len(ALERT_GLYPHS))

    comment("The bar of diplomatic messages: one plate a kind of message.")
    sprite("spriteType", "GFX_diplomessageicon",
           side_by_side([diplomessage_icon(icons, glyph) for glyph in DIPLOMESSAGE_GLYPHS]),
           frames=len(DIPLOMESSAGE_GLYPHS), transparencecheck="yes", clicksound='"click"')

    comment("The outliner: its check boxes, row pictures and lower edge.")
    sprite("spriteType", "GFX_checkbox_outliner", check_box(icons, 16, "outliner_check"), frames=4,
           clicksound='"click"')
    for name, glyph in OUTLINER_ICONS:
        sprite("spriteType", name, figure_icon(icons, glyph, 16))
    sprite("spriteType", "GFX_outliner_unit_type",
           side_by_side([figure_icon(icons, glyph, 16) for glyph in UNIT_CATEGORY_ICONS]),
           frames=len(UNIT_CATEGORY_ICONS))
    sprite("spriteType", "GFX_outliner_bottom", bottom_edge(180, 6, "outliner_bottom"))
    comment("The province panel: its background, the city view and colonize")
    comment("buttons, and the strips of buildings, trade goods and timed modifiers.")
    sprite("spriteType", "GFX_bg_province", province_background(300, 540))
    for name, glyph in [("GFX_button_view_city", "city"), ("GFX_button_colonize", "home-map-marker"),
                        ("GFX_button_sort", "swap-vertical"), ("GFX_button_fire", "account-remove")]:
        sprite("spriteType", name, icon_button(icons, glyph, 28, 24, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    # Frame 1 is an empty slot: a building the province lacks.
    buildings = [glyph for _, glyph in BUILDING_GLYPHS]
    for culture in GRAPHICAL_CULTURES:
        name = "GFX_smallbuilding_" + culture
        sprite("spriteType", name, side_by_side([empty_slot(28, name + "_empty"), strip(icons, buildings, 28, name)]),
               frames=len(buildings) + 1)
    goods = [None] + [glyph for _, glyph in GOODS_GLYPHS] + ["plus"]
    sprite("spriteType", "GFX_strip_tradegoods", strip(icons, goods, 28, "tradegoods"), frames=len(goods))
    sprite("spriteType", "GFX_strip_traderoute", strip(icons, goods, 24, "traderoute"), frames=len(goods),
           clicksound='"click"')
    sprite("spriteType", "GFX_strip_temp_mods", strip(icons, TIMED_MODIFIER_GLYPHS, 20, "temp_mods"),
           frames=len(TIMED_MODIFIER_GLYPHS))
    sprite("spriteType", "GFX_icon_not_done", emblem(icons, "timer-sand", 14, "not_done"))
    sprite("spriteType", "GFX_icon_strait", emblem(icons, "ferry", 20, "strait"))
    comment("A character's traits and titles, one icon a key; the templates' own")
    comment("icons stand for a key without one.")
    sprite("spriteType", "GFX_trait_none", tile(icons, "star-outline", 24, "trait_none"))
    for key, glyph in TRAIT_GLYPHS:
        sprite("spriteType", "GFX_trait_" + key, tile(icons, glyph, 24, "trait_" + key))
    sprite("spriteType", "GFX_title_none", tile(icons, "star", 24, "title_none", (GOLD, BRONZE)))
    for key, glyph in TITLE_GLYPHS:
        sprite("spriteType", "GFX_" + key, tile(icons, glyph, 24, key, (GOLD, BRONZE)))
    comment("The characters view: the top bar's buttons of the views, the text")
    comment("buttons of its columns, filters and parties, the rows'")
    comment("actions, the job icons (one frame a title type, the ruler's tenth),")
    comment("the ruler's friend and rival, and the prisoner's mark.")
    sprite("textSpriteType", "GFX_button_text_column", text_button(42, 20, "text_column"), clicksound='"click"')
    # The three attributes' columns stand closer: their buttons are narrower.
    sprite("textSpriteType", "GFX_button_text_attribute", text_button(40, 20, "text_attribute"), clicksound='"click"')
    sprite("textSpriteType", "GFX_button_text_filter", text_button(76, 20, "text_filter"), clicksound='"click"')
    sprite("textSpriteType", "GFX_button_text_party", text_button(48, 20, "text_party"), clicksound='"click"')
    for name, glyph, width, height in CHARACTER_VIEW_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    sprite("spriteType", "GFX_charview_jobicon", strip(icons, JOB_GLYPHS, 20, "jobicon"), frames=len(JOB_GLYPHS))
    sprite("spriteType", "GFX_charview_relation", strip(icons, ["heart-outline", "heart-broken"], 20, "relation"),
           frames=2)
    sprite("spriteType", "GFX_charview_prisoner", emblem(icons, "lock", 20, "prisoner"))
    # The portraits' pictures; portraits.gfx and faces.gfx name them.
    for name, look in PORTRAITS:
        pictures[portrait_file(name)] = portrait(name, look)
    pictures["portrait_face_bust.tga"] = portrait("PORTRAIT_face_bust", ((232, 226, 210), (222, 180, 140), None, False, False),
                                                       FACE_SIZE)
    pictures["face_hair.tga"] = face_parts("hair")
    pictures["face_mouth.tga"] = face_parts("mouth")
    pictures["party_icons.tga"] = party_icons(14)
    comment("The dynastic view: an attribute's stars (one to seven), the family")
    comment("tree's line segments and stubs, the loyal cohorts' mark.")
    sprite("spriteType", "GFX_stat_stars", stat_stars(icons, 7), frames=7)
    sprite("spriteType", "GFX_tree_line", tree_line(8, 3, False))
    sprite("spriteType", "GFX_tree_branch", tree_line(3, 16, True))
    sprite("spriteType", "GFX_loyal_cohorts", emblem(icons, "shield", 22, "loyal_cohorts"))
    comment("The overview, economy and diplomacy views: the top bar's buttons")
    comment("that open them, the national ideas (one picture a key, an empty")
    comment("slot, the group marks with the mismatch mark first), the")
    comment("government bonus (not met, met), the blockade mark and the ties")
    comment("between two countries, one frame a kind.")
    for name, glyph in COUNTRY_VIEW_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, 24, 20, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    sprite("spriteType", "GFX_idea_empty", empty_slot(48, "idea_empty"), clicksound='"click"')
    for key, glyph in IDEA_GLYPHS:
        sprite("spriteType", "GFX_idea_" + key, tile(icons, glyph, 48, "idea_" + key), clicksound='"click"')
    sprite("spriteType", "GFX_idea_group", strip(icons, IDEA_GROUP_GLYPHS, 16, "idea_group"),
           frames=len(IDEA_GROUP_GLYPHS))
    sprite("spriteType", "GFX_bonus_checkbox", strip(icons, ["close-circle", "check-circle"], 20, "bonus"), frames=2)
    sprite("spriteType", "GFX_icon_blockaded", emblem(icons, "close-circle", 14, "blockaded"))
    sprite("spriteType", "GFX_nation_tie", strip(icons, TIE_GLYPHS, 20, "nation_tie"), frames=len(TIE_GLYPHS))
    comment("The government view: the senate's seats, one frame a party.")
    sprite("spriteType", "GFX_senator_icon", senator_seats(14), frames=len(PARTY_COLOURS))
    comment("The senate's vote on a diplomatic action: for, against, divided, none.")
    sprite("spriteType", "GFX_senate_approval", senate_vote(icons, 20), frames=len(SENATE_VOTE_COLOURS))
    comment("The city view's frame, its middle clear for the town's 3D view.")
    sprite("spriteType", "GFX_cityview_frame", city_frame(600, 340, 10))
    sprite("spriteType", "GFX_cityview_empty", panel(580, 320, 4, "cityview_empty", corner_studs=False))
    comment("The build panels: the toolpane's buttons that open them, the")
    comment("province steps, the rows' banners, the unit categories, the")
    comment("buildings large and the building statuses.")
    for name, glyph, width, height in BUILD_PANEL_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    for name, width, height in [("GFX_build_unit_banner", 268, 42), ("GFX_build_queue_band", 268, 26),
                                ("GFX_build_building_banner", 268, 36)]:
        sprite("spriteType", name, row_frames(width, height, name), frames=4, clicksound='"click"')
    sprite("spriteType", "GFX_build_merc_banner", merc_banner(icons, 268, 42), frames=4, clicksound='"click"')
    sprite("spriteType", "GFX_build_unit_type",
           strip(icons, UNIT_CATEGORY_ICONS, 24, "build_unit_type"), frames=len(UNIT_CATEGORY_ICONS))
    for culture in GRAPHICAL_CULTURES:
        name = "GFX_building_" + culture
        sprite("spriteType", name, strip(icons, [None] + buildings, 56, name), frames=len(buildings) + 1)
    sprite("spriteType", "GFX_building_status",
           strip(icons, BUILDING_STATUS_ICONS, 20, "building_status"), frames=len(BUILDING_STATUS_ICONS))

    comment("The unit panel: its buttons, the morale bar, and the bands and")
    comment("loyalty mark of the reorganisation window's rows.")
    for name, glyph, width, height in UNIT_PANEL_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    sprite("spriteType", "GFX_unit_morale", morale_bar(8, 28), frames=MORALE_FRAMES)
    comment("The military and technology views: a unit's status, a technology's")
    comment("icon, the research bar and the mark of a leader's term running out.")
    sprite("spriteType", "GFX_unit_status", strip(icons, UNIT_STATUS_GLYPHS, 20, "unit_status"),
           frames=len(UNIT_STATUS_GLYPHS))
    sprite("spriteType", "GFX_strip_technologies", strip(icons, TECHNOLOGY_GLYPHS, 28, "technologies"),
           frames=len(TECHNOLOGY_GLYPHS))
    sprite("spriteType", "GFX_tech_progress", progress_bar(160, 12), frames=PROGRESS_FRAMES)
    sprite("spriteType", "GFX_icon_timeleft", emblem(icons, "timer-sand", 20, "timeleft"))
    sprite("spriteType", "GFX_reorg_band", band(256, 40, "reorg_band", False, True))
    sprite("spriteType", "GFX_reorg_merc_band", band(256, 40, "reorg_merc_band", True, False))
    sprite("spriteType", "GFX_icon_unit_loyal", emblem(icons, "heart", 20, "unit_loyal"))
    comment("The battle panel: its backgrounds, the terrain art and the mark that")
    comment("the player may not yet retreat.")
    sprite("spriteType", "GFX_combat_bg", panel(416, 280, 6, "combat_bg", corner_studs=False))
    sprite("spriteType", "GFX_combat_naval_bg", panel(416, 280, 6, "combat_naval_bg", rim=GOLD, corner_studs=False))
    for terrain, glyph in COMBAT_TERRAIN_GLYPHS:
        sprite("spriteType", "GFX_combatterrain_" + terrain, tile(icons, glyph, 28, "combatterrain_" + terrain))
    sprite("spriteType", "GFX_icon_combat_noretreat", emblem(icons, "lock", 28, "combat_noretreat"))
    comment("The battle line's regiment counters (tinted by the owner's colour,")
    comment("one frame a category), the combat modifiers' icons (the dice, the")
    comment("shock and the fire, the terrain, the crossing) and the ships' rows.")
    sprite("spriteType", "GFX_combat_counter", combat_counters(6, 10), frames=len(UNIT_CATEGORY_ICONS))
    sprite("spriteType", "GFX_combat_modifier", strip(icons, COMBAT_MODIFIER_GLYPHS, 18, "combat_modifier"),
           frames=len(COMBAT_MODIFIER_GLYPHS))
    comment("A commander's figures (manoeuvre, siege, fire, shock) on the unit,")
    comment("battle and siege panels.")
    sprite("spriteType", "GFX_leader_stats", strip(icons, LEADER_STAT_GLYPHS, 16, "leader_stats"),
           frames=len(LEADER_STAT_GLYPHS))
    sprite("spriteType", "GFX_combat_navy_icon", strip(icons, ["ferry"] * 8, 16, "combat_navy_icon"), frames=8)
    comment("The siege panel: the town by the siege's progress, the assault and")
    comment("breach marks, the mark of the besiegers' attrition.")
    sprite("spriteType", "GFX_siege_town", strip(icons, SIEGE_TOWN_GLYPHS, 64, "siege_town"),
           frames=len(SIEGE_TOWN_GLYPHS))
    sprite("spriteType", "GFX_icon_siege_assault", emblem(icons, "sword", 24, "siege_assault"))
    sprite("spriteType", "GFX_icon_siege_breach", emblem(icons, "wrench", 24, "siege_breach"))
    sprite("spriteType", "GFX_icon_siege_attrition", emblem(icons, "heart-broken", 18, "siege_attrition"))

    comment("Single pictures: the menu's emblem, the shield plate of dialogs,")
    comment("a dead character's mark, the strike over a player not addressed.")
    for name, glyph, size in EMBLEMS:
        sprite("spriteType", name, emblem(icons, glyph, size, name))
    strikeout = Image.new("RGBA", (20, 20), (0, 0, 0, 0))
    strike(strikeout)
    sprite("spriteType", "GFX_chat_strikeout", strikeout)

    comment("The ledger: the toolpane's button, the category buttons, the table's")
    comment("frame, its column icons and its building marks.")
    for name, glyph, width, height in LEDGER_BUTTONS:
        sprite("spriteType", name, icon_button(icons, glyph, width, height, name), frames=4,
               transparencecheck="yes", clicksound='"click"')
    sprite("corneredTileSpriteType", "GFX_ledger_table", panel(64, 64, 6, "ledger_table", rim=BRONZE_DARK,
                                                              alpha=235, corner_studs=False),
           size="{ x = 728 y = 460 }", borderSize="{ x = 6 y = 6 }")
    for name, glyph in LEDGER_ICONS:
        sprite("spriteType", name, figure_icon(icons, glyph, 18))

    text = ("# The game's interface art, written by scripts/make_interface_art.py:\n"
            "# do not edit by hand, change the script and run it again.\n\n"
            "spriteTypes = {\n" + "\n".join(sprites) + "\n}\n")
    return pictures, text


def ingame_pictures(icons=None):
    """The pictures that interface/ingame.gfx and the .gui files name
    themselves: the bands, the pause button, the speed strip, the minimap's
    frame, the tooltip box and the edit field."""
    icons = icons or Icons()
    pause_mask = icons.mask("pause", 16, 16)
    pause = []
    paused = []
    for state in range(4):
        frame = button_base(24, 20, state, "pause")
        lit = button_base(24, 20, state, "pause_lit")
        offset = (5, 3) if state != STATE_DOWN else (6, 4)
        if state == STATE_DISABLED:
            draw_icon(frame, pause_mask, offset, ASH, SLATE_GREY, shadow=False)
            draw_icon(lit, pause_mask, offset, ASH, SLATE_GREY, shadow=False)
        else:
            draw_icon(frame, pause_mask, offset, GOLD_LIGHT, GOLD)
            draw_icon(lit, pause_mask, offset, (255, 150, 120), RED)
        pause.append(frame)
        paused.append(lit)
    return {
        "topbar.tga": band(256, 48, "topbar", False, True),
        "toolpane.tga": band(256, 48, "toolpane", True, False),
        "pause.tga": side_by_side(pause),
        "pause_lit.tga": side_by_side(paused),
        "speed.tga": speed_strip(40, 16),
        "tooltip.tga": panel(64, 32, 4, "tooltip", alpha=240, corner_studs=False),
        "edit.tga": edit_field(64, 24, "edit"),
        "minimap_frame.tga": panel(64, 64, 8, "minimap", corner_studs=False),
    }


def tga_bytes(image):
    """Uncompressed 32-bit TGA, rows stored top first."""
    image = image.convert("RGBA")
    width, height = image.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    red, green, blue, alpha = image.split()
    return header + Image.merge("RGBA", (blue, green, red, alpha)).tobytes()


def write_all(data_folder):
    art = os.path.join(data_folder, "gfx", "interface", "art")
    os.makedirs(art, exist_ok=True)
    pictures, gfx = draw_all()
    pictures.update(ingame_pictures())
    for name, image in sorted(pictures.items()):
        with open(os.path.join(art, name), "wb") as out:
            out.write(tga_bytes(image))
    os.makedirs(os.path.join(data_folder, "interface"), exist_ok=True)
    with open(os.path.join(data_folder, "interface", "art.gfx"), "w", encoding="ascii", newline="\n") as out:
        out.write(gfx)
    with open(ICON_LICENSE, encoding="utf-8") as source:
        licence = source.read()
    with open(os.path.join(art, "ICONS-LICENSE.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write("The icons of these pictures are glyphs of the Material Design Icons font\n"
                  "(Debian package fonts-materialdesignicons-webfont), drawn by\n"
                  "scripts/make_interface_art.py. The package's copyright file follows.\n\n")
        out.write(licence)
    return sorted(pictures) + ["ICONS-LICENSE.txt"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    write_all(folder)


if __name__ == "__main__":
    main()
