#!/usr/bin/env python3
"""Writes the room's background (Room/Backgrounds/Room, 1080 x 1920, the whole screen) as SVG into
tools/content/svg/ and renders it.

A girl's bedroom at dusk in art.py's palette: the girl stands in the middle on the rug (her feet at
y 1600), so the middle stays calm; a window with the evening sky, string lights, a wardrobe with an
open door for the costume shop, a mirror, plants and a lamp sit around her.

Run: python3 tools/content/room_art.py  (needs rsvg-convert; optipng when present)
"""
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402
from art import (CORAL, CREAM, GOLD, INK, LAVENDER, LEAF, LEAF_DARK, NIGHT, PINK, PLUM, SOFT, WHITE, WOOD,
                 WOOD_DARK, heart_path, linear, radial, shade, star, svg)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
W, H = 1080, 1920
FLOOR = 1380


def room():
    rnd = random.Random(23)
    defs = (linear("wall", "#7A4E9E", "#D98AAE") + linear("floor", "#B97A4E", "#7E4A2E")
            + linear("sky", "#2D2457", "#F2A38A") + radial("lamp", "#FFE9A8", "#FFE9A800")
            + radial("rug", "#FF9DBE", "#E0607F") + linear("wardrobe", "#F7E6F0", "#E2C4D8"))
    b = [f'<rect width="{W}" height="{H}" fill="url(#wall)"/>']
    # Wallpaper: soft hearts in rows.
    for row, y in enumerate(range(90, FLOOR - 60, 150)):
        for x in range(60 + (row % 2) * 75, W, 150):
            b.append(f'<path d="{heart_path(x, y, 14)}" fill="{WHITE}" opacity="0.10"/>')
    # The window, high in the middle behind her, with the evening sky and a crescent moon.
    x0, y0, w, h = 380, 230, 320, 330
    b.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="24" fill="{WOOD_DARK}"/>')
    b.append(f'<rect x="{x0 + 18}" y="{y0 + 18}" width="{w - 36}" height="{h - 36}" rx="14" fill="url(#sky)"/>')
    b += [star(round(rnd.uniform(x0 + 40, x0 + w - 40)), round(rnd.uniform(y0 + 40, y0 + 200)), rnd.randint(4, 8),
               WHITE, rnd.choice((0.5, 0.8, 1.0))) for _ in range(12)]
    b.append(f'<circle cx="{x0 + 230}" cy="{y0 + 80}" r="34" fill="{CREAM}"/>'
             f'<circle cx="{x0 + 246}" cy="{y0 + 68}" r="30" fill="#3A2D63"/>')
    b.append(f'<path d="M {x0 + w // 2} {y0 + 18} L {x0 + w // 2} {y0 + h - 18} M {x0 + 18} {y0 + h // 2} '
             f'L {x0 + w - 18} {y0 + h // 2}" stroke="{WOOD_DARK}" stroke-width="12"/>')
    b.append(f'<path d="M {x0 - 14} {y0} Q {x0 + 60} {y0 + 160} {x0 + 20} {y0 + h + 10} L {x0 - 14} {y0 + h + 10} Z" '
             f'fill="{PINK}" opacity="0.85"/>'
             f'<path d="M {x0 + w + 14} {y0} Q {x0 + w - 60} {y0 + 160} {x0 + w - 20} {y0 + h + 10} '
             f'L {x0 + w + 14} {y0 + h + 10} Z" fill="{PINK}" opacity="0.85"/>')
    b.append(f'<rect x="{x0 - 24}" y="{y0 + h - 6}" width="{w + 48}" height="24" rx="10" fill="{WOOD}"/>')
    # String lights across the top.
    b.append(f'<path d="M 0 150 Q 270 250 540 170 Q 810 90 1080 190" stroke="{INK}" stroke-width="4" fill="none" '
             f'opacity="0.6"/>')
    for i in range(13):
        t = i / 12
        x = t * W
        y = (150 + 100 * 4 * t * (0.5 - t) * 2) if t < 0.5 else (170 - 80 * 4 * (t - 0.5) * (1 - t) * 2 + 20 * (t - 0.5))
        c = (GOLD, PINK, "#9BE3F0", "#B9F5A8")[i % 4]
        b.append(f'<circle cx="{x:.0f}" cy="{y + 16:.0f}" r="26" fill="{c}" opacity="0.25"/>'
                 f'<circle cx="{x:.0f}" cy="{y + 16:.0f}" r="11" fill="{c}"/>')
    # The wardrobe, right, its door open on hanging clothes.
    b.append(f'<rect x="700" y="420" width="330" height="{FLOOR - 420 + 20}" rx="18" fill="url(#wardrobe)" '
             f'stroke="{shade("#E2C4D8", 0.8)}" stroke-width="6"/>')
    b.append(f'<rect x="725" y="450" width="280" height="{FLOOR - 500}" rx="10" fill="#5B3B73" opacity="0.85"/>')
    b.append(f'<path d="M 735 510 L 995 510" stroke="{GOLD}" stroke-width="8"/>')
    for i, c in enumerate((CORAL, "#8FD3F5", PINK, LAVENDER, "#9ACFA8")):
        x = 760 + i * 50
        b.append(f'<path d="M {x} 510 l -30 60 l 8 300 l 44 0 l 8 -300 Z" fill="{c}"/>'
                 f'<path d="M {x} 500 q 0 -14 10 -14" stroke="{GOLD}" stroke-width="4" fill="none"/>')
    b.append(f'<path d="M 700 440 L 610 500 L 610 {FLOOR - 40} L 700 {FLOOR + 10} Z" fill="#F2DDEA" '
             f'stroke="{shade("#E2C4D8", 0.8)}" stroke-width="6"/>')
    b.append(f'<circle cx="640" cy="{(FLOOR + 440) // 2}" r="10" fill="{GOLD}"/>')
    # A round mirror with a heart, left, above a small table with a lamp.
    b.append(f'<circle cx="150" cy="900" r="80" fill="{GOLD}"/><circle cx="150" cy="900" r="66" fill="#CDEBF5"/>'
             f'<path d="M 110 870 L 140 840" stroke="{WHITE}" stroke-width="10" stroke-linecap="round" opacity="0.7"/>')
    b.append(f'<circle cx="120" cy="1090" r="170" fill="url(#lamp)"/>')
    b.append(f'<path d="M 70 1060 L 170 1060 L 150 990 L 90 990 Z" fill="{SOFT}"/>'
             f'<rect x="114" y="1060" width="12" height="80" fill="{WOOD_DARK}"/>')
    b.append(f'<rect x="30" y="1140" width="190" height="30" rx="10" fill="{WOOD}"/>'
             f'<rect x="50" y="1170" width="16" height="{FLOOR - 1170}" fill="{WOOD_DARK}"/>'
             f'<rect x="184" y="1170" width="16" height="{FLOOR - 1170}" fill="{WOOD_DARK}"/>')
    # The floor, its boards and the rug she stands on.
    b.append(f'<rect x="0" y="{FLOOR}" width="{W}" height="{H - FLOOR}" fill="url(#floor)"/>')
    b += [f'<path d="M 0 {y} L {W} {y}" stroke="{WOOD_DARK}" stroke-width="4" opacity="0.45"/>'
          for y in range(FLOOR + 70, H, 80)]
    b.append(f'<ellipse cx="540" cy="1610" rx="360" ry="110" fill="url(#rug)"/>'
             f'<ellipse cx="540" cy="1610" rx="300" ry="84" fill="none" stroke="{WHITE}" stroke-width="6" '
             f'opacity="0.5"/>')
    # Plants in the corners.
    for cx, y in ((960, FLOOR + 140), (90, FLOOR + 160)):
        b.append(f'<rect x="{cx - 46}" y="{y}" width="92" height="130" rx="14" fill="{CORAL}"/>')
        for a in (-70, -40, -10, 20, 50, 80):
            b.append(art.leaf(cx, y, 120, -90 + a, LEAF if a % 60 else "#67B982", LEAF_DARK))
    # A soft shadow under the middle, where she stands.
    b.append(f'<ellipse cx="540" cy="1600" rx="150" ry="26" fill="#000" opacity="0.18"/>')
    return svg(W, H, "".join(b), defs)


ART = {"Room/Backgrounds/Room": room}


def main():
    if not shutil.which("rsvg-convert"):
        sys.exit("room_art: rsvg-convert missing (apt-get install librsvg2-bin)")
    for path, fn in ART.items():
        src = os.path.join(art.OUT, path + ".svg")
        art.write(path, fn())
        out = os.path.join(REPO, "content", path + ".png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(["rsvg-convert", "-o", out, src], check=True)
        if shutil.which("optipng"):
            subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", out], check=True)
    print(f"room_art: {len(ART)} picture(s) written under content/")


if __name__ == "__main__":
    main()
