#!/usr/bin/env python3
"""Writes the SVG sources of the illustrated story's art into tools/content/svg/ and renders them.

Drawn from art.py's palette and figures so the story looks like the rest of the game:
- the locations' backgrounds, UI/StoryBackgrounds/<place> (900 x 1400: the story world is 1800 x 2800
  and the screen shows its middle, so what matters sits in the middle 540 x 960);
- Ulva's chat avatar (Room/SwoonixAvatar/Ulva) and the photos she sends (Room/AlbumImage/Story);
- the result screens' pictures of the progress classes (UI/Story/result_*).

Run: python3 tools/content/story_scenes.py  (needs rsvg-convert; optipng when present)
"""
import math
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402
from art import (CREAM, GOLD, GOLD_DARK, INK, LAVENDER, NIGHT, PINK, PLUM, SKY, SOFT, WHITE, WOOD, WOOD_DARK,
                 COFFEE, LATTE, LEAF, LEAF_DARK, CORAL, PEACH, BLUSH, BERRY, Girl, heart_path, linear, radial,
                 shade, star, svg)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
W, H = 900, 1400

ULVA = Girl("Ulva", "light", "#B5552E", "bob", "#F2C230", ("#FFE9D6", "#F7B9C8"), "ribbons",
            earrings=WHITE, accent=PINK, lip="#D9546E")


def rain(rnd, count, opacity=0.35, color=WHITE):
    out = []
    for _ in range(count):
        x, y, l = rnd.uniform(0, W), rnd.uniform(0, H), rnd.uniform(30, 70)
        out.append(f'<path d="M {x:.0f} {y:.0f} l -8 {l:.0f}" stroke="{color}" stroke-width="3" '
                   f'stroke-linecap="round" opacity="{opacity}"/>')
    return "".join(out)


def stars(rnd, count, top, bottom):
    return "".join(star(round(rnd.uniform(10, W - 10)), round(rnd.uniform(top, bottom)), rnd.randint(4, 10), WHITE,
                        rnd.choice((0.4, 0.7, 1.0))) for _ in range(count))


def floor(y, top, bottom, gid):
    return linear(gid, top, bottom), f'<rect x="0" y="{y}" width="{W}" height="{H - y}" fill="url(#{gid})"/>'


def lantern(x, y, s, color, glow=True):
    g = (f'<circle cx="{x}" cy="{y}" r="{s * 1.6:.0f}" fill="{GOLD}" opacity="0.18"/>' if glow else "")
    return (g + f'<ellipse cx="{x}" cy="{y}" rx="{s:.0f}" ry="{s * 1.15:.0f}" fill="{color}"/>'
            f'<rect x="{x - s * 0.45:.0f}" y="{y - s * 1.3:.0f}" width="{s * 0.9:.0f}" height="{s * 0.25:.0f}" fill="{INK}"/>'
            f'<rect x="{x - s * 0.45:.0f}" y="{y + s * 1.05:.0f}" width="{s * 0.9:.0f}" height="{s * 0.25:.0f}" fill="{INK}"/>'
            f'<path d="M {x} {y - s * 1.1:.0f} L {x} {y + s * 1.1:.0f}" stroke="{shade(color, 0.8)}" stroke-width="3"/>')


def cafe(night=False):
    """Kafe Gerimis: a warm café, a big rainy window behind the tables (after closing: dark glass,
    the street's lights outside, the wall in lamplight)."""
    rnd = random.Random(3)
    wall = ("#B98F78", "#8E6A5A") if night else ("#F3D9BE", "#E2B98F")
    glass = ("#1E2440", "#141833") if night else ("#6E8FB8", "#3E5A86")
    defs = (linear("wall", *wall) + linear("glass", *glass)
            + '<clipPath id="pane"><rect x="218" y="218" width="464" height="384" rx="10"/></clipPath>')
    fd, fl = floor(880, "#B97A4E", "#8A5434", "floor")
    defs += fd
    body = [f'<rect width="{W}" height="{H}" fill="url(#wall)"/>']
    # Wallpaper stripes and a shelf of cups.
    body += [f'<rect x="{x}" y="0" width="24" height="880" fill="{WHITE}" opacity="0.12"/>' for x in range(0, W, 70)]
    body.append(f'<rect x="0" y="700" width="{W}" height="180" fill="{WOOD}" opacity="0.55"/>')
    body += [f'<rect x="{x}" y="720" width="90" height="140" rx="6" fill="none" stroke="{WOOD_DARK}" stroke-width="4" '
             f'opacity="0.5"/>' for x in range(20, W, 110)]
    body.append(f'<rect x="200" y="200" width="500" height="420" rx="18" fill="{WOOD_DARK}"/>')
    body.append(f'<rect x="218" y="218" width="464" height="384" rx="10" fill="url(#glass)"/>')
    body.append(f'<g clip-path="url(#pane)">{rain(rnd, 90, 0.45)}</g>')
    body.append(f'<path d="M 450 218 L 450 602 M 218 410 L 682 410" stroke="{WOOD_DARK}" stroke-width="14"/>')
    # Blurred street lights outside.
    for x, y, r, c in ((270, 540, 40, GOLD), (620, 500, 30, CORAL), (380, 570, 22, GOLD), (560, 300, 26, WHITE)):
        body.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" opacity="0.35"/>')
    body.append(f'<rect x="190" y="602" width="520" height="26" rx="8" fill="{WOOD}"/>')
    # A chalkboard with the day's menu.
    body.append(f'<rect x="740" y="300" width="120" height="170" rx="8" fill="#3B3B3B" stroke="{WOOD}" stroke-width="8"/>'
                f'<path d="M 760 345 h 70 M 760 380 h 50 M 760 415 h 64" stroke="{WHITE}" stroke-width="4" opacity="0.7"/>'
                f'<path d="{heart_path(800, 445, 10)}" fill="{PINK}"/>')
    # A shelf of cups on the left.
    body.append(f'<rect x="40" y="380" width="130" height="12" fill="{WOOD_DARK}"/>')
    body += [f'<rect x="{x}" y="352" width="26" height="28" rx="6" fill="{c}"/>'
             for x, c in ((50, CREAM), (84, CORAL), (118, LATTE), (146, PINK))]
    # Plants at the sides.
    for cx in (60, 840):
        body.append(f'<rect x="{cx - 34}" y="760" width="68" height="120" rx="10" fill="{CORAL}"/>')
        for a in (-60, -30, 0, 30, 60):
            body.append(art.leaf(cx, 760, 90, -90 + a, LEAF if a % 60 else "#67B982", LEAF_DARK))
    body.append(fl)
    body += [f'<path d="M 0 {y} L {W} {y}" stroke="{WOOD_DARK}" stroke-width="4" opacity="0.5"/>'
             for y in range(940, H, 70)]
    # A table with two cups in front.
    body.append(f'<ellipse cx="450" cy="1240" rx="300" ry="46" fill="#000" opacity="0.15"/>'
                f'<rect x="180" y="1150" width="540" height="40" rx="14" fill="{WOOD}"/>'
                f'<rect x="420" y="1190" width="60" height="200" fill="{WOOD_DARK}"/>')
    for x in (330, 560):
        body.append(f'<rect x="{x - 28}" y="1100" width="56" height="52" rx="10" fill="{CREAM}"/>'
                    f'<path d="M {x + 28} 1112 q 22 4 0 28" stroke="{CREAM}" stroke-width="8" fill="none"/>'
                    f'<path d="M {x - 10} 1080 q 10 -16 0 -30 M {x + 8} 1085 q 10 -16 0 -30" stroke="{WHITE}" '
                    f'stroke-width="4" fill="none" opacity="0.6"/>')
    return svg(W, H, "".join(body), defs)


def street():
    """The rainy street outside the café, at dusk."""
    rnd = random.Random(8)
    defs = linear("sky", "#4B5E8C", "#9A7FB0") + linear("road", "#4A4560", "#2E2A40")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    for x, w, h, c in ((0, 220, 700, "#3A3558"), (200, 180, 820, "#463F68"), (560, 200, 760, "#3A3558"),
                       (740, 160, 880, "#463F68")):
        body.append(f'<rect x="{x}" y="{880 - h}" width="{w}" height="{h}" fill="{c}"/>')
        for wy in range(880 - h + 40, 840, 90):
            for wx in range(x + 25, x + w - 30, 55):
                if rnd.random() < 0.55:
                    body.append(f'<rect x="{wx}" y="{wy}" width="28" height="40" rx="4" fill="{GOLD}" opacity="0.75"/>')
    # The café's front with its awning.
    body.append(f'<rect x="520" y="500" width="260" height="380" fill="{CREAM}"/>'
                f'<rect x="550" y="580" width="200" height="200" rx="8" fill="{GOLD}" opacity="0.8"/>')
    body += [f'<path d="M {x} 460 L {x + 40} 460 L {x + 40} 530 Q {x + 20} 560 {x} 530 Z" '
             f'fill="{PINK if i % 2 else CREAM}"/>' for i, x in enumerate(range(500, 800, 40))]
    body.append(f'<rect x="0" y="880" width="{W}" height="{H - 880}" fill="url(#road)"/>')
    # Puddles reflecting the lights, a lamp post.
    for x, y, rx in ((300, 1000, 120), (640, 1080, 150), (470, 940, 80)):
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{rx // 5}" fill="{SKY}" opacity="0.35"/>')
    body.append(f'<rect x="250" y="360" width="16" height="540" fill="{INK}"/>'
                f'<circle cx="258" cy="350" r="30" fill="{GOLD}"/><circle cx="258" cy="350" r="90" fill="{GOLD}" opacity="0.18"/>')
    body.append(rain(rnd, 160, 0.4))
    return svg(W, H, "".join(body), defs)


def festival():
    """The lantern festival in the park at night: strings of lanterns and food stalls."""
    rnd = random.Random(21)
    defs = linear("sky", NIGHT, PLUM) + linear("grass", "#3E5C4A", "#22382C")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', stars(rnd, 40, 20, 500)]
    body.append(f'<circle cx="720" cy="180" r="70" fill="{CREAM}" opacity="0.9"/>')
    # Trees in the dark.
    for x, r in ((60, 160), (250, 120), (650, 140), (860, 170)):
        body.append(f'<circle cx="{x}" cy="{720 - r // 2}" r="{r}" fill="#243A3A"/>')
    # Stalls.
    for x, c in ((120, CORAL), (390, PINK), (660, GOLD_DARK)):
        body.append(f'<rect x="{x}" y="660" width="200" height="220" fill="{WOOD_DARK}"/>'
                    f'<rect x="{x + 20}" y="710" width="160" height="100" fill="{GOLD}" opacity="0.55"/>'
                    f'<path d="M {x - 20} 670 L {x + 100} 590 L {x + 220} 670 Z" fill="{c}"/>')
    body.append(f'<rect x="0" y="880" width="{W}" height="{H - 880}" fill="url(#grass)"/>')
    # Garlands of lanterns.
    for y0, sag, colors in ((250, 80, (CORAL, GOLD, PINK)), (430, 60, (PINK, GOLD_DARK, CORAL))):
        body.append(f'<path d="M -20 {y0} Q {W / 2} {y0 + sag * 2} {W + 20} {y0}" stroke="{INK}" stroke-width="3" fill="none"/>')
        for i, x in enumerate(range(40, W, 110)):
            t = x / W
            y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * (y0 + sag * 2) + t ** 2 * y0
            body.append(lantern(x, round(y + 30), 24, colors[i % 3]))
    # Paper path lights on the grass.
    for x, y in ((220, 1000), (320, 1120), (600, 1100), (700, 990), (450, 1250)):
        body.append(f'<circle cx="{x}" cy="{y}" r="40" fill="{GOLD}" opacity="0.15"/>'
                    f'<rect x="{x - 14}" y="{y - 20}" width="28" height="36" rx="6" fill="{CREAM}"/>')
    return svg(W, H, "".join(body), defs)


def river():
    """The river bank where the wish lanterns float away."""
    rnd = random.Random(34)
    defs = linear("sky", "#1E1A46", "#5A3F8A") + linear("water", "#2D3A78", "#161A3E")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', stars(rnd, 50, 10, 600)]
    # Lanterns rising into the sky.
    for _ in range(22):
        x, y, s = rnd.uniform(40, W - 40), rnd.uniform(200, 560), rnd.uniform(10, 24)
        body.append(lantern(round(x), round(y), round(s), rnd.choice((CORAL, GOLD, PEACH)), glow=True))
    # A bridge far away.
    body.append(f'<path d="M 0 640 Q 450 500 900 640 L 900 670 Q 450 530 0 670 Z" fill="#2B234F"/>')
    body += [f'<rect x="{x}" y="{600 - abs(450 - x) // 6}" width="10" height="60" fill="#2B234F"/>'
             for x in range(60, 860, 80)]
    body.append(f'<rect x="0" y="680" width="{W}" height="220" fill="url(#water)"/>')
    for _ in range(14):
        x, y = rnd.uniform(40, W - 40), rnd.uniform(700, 880)
        body.append(f'<path d="M {x - 30:.0f} {y:.0f} h 60" stroke="{GOLD}" stroke-width="4" opacity="0.4"/>')
    # The stone bank with a railing in front.
    body.append(f'<rect x="0" y="900" width="{W}" height="{H - 900}" fill="#5B5270"/>')
    body += [f'<path d="M 0 {y} L {W} {y}" stroke="#4A4260" stroke-width="4"/>' for y in range(960, H, 80)]
    body.append(f'<rect x="0" y="860" width="{W}" height="16" fill="{INK}"/>')
    body += [f'<rect x="{x}" y="860" width="12" height="60" fill="{INK}"/>' for x in range(20, W, 90)]
    return svg(W, H, "".join(body), defs)


def rooftop(night):
    """The rooftop garden over the city, at sunset or under the stars."""
    rnd = random.Random(55 if night else 50)
    if night:
        defs = linear("sky", "#141033", "#3D2D6E")
    else:
        defs = linear("sky", "#FF9E7A", "#FFD9A0")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    if night:
        body.append(stars(rnd, 70, 10, 700))
        body.append(f'<circle cx="600" cy="330" r="56" fill="{CREAM}"/><circle cx="623" cy="316" r="52" fill="#18123A"/>')
    else:
        body.append(f'<circle cx="450" cy="640" r="150" fill="{GOLD}" opacity="0.85"/>')
        body += [f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r // 3}" fill="{WHITE}" opacity="0.5"/>'
                 for x, y, r in ((180, 260, 110), (700, 340, 130), (520, 180, 80))]
    # The skyline.
    city = "#2A2350" if night else "#8A4A6E"
    for x in range(0, W, 90):
        h = rnd.randint(160, 420)
        body.append(f'<rect x="{x}" y="{900 - h}" width="84" height="{h}" fill="{city}"/>')
        for wy in range(900 - h + 20, 880, 50):
            for wx in (x + 14, x + 48):
                if rnd.random() < (0.6 if night else 0.25):
                    body.append(f'<rect x="{wx}" y="{wy}" width="20" height="24" fill="{GOLD}" opacity="0.8"/>')
    # The roof: a parapet, fairy lights, potted plants and a bench.
    body.append(f'<rect x="0" y="900" width="{W}" height="{H - 900}" fill="{"#3C3552" if night else "#B58A78"}"/>')
    body.append(f'<rect x="0" y="880" width="{W}" height="60" fill="{"#4E4568" if night else "#C99C88"}"/>')
    body.append(f'<path d="M 0 760 Q 225 830 450 760 T 900 760" stroke="{INK}" stroke-width="3" fill="none"/>')
    for i, x in enumerate(range(30, W, 60)):
        y = 760 + 30 * math.sin((x / W) * math.pi * 2 + math.pi / 2) * -1
        body.append(f'<circle cx="{x}" cy="{y + 22:.0f}" r="9" fill="{GOLD if i % 2 else PINK}"/>'
                    f'<circle cx="{x}" cy="{y + 22:.0f}" r="22" fill="{GOLD}" opacity="{0.25 if night else 0.12}"/>')
    for cx in (90, 810):
        body.append(f'<rect x="{cx - 40}" y="1060" width="80" height="110" rx="10" fill="{CORAL}"/>')
        for a in (-70, -35, 0, 35, 70):
            body.append(art.leaf(cx, 1060, 100, -90 + a, LEAF, LEAF_DARK))
    body.append(f'<rect x="230" y="1230" width="440" height="30" rx="10" fill="{WOOD}"/>'
                f'<rect x="260" y="1260" width="24" height="100" fill="{WOOD_DARK}"/>'
                f'<rect x="616" y="1260" width="24" height="100" fill="{WOOD_DARK}"/>')
    return svg(W, H, "".join(body), defs)


def map_background():
    """The episode map: a soft evening sky over the three places of the story."""
    rnd = random.Random(77)
    defs = linear("sky", "#FFE3EC", "#C9B8F5")
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>', stars(rnd, 30, 20, 1300)]
    body += [f'<path d="{heart_path(rnd.uniform(40, W - 40), rnd.uniform(40, H - 40), rnd.uniform(12, 26))}" '
             f'fill="{WHITE}" opacity="0.35"/>' for _ in range(24)]
    body.append(f'<path d="M 120 1300 C 120 1000 780 1000 780 760 C 780 520 120 560 120 300" stroke="{WHITE}" '
                f'stroke-width="26" stroke-dasharray="2 40" stroke-linecap="round" fill="none" opacity="0.8"/>')
    return svg(W, H, "".join(body), defs)


def harbour():
    """Laras's harbour at sunset: the sea to the horizon, a lighthouse, the wooden pier."""
    rnd = random.Random(61)
    defs = (linear("sky", "#FF9E7A", "#FFE0A8") + linear("sea", "#2E7FA8", "#1B4E78")
            + linear("pier", "#B98A62", "#7E5A3E"))
    body = [f'<rect width="{W}" height="{H}" fill="url(#sky)"/>']
    body.append(f'<circle cx="560" cy="640" r="120" fill="{GOLD}" opacity="0.8"/>')
    body += [f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r // 4}" fill="{WHITE}" opacity="0.45"/>'
             for x, y, r in ((200, 300, 120), (650, 380, 150), (430, 220, 90))]
    body.append(f'<rect x="0" y="690" width="{W}" height="240" fill="url(#sea)"/>')
    body += [f'<path d="M {rnd.uniform(0, W):.0f} {rnd.uniform(710, 900):.0f} h {rnd.uniform(30, 80):.0f}" '
             f'stroke="{GOLD}" stroke-width="4" opacity="0.5"/>' for _ in range(26)]
    # A lighthouse on the far breakwater.
    body.append(f'<rect x="150" y="660" width="260" height="30" fill="#5B5270"/>'
                f'<path d="M 250 660 L 262 520 L 298 520 L 310 660 Z" fill="{WHITE}"/>'
                f'<path d="M 254 620 L 306 620 L 303 590 L 257 590 Z" fill="{CORAL}"/>'
                f'<rect x="258" y="500" width="44" height="22" fill="{INK}"/><circle cx="280" cy="510" r="9" fill="{GOLD}"/>')
    # The pier's planks and posts.
    body.append(f'<rect x="0" y="880" width="{W}" height="{H - 880}" fill="url(#pier)"/>')
    body += [f'<path d="M 0 {y} L {W} {y}" stroke="#6B4A32" stroke-width="4" opacity="0.6"/>' for y in range(930, H, 60)]
    body += [f'<rect x="{x}" y="820" width="22" height="90" rx="6" fill="#6B4A32"/>' for x in range(30, W, 170)]
    body.append(f'<path d="M 0 850 L {W} 850" stroke="#D9C2A0" stroke-width="6"/>')
    return svg(W, H, "".join(body), defs)


# ----------------------------------------------------------------------------------------------
# Props: parts of a place drawn apart from its background, so the layouts can set them behind or
# in front of the figures and move a few of them (UI/StoryProps/<name>, half the world's size).

def prop(w, h, body, defs=""):
    return svg(w, h, body, defs)


def cup(x, y, c=CREAM):
    return (f'<rect x="{x - 14}" y="{y - 20}" width="28" height="24" rx="6" fill="{c}"/>'
            f'<path d="M {x + 14} {y - 14} q 10 2 0 14" stroke="{c}" stroke-width="4" fill="none"/>'
            f'<ellipse cx="{x}" cy="{y + 4}" rx="20" ry="5" fill="{WHITE}" opacity="0.8"/>')


def cafe_table(chairs_up=False):
    """A round café table with its cups and a little vase; after closing, the chairs on it."""
    b = [f'<ellipse cx="100" cy="150" rx="80" ry="10" fill="#000" opacity="0.15"/>',
         f'<rect x="92" y="52" width="16" height="96" fill="{WOOD_DARK}"/>',
         f'<ellipse cx="100" cy="148" rx="40" ry="8" fill="{WOOD_DARK}"/>',
         f'<ellipse cx="100" cy="50" rx="90" ry="16" fill="{WOOD}"/>',
         f'<path d="M 10 50 Q 100 74 190 50" stroke="{WOOD_DARK}" stroke-width="4" fill="none"/>']
    if chairs_up:
        for x in (40, 160):
            b.append(f'<rect x="{x - 24}" y="0" width="48" height="10" rx="4" fill="{COFFEE}"/>'
                     f'<path d="M {x - 20} 10 L {x - 20} 40 M {x + 20} 10 L {x + 20} 40" stroke="{COFFEE}" stroke-width="6"/>')
    else:
        b += [cup(62, 44), cup(140, 46, PINK)]
        b.append(f'<rect x="94" y="18" width="12" height="24" rx="4" fill="{SKY}"/>'
                 f'<circle cx="100" cy="14" r="8" fill="{PINK}"/><circle cx="92" cy="20" r="5" fill="{LEAF}"/>')
    return prop(200, 160, "".join(b))


def cafe_counter():
    """The counter at the back: an espresso machine, a cake stand, a jar of cookies."""
    b = (f'<rect x="0" y="110" width="220" height="120" fill="{WOOD_DARK}"/>'
         f'<rect x="0" y="100" width="220" height="16" rx="4" fill="{WOOD}"/>'
         + "".join(f'<rect x="{x}" y="130" width="60" height="80" rx="6" fill="none" stroke="{WOOD}" stroke-width="4"/>'
                   for x in (14, 80, 146))
         + f'<rect x="20" y="40" width="80" height="60" rx="8" fill="#C0C0C8"/>'
         f'<rect x="30" y="50" width="60" height="18" rx="4" fill="{INK}"/><circle cx="44" cy="59" r="4" fill="{art.GREEN}"/>'
         f'<rect x="40" y="76" width="10" height="16" fill="{INK}"/><rect x="70" y="76" width="10" height="16" fill="{INK}"/>'
         f'<path d="M 150 100 L 150 82 M 120 82 L 180 82" stroke="#C0C0C8" stroke-width="5"/>'
         f'<path d="M 126 82 Q 150 30 174 82 Z" fill="{WHITE}" opacity="0.55"/>'
         f'<path d="M 134 80 L 166 80 L 160 60 L 140 60 Z" fill="{PEACH}"/><path d="M 140 60 L 160 60 L 150 52 Z" fill="{PINK}"/>'
         f'<rect x="186" y="64" width="26" height="36" rx="6" fill="{WHITE}" opacity="0.7"/>'
         f'<circle cx="199" cy="84" r="6" fill="{LATTE}"/>')
    return prop(220, 230, b)


def cafe_customers():
    """Two guests at a table by the wall, in the warm shade of the back of the room."""
    ink = "#7A4E3A"
    b = (f'<ellipse cx="100" cy="190" rx="90" ry="10" fill="#000" opacity="0.12"/>'
         f'<rect x="92" y="110" width="16" height="80" fill="{ink}"/><ellipse cx="100" cy="108" rx="70" ry="12" fill="{WOOD}"/>'
         + cup(80, 104) + cup(124, 104, LATTE)
         + f'<circle cx="36" cy="52" r="22" fill="{ink}"/><path d="M 8 130 Q 10 78 36 78 Q 62 78 66 112 L 66 190 L 12 190 Z" fill="{ink}"/>'
         f'<circle cx="166" cy="48" r="22" fill="{ink}"/><path d="M 136 112 Q 140 76 166 74 Q 194 76 194 130 L 190 190 L 136 190 Z" fill="{ink}"/>'
         f'<path d="M 144 36 Q 166 14 190 40 L 192 70 Q 166 56 144 66 Z" fill="#5A3A2A"/>')
    return prop(200, 200, b)


def cafe_lamp(night=False):
    """A pendant lamp on its cord; the layout swings it gently about the top."""
    glow = 0.45 if night else 0.25
    b = (f'<path d="M 30 0 L 30 190" stroke="{INK}" stroke-width="3"/>'
         f'<circle cx="30" cy="222" r="30" fill="{GOLD}" opacity="{glow}"/>'
         f'<path d="M 4 220 Q 30 170 56 220 Z" fill="{CORAL if not night else GOLD_DARK}"/>'
         f'<circle cx="30" cy="222" r="8" fill="{CREAM}"/>')
    return prop(60, 260, b)


def steam():
    return prop(40, 80, f'<path d="M 20 76 q -12 -16 0 -30 q 12 -14 0 -30 q -8 -8 0 -14" stroke="{WHITE}" '
                        f'stroke-width="5" fill="none" stroke-linecap="round" opacity="0.8"/>')


def plant_front():
    """A big potted plant at the edge of the picture, close to the camera."""
    b = [f'<path d="M 50 220 L 150 220 L 140 300 L 60 300 Z" fill="{CORAL}"/>',
         f'<rect x="44" y="210" width="112" height="18" rx="6" fill="{shade(CORAL, 0.85)}"/>']
    for a, l in ((-100, 150), (-70, 170), (-40, 160), (-10, 140), (-130, 130), (-160, 110), (-115, 180)):
        b.append(art.leaf(100, 214, l, a, LEAF if a % 20 else "#67B982", LEAF_DARK))
    return prop(200, 300, "".join(b))


def firework(colour, seed):
    """One burst of a firework: rays of sparks around a bright heart."""
    rnd = random.Random(seed)
    b = [f'<circle cx="100" cy="100" r="26" fill="{WHITE}" opacity="0.5"/>']
    for i in range(18):
        a = i / 18 * 2 * math.pi + rnd.uniform(-0.05, 0.05)
        r0, r1 = 20, rnd.uniform(70, 94)
        b.append(f'<path d="M {100 + r0 * math.cos(a):.1f} {100 + r0 * math.sin(a):.1f} '
                 f'L {100 + r1 * math.cos(a):.1f} {100 + r1 * math.sin(a):.1f}" stroke="{colour}" stroke-width="5" '
                 f'stroke-linecap="round"/>'
                 f'<circle cx="{100 + (r1 + 6) * math.cos(a):.1f}" cy="{100 + (r1 + 6) * math.sin(a):.1f}" r="4" fill="{WHITE}"/>')
    return prop(200, 200, "".join(b))


def crowd(seed, colours, height, dark):
    """A row of people seen from behind, shoulder to shoulder, as wide as the world."""
    rnd = random.Random(seed)
    b = []
    x = -20
    while x < W + 20:
        w = rnd.uniform(60, 90)
        top = rnd.uniform(10, 50)
        c = rnd.choice(colours)
        # Shoulders that run up into the neck, and the head on them.
        b.append(f'<path d="M {x:.0f} {height} L {x:.0f} {top + 78:.0f} Q {x + 2:.0f} {top + 54:.0f} {x + w * 0.36:.0f} '
                 f'{top + 50:.0f} L {x + w * 0.64:.0f} {top + 50:.0f} Q {x + w - 2:.0f} {top + 54:.0f} {x + w:.0f} '
                 f'{top + 78:.0f} L {x + w:.0f} {height} Z" fill="{c}"/>'
                 f'<rect x="{x + w * 0.42:.0f}" y="{top + 36:.0f}" width="{w * 0.16:.0f}" height="18" fill="{dark}"/>'
                 f'<ellipse cx="{x + w / 2:.0f}" cy="{top + 24:.0f}" rx="{w * 0.22:.0f}" ry="{w * 0.26:.0f}" fill="{dark}"/>')
        if rnd.random() < 0.3:
            lx = x + w * 0.8
            ly = max(top - 24, 36)  # the whole lantern inside the picture
            b.append(f'<path d="M {lx:.0f} {top + 60:.0f} L {lx:.0f} {ly + 14:.0f}" stroke="{dark}" stroke-width="3"/>'
                     + lantern(round(lx), round(ly), 12, rnd.choice((CORAL, GOLD, PINK))))
        x += w * 0.8
    return prop(W, height, "".join(b))


def wish_lantern(colour):
    return prop(60, 80, lantern(30, 40, 18, colour))


def star_field(seed):
    rnd = random.Random(seed)
    return prop(W, 400, stars(rnd, 30, 10, 390))


def telescope():
    """Dinda's telescope on its tripod, pointed at the sky."""
    b = (f'<path d="M 80 150 L 30 260 M 80 150 L 130 260 M 80 150 L 82 260" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
         f'<g transform="rotate(-35 80 140)"><rect x="20" y="120" width="130" height="36" rx="10" fill="{PLUM}"/>'
         f'<rect x="146" y="114" width="18" height="48" rx="6" fill="{LAVENDER}"/>'
         f'<rect x="4" y="128" width="20" height="20" rx="4" fill="{INK}"/></g>'
         f'<circle cx="80" cy="146" r="10" fill="{GOLD}"/>')
    return prop(170, 270, b)


def boat():
    """A small fishing boat at the pier, rocking on the water."""
    b = (f'<path d="M 10 90 L 250 90 L 220 150 L 40 150 Z" fill="{CORAL}"/>'
         f'<path d="M 20 104 L 240 104" stroke="{WHITE}" stroke-width="8"/>'
         f'<rect x="100" y="40" width="70" height="50" rx="6" fill="{CREAM}"/><rect x="112" y="52" width="20" height="18" fill="{SKY}"/>'
         f'<path d="M 190 90 L 190 6" stroke="{INK}" stroke-width="5"/><path d="M 190 10 L 236 30 L 190 44 Z" fill="{GOLD}"/>')
    return prop(260, 160, b)


def gulls():
    b = "".join(f'<path d="M {x} {y} q 12 -14 24 0 q 12 -14 24 0" stroke="{INK}" stroke-width="4" fill="none"/>'
                for x, y in ((10, 40), (64, 20), (40, 56)))
    return prop(120, 70, b)


def bollard():
    """A mooring post with its rope, at the very front of the pier."""
    b = (f'<rect x="30" y="40" width="60" height="120" rx="10" fill="#4A4260"/>'
         f'<ellipse cx="60" cy="40" rx="40" ry="14" fill="#5B5270"/>'
         f'<path d="M 30 80 Q 60 100 90 80 M 30 96 Q 60 116 90 96" stroke="{LATTE}" stroke-width="8" fill="none"/>'
         f'<path d="M 90 90 Q 118 120 110 160" stroke="{LATTE}" stroke-width="8" fill="none"/>')
    return prop(120, 160, b)


def umbrella_walker():
    """Someone hurrying along the street under an umbrella."""
    ink = "#2E2A40"
    b = (f'<path d="M 10 80 Q 70 10 130 80 Z" fill="{BERRY}"/><path d="M 70 80 L 70 150" stroke="{ink}" stroke-width="4"/>'
         f'<circle cx="70" cy="112" r="20" fill="{ink}"/><path d="M 44 290 L 48 150 Q 70 134 92 150 L 96 290 Z" fill="{ink}"/>')
    return prop(140, 300, b)


def cloud():
    return prop(300, 100, f'<ellipse cx="150" cy="60" rx="140" ry="34" fill="{WHITE}" opacity="0.55"/>'
                          f'<ellipse cx="110" cy="44" rx="70" ry="30" fill="{WHITE}" opacity="0.5"/>')


# ----------------------------------------------------------------------------------------------
# Ulva's photos: what she sends in the story's chats (480 x 640, like the chat pictures).

def story_ulva_sketch():
    """Her sketch of the hero in the café, on a page of her sketchbook."""
    d = linear("paper", "#FFF9EE", "#F1E6D0")
    lines = "".join(f'<path d="M 40 {y} L 440 {y}" stroke="{SKY}" stroke-width="2" opacity="0.35"/>'
                    for y in range(80, 640, 40))
    head = (f'<circle cx="240" cy="270" r="110" fill="none" stroke="{INK}" stroke-width="5"/>'
            f'<path d="M 150 230 Q 240 120 330 230" fill="none" stroke="{INK}" stroke-width="9"/>'
            f'<circle cx="200" cy="280" r="9" fill="{INK}"/><circle cx="280" cy="280" r="9" fill="{INK}"/>'
            f'<path d="M 205 330 Q 240 355 275 330" fill="none" stroke="{INK}" stroke-width="5"/>'
            f'<path d="M 130 520 Q 240 400 350 520" fill="none" stroke="{INK}" stroke-width="5"/>')
    rain_ = "".join(f'<path d="M {x} {y} l -6 24" stroke="{art.SEA}" stroke-width="4" opacity="0.6"/>'
                    for x, y in ((70, 120), (400, 150), (90, 420), (420, 460), (380, 90)))
    body = (f'<rect width="480" height="640" fill="url(#paper)"/>{lines}{head}{rain_}'
            f'<path d="{heart_path(380, 560, 26)}" fill="{PINK}"/>'
            f'<rect x="20" y="0" width="12" height="640" fill="{CORAL}" opacity="0.6"/>')
    return art.picture(body, d)


def story_ulva_lantern():
    """Her selfie with a lantern at the festival."""
    d = linear("night", NIGHT, PLUM)
    rnd = random.Random(9)
    glow = "".join(lantern(round(rnd.uniform(30, 450)), round(rnd.uniform(40, 300)), round(rnd.uniform(12, 22)),
                           rnd.choice((CORAL, GOLD, PINK))) for _ in range(9))
    front = lantern(400, 560, 46, GOLD)
    return art.selfie(ULVA, d, f'<rect width="480" height="640" fill="url(#night)"/>{glow}', extra_front=front,
                      eyes="happy")


def story_ulva_rooftop():
    """Her finished picture book's cover: the two of them under an umbrella."""
    d = linear("cover", "#FFD9A0", "#FF9E7A")
    body = (f'<rect width="480" height="640" fill="url(#cover)"/>'
            f'<rect x="30" y="30" width="420" height="580" rx="16" fill="none" stroke="{WHITE}" stroke-width="8"/>'
            f'<path d="M 110 300 Q 240 160 370 300 Z" fill="{PINK}"/><path d="M 240 300 L 240 440" stroke="{INK}" stroke-width="8"/>'
            f'<circle cx="195" cy="360" r="36" fill="{PEACH}"/><circle cx="285" cy="360" r="36" fill="{PEACH}"/>'
            f'<path d="M 160 350 Q 195 300 230 350 Z" fill="#B5552E"/><path d="M 250 350 Q 285 310 320 350 Z" fill="{COFFEE}"/>'
            f'<rect x="160" y="396" width="70" height="120" rx="20" fill="#F2C230"/>'
            f'<rect x="250" y="396" width="70" height="120" rx="20" fill="{PLUM}"/>'
            f'<path d="{heart_path(240, 560, 24)}" fill="{BERRY}"/>'
            + "".join(f'<path d="M {x} {y} l -6 22" stroke="{WHITE}" stroke-width="5" opacity="0.8"/>'
                      for x, y in ((80, 120), (150, 80), (330, 110), (400, 160), (90, 220), (390, 240))))
    return art.picture(body, d)


# ----------------------------------------------------------------------------------------------
# Result pictures (420 x 420) of the progress classes the result screens tell apart.

def result(body, defs=""):
    return svg(420, 420, f'<circle cx="210" cy="210" r="205" fill="{WHITE}" opacity="0.12"/>{body}', defs)


def result_firstdate():
    """A first date gone wrong: two cups, one knocked over."""
    return result(f'<rect x="90" y="250" width="90" height="90" rx="16" fill="{CREAM}"/>'
                  f'<path d="M 180 270 q 34 8 0 48" stroke="{CREAM}" stroke-width="12" fill="none"/>'
                  f'<g transform="rotate(80 300 300)"><rect x="255" y="255" width="90" height="90" rx="16" fill="{CREAM}"/></g>'
                  f'<ellipse cx="300" cy="360" rx="90" ry="18" fill="{COFFEE}"/>'
                  f'<path d="{heart_path(210, 130, 60)}" fill="#7A2B4A"/>'
                  f'<path d="M 210 90 L 196 128 L 222 150 L 206 186" stroke="#1D0B36" stroke-width="9" fill="none"/>')


def result_tees():
    """Lost in the crowd: a lantern drifting away alone."""
    return result(lantern(210, 190, 70, CORAL)
                  + f'<path d="M 60 360 Q 210 300 360 360" stroke="{LAVENDER}" stroke-width="14" fill="none" opacity="0.7"/>'
                  + star(90, 90, 14, WHITE, 0.7) + star(340, 120, 10, WHITE, 0.6))


def result_continue():
    """To be continued: an open sketchbook with a heart and an arrow."""
    return result(f'<path d="M 60 120 L 205 150 L 205 340 L 60 310 Z" fill="{CREAM}"/>'
                  f'<path d="M 360 120 L 215 150 L 215 340 L 360 310 Z" fill="{SOFT}"/>'
                  f'<path d="{heart_path(135, 225, 36)}" fill="{PINK}"/>'
                  f'<path d="M 250 240 L 320 240 M 300 215 L 325 240 L 300 265" stroke="{BERRY}" stroke-width="12" '
                  f'stroke-linecap="round" fill="none"/>' + star(350, 70, 20, GOLD))


ART = {
    "UI/StoryBackgrounds/cafe": cafe,
    "UI/StoryBackgrounds/street": street,
    "UI/StoryBackgrounds/festival": festival,
    "UI/StoryBackgrounds/river": river,
    "UI/StoryBackgrounds/rooftop_dusk": lambda: rooftop(False),
    "UI/StoryBackgrounds/rooftop_night": lambda: rooftop(True),
    "UI/StoryBackgrounds/episode_map": map_background,
    "UI/StoryBackgrounds/cafe_night": lambda: cafe(True),
    "UI/StoryBackgrounds/harbour": harbour,
    "UI/StoryProps/cafe_table": cafe_table,
    "UI/StoryProps/cafe_table_closed": lambda: cafe_table(True),
    "UI/StoryProps/cafe_counter": cafe_counter,
    "UI/StoryProps/cafe_customers": cafe_customers,
    "UI/StoryProps/cafe_lamp": cafe_lamp,
    "UI/StoryProps/cafe_lamp_night": lambda: cafe_lamp(True),
    "UI/StoryProps/steam": steam,
    "UI/StoryProps/plant_front": plant_front,
    "UI/StoryProps/firework_pink": lambda: firework(PINK, 1),
    "UI/StoryProps/firework_gold": lambda: firework(GOLD, 2),
    "UI/StoryProps/firework_teal": lambda: firework(SKY, 3),
    "UI/StoryProps/crowd_front": lambda: crowd(5, ("#3A2F5C", "#4A3A6E", "#2F2850", "#553F73"), 220, "#1E1838"),
    "UI/StoryProps/crowd_back": lambda: crowd(6, ("#2B3A4A", "#33455A", "#283646"), 160, "#1D2A36"),
    "UI/StoryProps/wish_lantern_gold": lambda: wish_lantern(GOLD),
    "UI/StoryProps/wish_lantern_coral": lambda: wish_lantern(CORAL),
    "UI/StoryProps/stars": lambda: star_field(88),
    "UI/StoryProps/telescope": telescope,
    "UI/StoryProps/boat": boat,
    "UI/StoryProps/gulls": gulls,
    "UI/StoryProps/bollard": bollard,
    "UI/StoryProps/umbrella_walker": umbrella_walker,
    "UI/StoryProps/cloud": cloud,
    "Room/SwoonixAvatar/Ulva": lambda: art.avatar_svg(ULVA),
    "Room/AlbumImage/Story/story_ulva_sketch": story_ulva_sketch,
    "Room/AlbumImage/Story/story_ulva_lantern": story_ulva_lantern,
    "Room/AlbumImage/Story/story_ulva_rooftop": story_ulva_rooftop,
    "UI/Story/result_firstdate": result_firstdate,
    "UI/Story/result_tees": result_tees,
    "UI/Story/result_continue": result_continue,
}


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("story_scenes: rsvg-convert missing (apt-get install librsvg2-bin)")
    only = set(sys.argv[1:])
    for path, fn in ART.items():
        if only and path not in only:
            continue
        src = os.path.join(art.OUT, path + ".svg")
        art.write(path, fn())
        out = os.path.join(REPO, "content", path + ".png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(["rsvg-convert", "-o", out, src], check=True)
        if shutil.which("optipng"):
            subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", out], check=True)
    print(f"story_scenes: {len(only) or len(ART)} picture(s) written under content/")


if __name__ == "__main__":
    main()
