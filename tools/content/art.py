#!/usr/bin/env python3
"""Writes the SVG sources of the sample content's art into tools/content/svg/.

Every picture is drawn here from one palette, so the cast, the chat pictures and the interface look
like one game. The SVG tree mirrors the content tree: svg/<resource path>.svg becomes
content/<resource path>.png (render.sh does that). A `<name>.png.json` next to an SVG is the
9-slice sidecar that render.sh copies beside the PNG.

Run: python3 tools/content/art.py  (then tools/content/render.sh, or tools/content/build.sh for both)
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")

# One palette for the whole game.
INK = "#3B2A4A"
PINK = "#FF5C8A"
BERRY = "#D63F74"
BLUSH = "#FF8FB0"
SOFT = "#FFE3EC"
CREAM = "#FFF7F0"
WHITE = "#FFFFFF"
TEAL = "#2BB3A8"
SEA = "#1F7FA8"
SKY = "#7FD3F0"
GOLD = "#FFC23D"
GOLD_DARK = "#E0940F"
DIAMOND = "#55D3F5"
DIAMOND_DARK = "#1E8FC0"
GREEN = "#3DD68C"
GREY = "#B8B2C2"
LAVENDER = "#C9B8F5"
PLUM = "#6C4A9E"
NIGHT = "#2D2457"
SAGE = "#9ACFA8"
LEAF = "#3E9B6B"
LEAF_DARK = "#2B7550"
WOOD = "#B97A4E"
WOOD_DARK = "#8A5434"
COFFEE = "#6B3F2A"
LATTE = "#E8C39E"
PEACH = "#FFC4A8"
CORAL = "#FF7D6B"

SKIN = {
    "light": ("#F8D7BF", "#E9B69A"),
    "warm": ("#EDBB93", "#D99B72"),
    "tan": ("#C98E66", "#AD7250"),
    "deep": ("#9B6444", "#7E4E33"),
}


def shade(hex_color, factor):
    """The colour scaled towards black (factor < 1) or white (factor > 1)."""
    r, g, b = (int(hex_color[i:i + 2], 16) for i in (1, 3, 5))
    if factor < 1:
        r, g, b = (int(c * factor) for c in (r, g, b))
    else:
        t = factor - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return "#%02X%02X%02X" % (min(r, 255), min(g, 255), min(b, 255))


def svg(width, height, body, defs="", out_w=None, out_h=None):
    """An SVG document; out_w and out_h (default: the drawing's size) are the size it is rendered at."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{out_w or width}" height="{out_h or height}" '
            f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def linear(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def radial(gid, inner, outer, cx=0.5, cy=0.5, r=0.5):
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


def star(cx, cy, r, fill, opacity=1.0):
    """A four-pointed sparkle."""
    k = r * 0.28
    return (f'<path d="M {cx} {cy - r} Q {cx + k} {cy - k} {cx + r} {cy} Q {cx + k} {cy + k} {cx} {cy + r} '
            f'Q {cx - k} {cy + k} {cx - r} {cy} Q {cx - k} {cy - k} {cx} {cy - r} Z" fill="{fill}" '
            f'opacity="{opacity}"/>')


def heart_path(cx, cy, s):
    """A heart centred on (cx, cy), about 2s wide."""
    return (f"M {cx} {cy + s * 0.9} C {cx - s * 1.3} {cy + s * 0.1} {cx - s * 1.1} {cy - s * 0.95} {cx} {cy - s * 0.45} "
            f"C {cx + s * 1.1} {cy - s * 0.95} {cx + s * 1.3} {cy + s * 0.1} {cx} {cy + s * 0.9} Z")


def leaf(cx, cy, length, angle, fill, vein=None):
    w = length * 0.42
    v = f'<path d="M 0 0 Q {length * 0.5} {-w * 0.1} {length} 0" stroke="{vein}" stroke-width="{length * 0.05}" fill="none" stroke-linecap="round"/>' if vein else ""
    return (f'<g transform="translate({cx} {cy}) rotate({angle})"><path d="M 0 0 Q {length * 0.5} {-w} {length} 0 '
            f'Q {length * 0.5} {w} 0 0 Z" fill="{fill}"/>{v}</g>')


def note(cx, cy, s, fill, opacity=1.0):
    return (f'<g transform="translate({cx} {cy}) scale({s})" fill="{fill}" opacity="{opacity}">'
            f'<ellipse cx="0" cy="0" rx="9" ry="7" transform="rotate(-20)"/>'
            f'<rect x="6" y="-34" width="4" height="34"/><path d="M 10 -34 Q 24 -28 22 -14 Q 18 -22 10 -22 Z"/></g>')


# ----------------------------------------------------------------------------------------------
# Portraits. A head centred at (256, 240) in a 512 square; `portrait` returns the figure only, so
# the same girl can stand in front of her profile background or inside a chat picture.

class Girl:
    def __init__(self, name, skin, hair, style, top, bg, motif, eyes="open", mouth="smile",
                 glasses=None, earrings=None, hijab=None, accent=None, lip="#D9546E", brows=None):
        self.name = name
        self.skin, self.skin_shadow = SKIN[skin]
        self.hair = hair
        self.style = style
        self.top = top
        self.bg = bg
        self.motif = motif
        self.eyes = eyes
        self.mouth = mouth
        self.glasses = glasses
        self.earrings = earrings
        self.hijab = hijab
        self.accent = accent or PINK
        self.lip = lip
        self.brows = brows or shade(hair, 0.8)


FACE = ("M 172 226 C 172 152 208 124 256 124 C 304 124 340 152 340 226 "
        "C 340 292 304 344 256 348 C 208 344 172 292 172 226 Z")


def hair_back(g):
    h = g.hair
    if g.style == "long":
        return (f'<path d="M 150 236 C 138 136 196 92 256 92 C 316 92 374 136 362 236 C 366 320 376 380 392 452 '
                f'Q 256 486 120 452 C 136 380 146 320 150 236 Z" fill="{h}"/>')
    if g.style == "bob":
        return (f'<path d="M 148 246 C 138 146 196 98 256 98 C 316 98 374 146 364 246 C 368 300 360 334 342 346 '
                f'Q 256 360 170 346 C 152 334 144 300 148 246 Z" fill="{h}"/>')
    if g.style == "ponytail":
        return (f'<path d="M 322 132 C 410 120 440 230 410 330 C 400 370 384 392 366 404 C 380 350 378 300 360 250 '
                f'C 350 210 340 180 322 160 Z" fill="{h}"/>'
                f'<path d="M 160 220 C 160 140 206 100 256 100 C 306 100 352 140 352 220 Z" fill="{h}"/>')
    if g.style == "buns":
        return (f'<circle cx="178" cy="126" r="46" fill="{h}"/><circle cx="334" cy="126" r="46" fill="{h}"/>'
                f'<path d="M 196 104 Q 178 112 170 132" stroke="{shade(h, 1.25)}" stroke-width="6" fill="none" '
                f'stroke-linecap="round"/><path d="M 352 104 Q 334 112 326 132" stroke="{shade(h, 1.25)}" '
                f'stroke-width="6" fill="none" stroke-linecap="round"/>'
                f'<path d="M 156 240 C 148 146 202 104 256 104 C 310 104 364 146 356 240 C 358 270 352 292 340 300 '
                f'L 172 300 C 160 292 154 270 156 240 Z" fill="{h}"/>')
    if g.style == "wavy":
        return (f'<path d="M 148 236 C 136 136 196 90 256 90 C 316 90 376 136 364 236 '
                f'C 384 270 356 300 378 334 C 398 366 366 392 388 424 C 398 444 380 466 360 470 '
                f'Q 256 492 152 470 C 132 466 114 444 124 424 C 146 392 114 366 134 334 '
                f'C 156 300 128 270 148 236 Z" fill="{h}"/>')
    if g.style == "hijab":
        c = g.hijab
        return (f'<path d="M 142 250 C 136 138 196 92 256 92 C 316 92 376 138 370 250 C 372 318 356 364 334 392 '
                f'L 414 432 C 428 460 432 490 432 512 L 80 512 C 80 490 84 460 98 432 L 178 392 '
                f'C 156 364 140 318 142 250 Z" fill="{c}"/>')
    return ""


def hair_front(g):
    h = g.hair
    hl = shade(h, 1.35)
    if g.style == "long":
        return (f'<path d="M 164 236 C 156 148 208 104 262 106 C 318 108 356 150 348 232 C 334 188 304 160 268 150 '
                f'C 246 192 206 218 164 236 Z" fill="{h}"/>'
                f'<path d="M 168 226 C 156 300 150 370 162 440 L 192 436 C 184 370 184 300 190 246 Z" fill="{h}"/>'
                f'<path d="M 344 226 C 356 300 362 370 350 440 L 320 436 C 328 370 328 300 322 246 Z" fill="{h}"/>'
                f'<path d="M 222 128 Q 262 118 300 134" stroke="{hl}" stroke-width="7" fill="none" '
                f'stroke-linecap="round" opacity="0.45"/>')
    if g.style == "bob":
        return (f'<path d="M 166 238 C 162 160 204 114 256 114 C 308 114 350 160 346 238 C 334 202 320 180 302 168 '
                f'C 288 192 250 194 238 174 C 222 198 194 214 166 238 Z" fill="{h}"/>'
                f'<path d="M 168 226 C 158 280 164 322 186 344 L 200 302 C 190 282 186 258 190 240 Z" fill="{h}"/>'
                f'<path d="M 344 226 C 354 280 348 322 326 344 L 312 302 C 322 282 326 258 322 240 Z" fill="{h}"/>'
                f'<path d="M 214 134 Q 250 122 290 130" stroke="{hl}" stroke-width="7" fill="none" '
                f'stroke-linecap="round" opacity="0.45"/>')
    if g.style == "ponytail":
        return (f'<path d="M 166 228 C 160 146 206 108 256 108 C 306 108 352 146 346 228 C 332 176 300 146 262 144 '
                f'C 240 170 204 190 166 228 Z" fill="{h}"/>'
                f'<path d="M 170 232 C 166 256 170 276 176 290" stroke="{h}" stroke-width="8" fill="none" '
                f'stroke-linecap="round"/>'
                f'<rect x="330" y="136" width="26" height="18" rx="8" fill="{g.accent}" transform="rotate(28 343 145)"/>'
                f'<path d="M 220 128 Q 256 118 292 128" stroke="{hl}" stroke-width="7" fill="none" '
                f'stroke-linecap="round" opacity="0.45"/>')
    if g.style == "buns":
        return (f'<path d="M 168 226 C 164 150 206 116 256 116 C 306 116 348 150 344 226 L 338 194 '
                f'C 300 186 212 186 174 194 Z" fill="{h}"/>'
                f'<path d="M 174 196 C 212 208 300 208 338 196 L 336 186 C 300 176 212 176 176 186 Z" fill="{h}"/>'
                f'<path d="M 216 134 Q 256 124 296 134" stroke="{hl}" stroke-width="7" fill="none" '
                f'stroke-linecap="round" opacity="0.45"/>')
    if g.style == "wavy":
        return (f'<path d="M 164 240 C 156 146 206 104 260 106 C 316 108 358 150 348 236 C 340 200 322 176 298 162 '
                f'C 296 186 274 198 256 196 C 270 180 272 164 266 152 C 236 182 204 208 164 240 Z" fill="{h}"/>'
                f'<path d="M 168 228 C 150 280 176 310 156 350 C 144 380 170 400 160 440 L 190 430 '
                f'C 196 396 176 376 188 346 C 200 310 180 280 190 246 Z" fill="{h}"/>'
                f'<path d="M 344 228 C 362 280 336 310 356 350 C 368 380 342 400 352 440 L 322 430 '
                f'C 316 396 336 376 324 346 C 312 310 332 280 322 246 Z" fill="{h}"/>'
                f'<path d="M 226 126 Q 262 116 300 132" stroke="{hl}" stroke-width="7" fill="none" '
                f'stroke-linecap="round" opacity="0.45"/>'
                # The ribbon of her half-up hair, peeking over her right side.
                f'<g transform="translate(340 128) rotate(18)">'
                f'<path d="M 0 0 C -30 -26 -40 10 -6 8 Z" fill="{g.accent}"/>'
                f'<path d="M 0 0 C 30 -26 40 10 6 8 Z" fill="{g.accent}"/>'
                f'<circle cx="0" cy="2" r="7" fill="{shade(g.accent, 0.8)}"/></g>')
    if g.style == "hijab":
        c = g.hijab
        dark = shade(c, 0.86)
        return (f'<path fill-rule="evenodd" fill="{c}" d="M 158 232 C 158 138 206 104 256 104 C 306 104 354 138 '
                f'354 232 C 354 302 312 356 256 360 C 200 356 158 302 158 232 Z '
                f'M 178 228 C 180 160 214 134 256 134 C 298 134 332 160 334 228 C 334 292 302 338 256 342 '
                f'C 210 338 178 292 178 228 Z"/>'
                f'<path d="M 196 326 C 214 356 298 356 316 326 C 330 350 344 374 352 396 Q 256 436 160 396 '
                f'C 168 374 182 350 196 326 Z" fill="{dark}"/>'
                f'<path d="M 178 214 C 200 148 312 148 334 214" stroke="{shade(c, 1.15)}" stroke-width="6" '
                f'fill="none" stroke-linecap="round" opacity="0.8"/>'
                f'<circle cx="306" cy="404" r="11" fill="{GOLD}"/><circle cx="306" cy="404" r="5" fill="{WHITE}" '
                f'opacity="0.8"/>')
    return ""


def face(g):
    s, sd = g.skin, g.skin_shadow
    ink = "#3A2630"
    parts = []
    show_ears = g.style in ("bob", "ponytail", "buns")
    if show_ears:
        parts.append(f'<ellipse cx="172" cy="248" rx="15" ry="22" fill="{s}"/>'
                     f'<ellipse cx="340" cy="248" rx="15" ry="22" fill="{s}"/>')
    parts.append(f'<path d="{FACE}" fill="{s}"/>')
    # Eyes.
    for x in (216, 296):
        flip = -1 if x < 256 else 1
        if g.eyes == "happy":
            parts.append(f'<path d="M {x - 15} {254} Q {x} {236} {x + 15} {254}" stroke="{ink}" stroke-width="6" '
                         f'fill="none" stroke-linecap="round"/>')
        elif g.eyes == "wink" and x > 256:
            parts.append(f'<path d="M {x - 15} {250} Q {x} {262} {x + 15} {250}" stroke="{ink}" stroke-width="6" '
                         f'fill="none" stroke-linecap="round"/>')
        else:
            parts.append(f'<ellipse cx="{x}" cy="252" rx="12" ry="16" fill="{ink}"/>'
                         f'<circle cx="{x + 4}" cy="246" r="5" fill="{WHITE}"/>'
                         f'<circle cx="{x - 4}" cy="258" r="2.2" fill="{WHITE}" opacity="0.85"/>'
                         f'<path d="M {x - 19} 242 Q {x} 228 {x + 19} 242" stroke="{ink}" stroke-width="5" '
                         f'fill="none" stroke-linecap="round"/>'
                         f'<path d="M {x + 19 * flip} 242 L {x + 25 * flip} 236" stroke="{ink}" stroke-width="4" '
                         f'stroke-linecap="round"/>')
        parts.append(f'<path d="M {x - 18} 214 Q {x} {204} {x + 18} 212" stroke="{g.brows}" stroke-width="6" '
                     f'fill="none" stroke-linecap="round"/>')
    # Blush, nose, mouth.
    parts.append(f'<ellipse cx="200" cy="290" rx="20" ry="11" fill="{BLUSH}" opacity="0.5"/>'
                 f'<ellipse cx="312" cy="290" rx="20" ry="11" fill="{BLUSH}" opacity="0.5"/>'
                 f'<path d="M 256 276 Q 262 286 254 290" stroke="{sd}" stroke-width="4" fill="none" '
                 f'stroke-linecap="round"/>')
    if g.mouth == "grin":
        parts.append(f'<path d="M 232 306 Q 256 338 280 306 Z" fill="#A83350"/>'
                     f'<path d="M 240 320 Q 256 332 272 320 Q 256 314 240 320 Z" fill="#F08AA0"/>'
                     f'<path d="M 234 306 L 278 306 L 274 312 L 238 312 Z" fill="{WHITE}"/>')
    elif g.mouth == "o":
        parts.append(f'<ellipse cx="256" cy="314" rx="10" ry="12" fill="#A83350"/>')
    else:
        parts.append(f'<path d="M 236 308 Q 256 326 276 308 Q 256 318 236 308 Z" fill="{g.lip}" '
                     f'stroke="{g.lip}" stroke-width="3" stroke-linejoin="round"/>')
    if g.glasses:
        parts.append(f'<g fill="none" stroke="{g.glasses}" stroke-width="5"><circle cx="216" cy="252" r="28"/>'
                     f'<circle cx="296" cy="252" r="28"/><path d="M 244 248 Q 256 240 268 248"/></g>'
                     f'<g fill="{WHITE}" opacity="0.25"><circle cx="216" cy="252" r="26"/>'
                     f'<circle cx="296" cy="252" r="26"/></g>')
    if g.earrings and show_ears:
        e = g.earrings
        parts.append(f'<circle cx="170" cy="276" r="7" fill="{e}"/><circle cx="342" cy="276" r="7" fill="{e}"/>')
    return "".join(parts)


def body(g, top=None):
    top = top or g.top
    s, sd = g.skin, g.skin_shadow
    out = (f'<path d="M 228 318 L 228 394 Q 256 410 284 394 L 284 318 Z" fill="{s}"/>'
           f'<path d="M 228 322 Q 256 362 284 322 L 284 346 Q 256 376 228 346 Z" fill="{sd}" opacity="0.7"/>'
           f'<path d="M 84 512 C 90 444 146 398 222 386 Q 256 402 290 386 C 366 398 422 444 428 512 Z" '
           f'fill="{top}"/>')
    if g.style != "hijab":
        out += f'<path d="M 222 386 Q 256 430 290 386 Z" fill="{s}"/>'
    out += (f'<path d="M 150 430 Q 160 470 156 512" stroke="{shade(top, 0.85)}" stroke-width="6" fill="none" '
            f'stroke-linecap="round" opacity="0.6"/><path d="M 362 430 Q 352 470 356 512" '
            f'stroke="{shade(top, 0.85)}" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.6"/>')
    return out


def portrait(g, top=None, extra_front="", eyes=None, mouth=None):
    saved = (g.eyes, g.mouth)
    if eyes:
        g.eyes = eyes
    if mouth:
        g.mouth = mouth
    out = hair_back(g) + body(g, top) + face(g) + hair_front(g) + extra_front
    g.eyes, g.mouth = saved
    return out


def background(g, w, h, gid="bg"):
    top, bottom = g.bg
    defs = linear(gid, top, bottom)
    rnd = random.Random(g.name)
    items = [f'<rect width="{w}" height="{h}" fill="url(#{gid})"/>']
    if g.motif == "coffee":
        for _ in range(9):
            x, y, r = rnd.uniform(20, w - 20), rnd.uniform(20, h * 0.7), rnd.uniform(8, 14)
            a = rnd.uniform(0, 180)
            items.append(f'<g transform="translate({x:.0f} {y:.0f}) rotate({a:.0f})" opacity="0.35">'
                         f'<ellipse rx="{r:.0f}" ry="{r * 0.7:.0f}" fill="{COFFEE}"/><path d="M {-r:.0f} 0 Q 0 '
                         f'{-r * 0.4:.0f} {r:.0f} 0" stroke="{LATTE}" stroke-width="2.5" fill="none"/></g>')
        items.append(leaf(40, h * 0.55, 90, -40, LEAF, LEAF_DARK) + leaf(w - 40, h * 0.35, 80, 220, LEAF, LEAF_DARK))
    elif g.motif == "sea":
        for _ in range(14):
            x, y, r = rnd.uniform(10, w - 10), rnd.uniform(10, h - 10), rnd.uniform(5, 18)
            items.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="none" stroke="{WHITE}" '
                         f'stroke-width="3" opacity="0.45"/>')
        items.append(f'<path d="M 0 {h * 0.78} Q {w * 0.25} {h * 0.74} {w * 0.5} {h * 0.78} T {w} {h * 0.78} '
                     f'L {w} {h} L 0 {h} Z" fill="{WHITE}" opacity="0.18"/>')
    elif g.motif == "stars":
        for _ in range(22):
            x, y, r = rnd.uniform(10, w - 10), rnd.uniform(10, h * 0.85), rnd.uniform(3, 9)
            items.append(star(round(x), round(y), round(r), "#FFF3C4", round(rnd.uniform(0.5, 1), 2)))
        items.append(f'<path d="M {w - 110} 60 A 46 46 0 1 0 {w - 60} 128 A 36 36 0 1 1 {w - 110} 60 Z" '
                     f'fill="#FFE69A"/>')
    elif g.motif == "leaves":
        for i in range(10):
            x, y = rnd.uniform(0, w), rnd.uniform(0, h)
            items.append(leaf(round(x), round(y), round(rnd.uniform(50, 90)), round(rnd.uniform(0, 360)),
                              LEAF if i % 2 else "#67B982", LEAF_DARK))
    elif g.motif == "music":
        for _ in range(8):
            x, y = rnd.uniform(30, w - 30), rnd.uniform(40, h * 0.7)
            items.append(note(round(x), round(y), round(rnd.uniform(0.9, 1.6), 2), WHITE, 0.55))
    elif g.motif == "ribbons":
        for _ in range(12):
            x, y, r = rnd.uniform(10, w - 10), rnd.uniform(10, h - 10), rnd.uniform(5, 12)
            items.append(star(round(x), round(y), round(r), WHITE, 0.6))
        items.append(f'<path d="M -20 {h * 0.3} C {w * 0.3} {h * 0.15} {w * 0.6} {h * 0.45} {w + 20} {h * 0.25}" '
                     f'stroke="{WHITE}" stroke-width="14" fill="none" opacity="0.3"/>')
    return defs, "".join(items)


CAST = {
    "Sekar": Girl("Sekar", "light", "#2B1B17", "long", "#D9734E", ("#F9DEC4", "#E8B48E"), "coffee",
                  earrings=GOLD, accent=LEAF),
    "Laras": Girl("Laras", "tan", "#6B3E22", "bob", TEAL, ("#9FE2F5", "#3FB8C9"), "sea",
                  earrings=WHITE, accent=CORAL, mouth="grin"),
    "Dinda": Girl("Dinda", "warm", "#2B1B17", "hijab", "#F2E6D8", ("#3B2F6E", "#7A56B0"), "stars",
                  glasses="#8A5A3C", hijab="#E39AAE", lip="#C9506B"),
    "Maya": Girl("Maya", "warm", "#8E3B24", "ponytail", "#F5F0E6", ("#DDF0D6", "#9ACFA8"), "leaves",
                 earrings=GOLD, accent=TEAL),
    "Putri": Girl("Putri", "light", "#B03A5B", "buns", "#FFF1A8", ("#FFE1CC", "#FFB29E"), "music",
                  earrings=DIAMOND, accent=DIAMOND, mouth="grin", eyes="happy"),
    "Kirana": Girl("Kirana", "deep", "#1E2240", "wavy", "#2D2457", ("#E6DCFF", "#B9A7F0"), "ribbons",
                   accent="#E86A9A", lip="#B9445F"),
}


def profile_svg(g):
    defs, bg = background(g, 512, 512)
    return svg(512, 512, bg + portrait(g), defs)


def avatar_svg(g):
    """The small round picture of chat buttons and bubbles: the head and shoulders in a circle."""
    defs, bg = background(g, 512, 512)
    defs += '<clipPath id="round"><circle cx="256" cy="256" r="256"/></clipPath>'
    inner = f'<g clip-path="url(#round)">{bg}<g transform="translate(256 256) scale(1.45) translate(-256 -250)">' \
            f'{portrait(g)}</g></g>'
    return svg(512, 512, inner, defs, 160, 160)


# ----------------------------------------------------------------------------------------------
# Chat pictures: 480 x 640, shown at 600 x 800 canvas units in the chat.

PW, PH = 480, 640


def picture(body, defs=""):
    return svg(PW, PH, body, defs)


def selfie(g, scene_defs, scene, top=None, extra_front="", eyes=None, mouth=None, scale=1.02, dy=40):
    """The girl in front of a scene, cut at the chest like a phone selfie."""
    figure = portrait(g, top=top, extra_front=extra_front, eyes=eyes, mouth=mouth)
    return picture(scene + f'<g transform="translate({PW / 2} {PH - 512 * scale / 2 + dy}) scale({scale}) '
                           f'translate(-256 -256)">{figure}</g>', scene_defs)


def sekar_latte():
    d = linear("table", "#C98B5E", "#9E6440") + radial("foam", "#F6E3C8", "#D9A97A")
    beans = "".join(
        f'<g transform="translate({x} {y}) rotate({a})"><ellipse rx="16" ry="11" fill="{COFFEE}"/>'
        f'<path d="M -15 0 Q 0 -5 15 0" stroke="#3E2418" stroke-width="3" fill="none"/></g>'
        for x, y, a in [(70, 90, 20), (110, 130, -30), (400, 560, 60), (420, 510, 10), (60, 560, -50)])
    planks = "".join(f'<path d="M 0 {y} L {PW} {y + 6}" stroke="{WOOD_DARK}" stroke-width="3" opacity="0.5"/>'
                     for y in range(60, PH, 110))
    body = (f'<rect width="{PW}" height="{PH}" fill="url(#table)"/>{planks}{beans}'
            f'<ellipse cx="244" cy="338" rx="190" ry="186" fill="#000" opacity="0.12"/>'
            f'<circle cx="240" cy="330" r="186" fill="{CREAM}"/><circle cx="240" cy="330" r="150" fill="#EFE4D8"/>'
            f'<path d="M 380 300 C 450 290 460 380 386 376" stroke="{CREAM}" stroke-width="24" fill="none"/>'
            f'<circle cx="240" cy="330" r="132" fill="{WHITE}"/><circle cx="240" cy="330" r="116" fill="{COFFEE}"/>'
            f'<circle cx="240" cy="330" r="104" fill="url(#foam)"/>'
            f'<path d="{heart_path(240, 322, 54)}" fill="{WHITE}" opacity="0.92"/>'
            f'<path d="M 240 286 L 240 370" stroke="#D9A97A" stroke-width="4" opacity="0.8"/>'
            f'<rect x="380" y="110" width="26" height="150" rx="12" fill="#D8D2CC" transform="rotate(25 393 185)"/>')
    return picture(body, d)


def sekar_rainy_window():
    d = linear("dusk", "#4E4A7A", "#9C7BA6") + linear("sill", WOOD, WOOD_DARK)
    rnd = random.Random(7)
    lights = "".join(f'<circle cx="{rnd.randint(40, 440)}" cy="{rnd.randint(80, 420)}" r="{rnd.randint(14, 34)}" '
                     f'fill="{rnd.choice([GOLD, "#FFB27A", "#FF9DB8"])}" opacity="0.35"/>' for _ in range(16))
    drops = "".join(
        f'<path d="M {x} {y} q 5 10 0 16 q -5 -6 0 -16 Z" fill="{WHITE}" opacity="0.7"/>'
        f'<path d="M {x} {y + 20} L {x - 2} {y + 20 + rnd.randint(20, 60)}" stroke="{WHITE}" stroke-width="2" '
        f'opacity="0.35"/>'
        for x, y in ((rnd.randint(50, 430), rnd.randint(60, 400)) for _ in range(34)))
    frame = (f'<rect x="20" y="30" width="440" height="440" fill="none" stroke="{CREAM}" stroke-width="22"/>'
             f'<path d="M 240 30 L 240 470 M 20 250 L 460 250" stroke="{CREAM}" stroke-width="14"/>')
    pot = (f'<path d="M 300 520 L 396 520 L 384 600 L 312 600 Z" fill="{CORAL}"/>'
           f'<rect x="294" y="508" width="108" height="20" rx="6" fill="{shade(CORAL, 0.85)}"/>'
           + leaf(348, 510, 80, -120, LEAF, LEAF_DARK) + leaf(348, 510, 90, -60, "#67B982", LEAF_DARK)
           + leaf(348, 510, 70, -90, LEAF, LEAF_DARK))
    cup = (f'<path d="M 90 548 L 170 548 L 162 604 Q 130 614 98 604 Z" fill="{PINK}"/>'
           f'<path d="M 168 560 C 196 560 196 590 166 592" stroke="{PINK}" stroke-width="8" fill="none"/>'
           f'<path d="M 116 530 C 104 510 128 500 118 480 M 142 530 C 130 510 154 500 144 480" '
           f'stroke="{WHITE}" stroke-width="5" fill="none" opacity="0.7" stroke-linecap="round"/>')
    body = (f'<rect width="{PW}" height="{PH}" fill="#E9D6C4"/><rect x="20" y="30" width="440" height="440" '
            f'fill="url(#dusk)"/>{lights}{drops}{frame}<rect x="0" y="470" width="{PW}" height="40" '
            f'fill="url(#sill)"/><rect x="0" y="510" width="{PW}" height="130" fill="#D8BFA8"/>{pot}{cup}')
    return picture(body, d)


def sekar_selfie_apron():
    g = CAST["Sekar"]
    d = linear("cafe", "#F4D9BE", "#D9A985")
    shelves = "".join(
        f'<rect x="30" y="{y}" width="420" height="12" fill="{WOOD_DARK}"/>'
        + "".join(f'<rect x="{x}" y="{y - h}" width="34" height="{h}" rx="6" fill="{c}"/>'
                  for x, h, c in [(50, 50, CORAL), (96, 40, TEAL), (140, 56, GOLD), (330, 44, LEAF), (378, 52, PINK)])
        for y in (120, 220))
    lamps = "".join(f'<path d="M {x} 0 L {x} 40" stroke="{INK}" stroke-width="3"/>'
                    f'<path d="M {x - 26} 66 Q {x} 30 {x + 26} 66 Z" fill="{INK}"/>'
                    f'<circle cx="{x}" cy="70" r="10" fill="{GOLD}"/>'
                    f'<circle cx="{x}" cy="84" r="40" fill="{GOLD}" opacity="0.18"/>' for x in (110, 370))
    apron = (f'<path d="M 190 430 L 322 430 L 340 512 L 172 512 Z" fill="{LEAF}"/>'
             f'<path d="M 196 430 L 214 392 M 316 430 L 298 392" stroke="{LEAF_DARK}" stroke-width="8"/>'
             f'<rect x="228" y="458" width="56" height="34" rx="6" fill="{LEAF_DARK}"/>'
             f'<path d="{heart_path(256, 474, 9)}" fill="{CREAM}"/>')
    return selfie(g, d, f'<rect width="{PW}" height="{PH}" fill="url(#cafe)"/>{shelves}{lamps}',
                  extra_front=apron, eyes="wink", mouth="grin")


def monstera_leaf(cx, cy, size, angle, fill):
    """A split leaf: a heart-like blade with notches cut by background-free slits."""
    s = size
    return (f'<g transform="translate({cx} {cy}) rotate({angle})">'
            f'<path d="M 0 0 C {-s * 0.9} {-s * 0.2} {-s * 0.8} {-s * 1.2} 0 {-s * 1.05} '
            f'C {s * 0.8} {-s * 1.2} {s * 0.9} {-s * 0.2} 0 0 Z" fill="{fill}"/>'
            + "".join(f'<path d="M {side * s * 0.12} {-s * t} L {side * s * 0.9} {-s * (t + 0.08)}" '
                      f'stroke="#F3EDE2" stroke-width="{s * 0.06}" stroke-linecap="round"/>'
                      for side in (-1, 1) for t in (0.3, 0.55, 0.8))
            + f'<path d="M 0 0 L 0 {-s * 1.0}" stroke="{LEAF_DARK}" stroke-width="{s * 0.04}"/></g>')


def sekar_monstera():
    body = (f'<rect width="{PW}" height="{PH}" fill="#F3EDE2"/>'
            f'<rect x="300" y="40" width="150" height="220" fill="#CFE7F2"/>'
            f'<rect x="300" y="40" width="150" height="220" fill="none" stroke="{WHITE}" stroke-width="10"/>'
            f'<rect x="0" y="520" width="{PW}" height="120" fill="#D9C7B2"/>'
            f'<path d="M 204 420 Q 190 340 160 280 M 240 420 Q 250 320 280 240 M 226 420 Q 226 330 220 200" '
            f'stroke="{LEAF_DARK}" stroke-width="8" fill="none"/>'
            + monstera_leaf(160, 290, 110, -40, LEAF) + monstera_leaf(280, 250, 120, 35, "#4FAE7C")
            + monstera_leaf(220, 210, 100, 0, LEAF)
            + f'<path d="M 150 420 L 310 420 L 290 560 L 170 560 Z" fill="{TEAL}"/>'
              f'<rect x="140" y="404" width="180" height="26" rx="8" fill="{shade(TEAL, 0.8)}"/>'
              f'<circle cx="208" cy="490" r="6" fill="{INK}"/><circle cx="252" cy="490" r="6" fill="{INK}"/>'
              f'<path d="M 214 506 Q 230 520 246 506" stroke="{INK}" stroke-width="5" fill="none" '
              f'stroke-linecap="round"/>')
    return picture(body)


def laras_sunset():
    d = linear("sky", "#FF8A7A", "#FFD08A") + linear("sea", "#F7A07A", "#3A6E9E")
    glints = "".join(f'<rect x="{240 - w / 2}" y="{y}" width="{w}" height="5" rx="2.5" fill="#FFE6A8" '
                     f'opacity="0.8"/>' for y, w in [(372, 150), (392, 110), (414, 170), (440, 90), (470, 130)])
    boat = (f'<path d="M 70 500 L 190 500 L 172 526 L 88 526 Z" fill="{INK}"/>'
            f'<path d="M 128 500 L 128 420 L 176 492 Z" fill="{INK}"/><path d="M 124 500 L 124 436 L 88 492 Z" '
            f'fill="{INK}" opacity="0.85"/>')
    birds = "".join(f'<path d="M {x} {y} q 10 -10 20 0 q 10 -10 20 0" stroke="{INK}" stroke-width="4" fill="none" '
                    f'stroke-linecap="round"/>' for x, y in [(300, 140), (350, 110), (330, 180)])
    body = (f'<rect width="{PW}" height="360" fill="url(#sky)"/><circle cx="240" cy="360" r="92" fill="#FFF1B8"/>'
            f'<circle cx="240" cy="360" r="130" fill="#FFF1B8" opacity="0.3"/>'
            f'<rect y="360" width="{PW}" height="{PH - 360}" fill="url(#sea)"/>{glints}{boat}{birds}'
            f'<path d="M 0 590 Q 120 570 240 590 T {PW} 590 L {PW} {PH} L 0 {PH} Z" fill="{SEA}" opacity="0.7"/>')
    return picture(body, d)


def turtle(cx, cy, s):
    shell = shade(LEAF, 0.9)
    return (f'<g transform="translate({cx} {cy}) scale({s}) rotate(-12)">'
            f'<path d="M -70 -40 C -130 -90 -150 -40 -100 -10 Z" fill="#7FBF8A"/>'
            f'<path d="M -60 40 C -110 80 -100 110 -50 60 Z" fill="#7FBF8A"/>'
            f'<path d="M 60 -40 C 110 -100 140 -60 90 -16 Z" fill="#7FBF8A"/>'
            f'<path d="M 60 40 C 90 80 80 100 44 62 Z" fill="#7FBF8A"/>'
            f'<ellipse cx="118" cy="0" rx="34" ry="26" fill="#8ED09A"/><circle cx="130" cy="-8" r="5" fill="{INK}"/>'
            f'<path d="M 126 10 Q 136 14 144 8" stroke="{INK}" stroke-width="3" fill="none"/>'
            f'<ellipse cx="0" cy="0" rx="96" ry="70" fill="{shell}"/>'
            f'<path d="M -30 -40 L 30 -40 L 50 0 L 30 40 L -30 40 L -50 0 Z" fill="{LEAF}" stroke="#A8D8A0" '
            f'stroke-width="5"/><path d="M -50 0 L -90 0 M 50 0 L 90 0 M -30 -40 L -50 -62 M 30 -40 L 50 -62 '
            f'M -30 40 L -50 62 M 30 40 L 50 62" stroke="#A8D8A0" stroke-width="5"/></g>')


def laras_turtle():
    d = linear("deep", "#6FD3EA", "#155C8A")
    rays = "".join(f'<path d="M {x} 0 L {x + 60} 0 L {x + 160} {PH} L {x + 80} {PH} Z" fill="{WHITE}" '
                   f'opacity="0.08"/>' for x in (20, 180, 320))
    rnd = random.Random(3)
    bubbles = "".join(f'<circle cx="{rnd.randint(300, 440)}" cy="{rnd.randint(40, 300)}" r="{rnd.randint(4, 12)}" '
                      f'fill="none" stroke="{WHITE}" stroke-width="3" opacity="0.6"/>' for _ in range(10))
    coral = (f'<path d="M 0 {PH} L 0 560 Q 60 520 100 570 Q 140 500 190 566 Q 250 540 300 580 Q 360 520 420 566 '
             f'Q 450 548 {PW} 560 L {PW} {PH} Z" fill="#E9C89A"/>'
             + "".join(f'<path d="M {x} 600 C {x - 20} 540 {x + 10} 520 {x} 480 M {x} 560 C {x + 20} 540 {x + 30} '
                       f'520 {x + 26} 500" stroke="{c}" stroke-width="12" fill="none" stroke-linecap="round"/>'
                       for x, c in [(60, CORAL), (150, PINK), (360, "#FF9F5A"), (430, CORAL)]))
    fish = "".join(f'<g transform="translate({x} {y})"><ellipse rx="18" ry="10" fill="{GOLD}"/>'
                   f'<path d="M 16 0 L 30 -10 L 30 10 Z" fill="{GOLD}"/><circle cx="-9" cy="-2" r="2.5" '
                   f'fill="{INK}"/></g>' for x, y in [(90, 160), (120, 190), (70, 210)])
    body = (f'<rect width="{PW}" height="{PH}" fill="url(#deep)"/>{rays}{bubbles}{fish}'
            f'{turtle(250, 360, 1.15)}{coral}')
    return picture(body, d)


def laras_selfie_mask():
    g = CAST["Laras"]
    d = linear("day", "#8FE0F5", "#E8FBFF")
    scene = (f'<rect width="{PW}" height="{PH}" fill="url(#day)"/>'
             f'<circle cx="400" cy="80" r="46" fill="#FFE27A"/><circle cx="400" cy="80" r="70" fill="#FFE27A" '
             f'opacity="0.3"/><rect y="300" width="{PW}" height="340" fill="{TEAL}"/>'
             f'<path d="M 0 300 Q 60 290 120 300 T 240 300 T 360 300 T {PW} 300" stroke="{WHITE}" '
             f'stroke-width="6" fill="none" opacity="0.6"/>'
             f'<path d="M 20 380 L 140 380 L 124 404 L 36 404 Z" fill="{WHITE}" opacity="0.9"/>')
    mask = (f'<g transform="translate(256 150)"><rect x="-96" y="-34" width="192" height="64" rx="28" '
            f'fill="{CORAL}"/><rect x="-82" y="-24" width="76" height="44" rx="18" fill="#BDEFFF"/>'
            f'<rect x="6" y="-24" width="76" height="44" rx="18" fill="#BDEFFF"/>'
            f'<path d="M -70 -14 L -40 -14 M 18 -14 L 48 -14" stroke="{WHITE}" stroke-width="6" '
            f'stroke-linecap="round"/><path d="M -96 0 L -118 10 M 96 0 L 118 10" stroke="{INK}" '
            f'stroke-width="10"/></g>')
    drops = "".join(f'<path d="M {x} {y} q 5 10 0 16 q -5 -6 0 -16 Z" fill="{WHITE}" opacity="0.8"/>'
                    for x, y in [(196, 210), (330, 190), (180, 330), (340, 320)])
    return selfie(g, d, scene, top="#FF7D6B", extra_front=mask + drops, eyes="happy", mouth="grin")


def laras_fishtank():
    d = linear("water", "#BFF0F5", "#58C4D9")
    betta = lambda x, y, c, flip: (
        f'<g transform="translate({x} {y}) scale({flip} 1)"><path d="M 10 0 C 40 -50 80 -30 90 0 C 80 30 40 50 10 0 Z" '
        f'fill="{shade(c, 0.85)}" opacity="0.9"/><ellipse cx="0" cy="0" rx="34" ry="20" fill="{c}"/>'
        f'<circle cx="-18" cy="-5" r="5" fill="{WHITE}"/><circle cx="-19" cy="-5" r="2.5" fill="{INK}"/></g>')
    sock = (f'<g transform="translate(290 430) rotate(-18) scale(0.8)"><path d="M 0 0 L 44 0 L 44 70 Q 44 100 74 100 '
            f'L 86 100 Q 100 100 100 116 Q 100 130 86 130 L 40 130 Q 0 130 0 96 Z" fill="{WHITE}"/>'
            f'<rect x="0" y="0" width="44" height="16" fill="{PINK}"/><rect x="0" y="30" width="44" height="10" '
            f'fill="{PINK}"/><circle cx="76" cy="114" r="6" fill="{GREY}"/></g>')
    body = (f'<rect width="{PW}" height="{PH}" fill="#EFE3D6"/><rect x="0" y="560" width="{PW}" height="80" '
            f'fill="{WOOD}"/><rect x="40" y="110" width="400" height="460" rx="14" fill="url(#water)"/>'
            f'<path d="M 40 560 Q 140 520 240 550 T 440 540 L 440 570 L 40 570 Z" fill="#E9D2A6"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="9" fill="{c}"/>' for x, y, c in
                      [(80, 556, CORAL), (120, 560, GOLD), (400, 552, LAVENDER), (360, 560, TEAL)])
            + f'<path d="M 120 560 C 100 480 140 440 120 380 M 150 560 C 170 500 140 460 160 420" stroke="{LEAF}" '
              f'stroke-width="10" fill="none" stroke-linecap="round"/>'
            + sock + betta(190, 260, "#E23D6A", 1) + betta(330, 360, "#3D6AE2", -1)
            + f'<rect x="40" y="110" width="400" height="460" rx="14" fill="none" stroke="{WHITE}" '
              f'stroke-width="10" opacity="0.8"/><rect x="30" y="94" width="420" height="24" rx="6" fill="{INK}"/>')
    return picture(body, d)


def dinda_moon():
    d = linear("night", "#1E1846", "#5B3F94")
    rnd = random.Random(11)
    stars = "".join(star(rnd.randint(10, 470), rnd.randint(10, 420), rnd.randint(3, 10), "#FFF3C4",
                         round(rnd.uniform(0.5, 1), 2)) for _ in range(40))
    roofs = (f'<path d="M 0 {PH} L 0 500 L 90 440 L 180 500 L 180 460 L 300 460 L 300 420 L 340 420 L 340 460 '
             f'L {PW} 460 L {PW} {PH} Z" fill="#171233"/>'
             f'<rect x="310" y="380" width="22" height="50" fill="#171233"/>'
             f'<path d="M 320 376 C 300 350 340 340 318 310" stroke="{GREY}" stroke-width="6" fill="none" '
             f'opacity="0.5" stroke-linecap="round"/>'
             + "".join(f'<rect x="{x}" y="{y}" width="22" height="26" rx="3" fill="{GOLD}" opacity="0.85"/>'
                       for x, y in [(40, 530), (110, 520), (210, 500), (250, 500), (380, 500), (420, 540)]))
    moon = (f'<path d="M 300 90 A 90 90 0 1 0 396 226 A 72 72 0 1 1 300 90 Z" fill="#FFE69A"/>'
            f'<circle cx="300" cy="170" r="120" fill="#FFE69A" opacity="0.08"/>')
    return picture(f'<rect width="{PW}" height="{PH}" fill="url(#night)"/>{stars}{moon}{roofs}', d)


def dinda_cake():
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="10" fill="{WHITE}" opacity="0.5"/>'
                   for x in range(20, PW, 60) for y in range(20 + (x // 60 % 2) * 30, PH, 60))
    slices = ""
    for i, x in enumerate((150, 330)):
        y = 330 + i * 40
        slices += (f'<g transform="translate({x} {y})"><circle r="92" fill="#F6D7A7"/><circle r="92" fill="none" '
                   f'stroke="#D99A5B" stroke-width="14"/><path d="M 0 0 m -60 0 a 60 60 0 1 1 60 60 a 40 40 0 1 1 '
                   f'-40 -40 a 20 20 0 1 1 20 20" stroke="{WHITE}" stroke-width="18" fill="none" '
                   f'stroke-linecap="round"/><path d="M 0 0 m -60 0 a 60 60 0 1 1 60 60 a 40 40 0 1 1 -40 -40" '
                   f'stroke="#F05A7E" stroke-width="5" fill="none" opacity="0.6"/></g>')
    berries = "".join(f'<g transform="translate({x} {y})"><path d="M 0 -18 C 22 -18 22 10 0 24 C -22 10 -22 -18 0 -18 Z" '
                      f'fill="#E8304F"/><path d="M -10 -18 L 0 -28 L 10 -18 Z" fill="{LEAF}"/>'
                      f'<circle cx="-5" cy="-4" r="2" fill="{GOLD}"/><circle cx="6" cy="4" r="2" fill="{GOLD}"/></g>'
                      for x, y in [(150, 226), (332, 266), (90, 470), (400, 480)])
    body = (f'<rect width="{PW}" height="{PH}" fill="#FFC7D4"/>{dots}'
            f'<ellipse cx="240" cy="390" rx="220" ry="170" fill="#000" opacity="0.08"/>'
            f'<ellipse cx="240" cy="380" rx="220" ry="168" fill="{WHITE}"/>'
            f'<ellipse cx="240" cy="380" rx="180" ry="134" fill="#F7F1EC"/>{slices}{berries}')
    return picture(body)


def dinda_selfie_telescope():
    g = CAST["Dinda"]
    d = linear("night2", "#241C52", "#6A4BA8")
    rnd = random.Random(5)
    stars = "".join(star(rnd.randint(10, 470), rnd.randint(10, 300), rnd.randint(3, 9), "#FFF3C4",
                         round(rnd.uniform(0.5, 1), 2)) for _ in range(26))
    scope = (f'<g transform="translate(380 250) rotate(-35)"><rect x="-20" y="-90" width="44" height="180" rx="10" '
             f'fill="{GREY}"/><rect x="-26" y="-96" width="56" height="26" rx="8" fill="{INK}"/>'
             f'<rect x="-10" y="90" width="24" height="30" fill="{INK}"/></g>'
             f'<path d="M 360 330 L 330 470 M 370 330 L 400 470 M 366 330 L 366 470" stroke="{INK}" stroke-width="8"/>')
    meteor = f'<path d="M 60 60 L 170 130" stroke="{WHITE}" stroke-width="4" stroke-linecap="round" opacity="0.8"/>'
    return selfie(g, d, f'<rect width="{PW}" height="{PH}" fill="url(#night2)"/>{stars}{meteor}{scope}',
                  top="#7A56B0", mouth="grin", scale=0.95)


def dinda_toast():
    smoke = "".join(f'<path d="M {x} 250 C {x - 30} 200 {x + 30} 170 {x} 110 C {x - 20} 80 {x + 10} 50 {x - 4} 20" '
                    f'stroke="{GREY}" stroke-width="22" fill="none" stroke-linecap="round" opacity="0.55"/>'
                    for x in (190, 270))
    body = (f'<rect width="{PW}" height="{PH}" fill="#F4EBDF"/>'
            + "".join(f'<rect x="{x}" y="{y}" width="60" height="60" fill="#E3EEF5"/>'
                      for x in range(0, PW, 120) for y in range(0, 300, 120))
            + f'<rect x="0" y="360" width="{PW}" height="280" fill="#CFE0E8"/>'
              f'<ellipse cx="240" cy="470" rx="200" ry="80" fill="{WHITE}"/>'
              f'<ellipse cx="240" cy="470" rx="160" ry="58" fill="#F1F1F1"/>'
              f'<path d="M 150 460 C 130 380 170 330 240 330 C 310 330 350 380 330 460 Z" fill="#3A2418"/>'
              f'<path d="M 164 456 C 150 392 182 350 240 350 C 298 350 330 392 316 456 Z" fill="#241510"/>'
              f'<path d="M 200 400 L 220 420 M 260 390 L 280 410 M 230 430 L 250 440" stroke="#5A3A28" '
              f'stroke-width="6" stroke-linecap="round"/>{smoke}')
    return picture(body)


def maya_plants():
    pots = ""
    for i, (x, c) in enumerate([(90, CORAL), (240, TEAL), (390, GOLD)]):
        for row, y in enumerate((300, 560)):
            pots += (f'<path d="M {x - 50} {y - 70} L {x + 50} {y - 70} L {x + 40} {y} L {x - 40} {y} Z" '
                     f'fill="{c if row == 0 else shade(c, 0.85)}"/>')
            for k in range(5):
                pots += leaf(x, y - 70, 60 + (k * 7 + i * 5) % 30, -160 + k * 35, LEAF if k % 2 else "#67B982",
                             LEAF_DARK)
    body = (f'<rect width="{PW}" height="{PH}" fill="#EAF5E4"/>'
            f'<rect x="0" y="300" width="{PW}" height="16" fill="{WOOD_DARK}"/>'
            f'<rect x="0" y="560" width="{PW}" height="80" fill="{WOOD}"/>'
            f'<circle cx="400" cy="90" r="50" fill="#FFE27A" opacity="0.7"/>{pots}')
    return picture(body)


def putri_ukulele():
    body = (f'<rect width="{PW}" height="{PH}" fill="#FFE1CC"/>'
            + "".join(f'<rect x="0" y="{y}" width="{PW}" height="24" fill="#FFD0B4"/>' for y in range(40, PH, 80))
            + f'<rect x="40" y="380" width="400" height="230" rx="30" fill="{WHITE}"/>'
              f'<rect x="60" y="120" width="170" height="220" rx="6" fill="{WHITE}" transform="rotate(-8 145 230)"/>'
            + "".join(f'<path d="M 80 {y} L 210 {y - 18}" stroke="{GREY}" stroke-width="3" '
                      f'transform="rotate(-8 145 230)"/>' for y in range(160, 330, 28))
            + note(120, 210, 1.0, INK) + note(170, 260, 0.8, INK)
            + f'<g transform="translate(300 330) rotate(28)">'
              f'<rect x="-14" y="-250" width="28" height="200" rx="6" fill="{WOOD_DARK}"/>'
              f'<rect x="-20" y="-290" width="40" height="50" rx="10" fill="{WOOD_DARK}"/>'
              f'<path d="M 0 -60 C -70 -60 -80 0 -50 30 C -90 70 -70 150 0 150 C 70 150 90 70 50 30 '
              f'C 80 0 70 -60 0 -60 Z" fill="#E0A25E"/><circle cx="0" cy="40" r="22" fill="{INK}"/>'
              f'<rect x="-24" y="100" width="48" height="10" rx="4" fill="{WOOD_DARK}"/>'
              + "".join(f'<path d="M {x} -280 L {x} 104" stroke="{CREAM}" stroke-width="2"/>' for x in (-9, -3, 3, 9))
            + '</g>')
    return picture(body)


def kirana_violin():
    d = radial("spot", "#FFF4D6", "#2D2457", 0.5, 0.45, 0.6)
    body = (f'<rect width="{PW}" height="{PH}" fill="#1D1838"/>'
            f'<path d="M 180 0 L 300 0 L 440 {PH} L 40 {PH} Z" fill="url(#spot)" opacity="0.9"/>'
            f'<ellipse cx="240" cy="590" rx="200" ry="34" fill="#F8EBC8" opacity="0.5"/>'
            f'<g transform="translate(240 380) rotate(-14)">'
            f'<path d="M 0 -150 C -70 -150 -80 -90 -50 -60 C -40 -50 -40 -30 -52 -20 C -100 20 -90 150 0 150 '
            f'C 90 150 100 20 52 -20 C 40 -30 40 -50 50 -60 C 80 -90 70 -150 0 -150 Z" fill="#A8472A"/>'
            f'<path d="M -20 -40 Q -30 -20 -20 0 M 20 -40 Q 30 -20 20 0" stroke="{INK}" stroke-width="5" fill="none"/>'
            f'<rect x="-10" y="-310" width="20" height="200" rx="5" fill="{INK}"/>'
            f'<circle cx="0" cy="-318" r="16" fill="#A8472A"/>'
            f'<rect x="-22" y="40" width="44" height="10" fill="{CREAM}"/>'
            + "".join(f'<path d="M {x} -300 L {x} 120" stroke="{CREAM}" stroke-width="1.5"/>' for x in (-6, -2, 2, 6))
            + '</g><path d="M 60 200 L 420 470" stroke="#E8D6B0" stroke-width="6" stroke-linecap="round"/>'
            + star(90, 90, 12, WHITE, 0.8) + star(400, 140, 8, WHITE, 0.7) + star(360, 60, 6, WHITE, 0.6))
    return picture(body, d)


CHAT_PICTURES = {
    "Sekar": [sekar_latte, sekar_rainy_window, sekar_selfie_apron, sekar_monstera],
    "Laras": [laras_sunset, laras_turtle, laras_selfie_mask, laras_fishtank],
    "Dinda": [dinda_moon, dinda_cake, dinda_selfie_telescope, dinda_toast],
    "Maya": [maya_plants],
    "Putri": [putri_ukulele],
    "Kirana": [kirana_violin],
}


# Story photos (Room/Album_Story): a picture she sends in the story's phone chat and the photo she
# shares during the call, one pair per girl with a story scene.
def story_sekar_rain():
    d = linear("street", "#2D2A55", "#6A5A8E") + linear("wet", "#4A4470", "#2A2648")
    rnd = random.Random(13)
    rain = "".join(f'<path d="M {x} {y} L {x - 6} {y + 28}" stroke="{WHITE}" stroke-width="2" opacity="0.45"/>'
                   for x, y in ((rnd.randint(0, PW), rnd.randint(0, PH - 40)) for _ in range(70)))
    lamps = "".join(f'<rect x="{x}" y="150" width="8" height="330" fill="{INK}"/>'
                    f'<circle cx="{x + 4}" cy="146" r="16" fill="{GOLD}"/>'
                    f'<circle cx="{x + 4}" cy="146" r="60" fill="{GOLD}" opacity="0.18"/>'
                    f'<ellipse cx="{x + 4}" cy="520" rx="40" ry="8" fill="{GOLD}" opacity="0.35"/>' for x in (70, 400))
    cafe = (f'<rect x="150" y="250" width="180" height="230" fill="{WOOD_DARK}"/>'
            f'<rect x="170" y="280" width="140" height="110" fill="{GOLD}" opacity="0.85"/>'
            f'<path d="{heart_path(240, 330, 24)}" fill="{PINK}"/>'
            f'<path d="M 140 250 L 340 250 L 320 220 L 160 220 Z" fill="{CORAL}"/>')
    umbrella = (f'<path d="M 260 560 A 80 60 0 0 1 420 560 Z" fill="{PINK}"/>'
                f'<path d="M 340 560 L 340 620 Q 340 632 328 630" stroke="{INK}" stroke-width="6" fill="none"/>')
    body = (f'<rect width="{PW}" height="{PH}" fill="url(#street)"/><rect y="480" width="{PW}" height="{PH - 480}" '
            f'fill="url(#wet)"/>{cafe}{lamps}{umbrella}{rain}')
    return picture(body, d)


def story_sekar_apron():
    return sekar_selfie_apron()


def story_laras_boat():
    g = CAST["Laras"]
    d = linear("sea", SKY, SEA)
    waves = "".join(f'<path d="M 0 {y} Q 60 {y - 18} 120 {y} T 240 {y} T 360 {y} T 480 {y}" stroke="{WHITE}" '
                    f'stroke-width="5" fill="none" opacity="0.45"/>' for y in range(300, PH, 70))
    sun = f'<circle cx="380" cy="110" r="60" fill="{GOLD}" opacity="0.9"/>'
    gull = "".join(f'<path d="M {x} {y} q 14 -12 28 0 q 14 -12 28 0" stroke="{INK}" stroke-width="4" fill="none"/>'
                   for x, y in ((70, 90), (150, 150)))
    return selfie(g, d, f'<rect width="{PW}" height="{PH}" fill="url(#sea)"/>{sun}{gull}{waves}', mouth="grin")


def story_laras_shell():
    d = linear("sand", "#F6E3B8", "#E2C48A")
    rnd = random.Random(11)
    grains = "".join(f'<circle cx="{rnd.randint(0, PW)}" cy="{rnd.randint(0, PH)}" r="{rnd.randint(2, 5)}" '
                     f'fill="{WOOD}" opacity="0.25"/>' for _ in range(60))
    ribs = "".join(f'<path d="M 240 430 L {240 + 150 * math.cos(math.radians(a))} {330 - 150 * math.sin(math.radians(a))}" '
                   f'stroke="{shade(CORAL, 0.8)}" stroke-width="6"/>' for a in range(20, 170, 20))
    shell = (f'<path d="M 80 330 A 160 160 0 0 1 400 330 L 270 440 L 210 440 Z" fill="{PEACH}"/>{ribs}'
             f'<path d="M 210 440 L 270 440 L 260 470 L 220 470 Z" fill="{CORAL}"/>')
    body = (f'<rect width="{PW}" height="{PH}" fill="url(#sand)"/>{grains}{shell}'
            f'<path d="M 0 80 Q 120 40 240 80 T 480 80 L 480 0 L 0 0 Z" fill="{SKY}" opacity="0.8"/>'
            + star(400, 560, 22, GOLD, 0.9))
    return picture(body, d)


def story_dinda_bakery():
    g = CAST["Dinda"]
    d = linear("oven", "#FFD9A8", "#E59A5C")
    loaves = "".join(f'<ellipse cx="{x}" cy="{y}" rx="46" ry="26" fill="{WOOD}"/>'
                     f'<path d="M {x - 24} {y - 6} L {x - 12} {y - 18} M {x} {y - 6} L {x + 12} {y - 18}" '
                     f'stroke="{CREAM}" stroke-width="4"/>' for x, y in ((90, 150), (200, 120), (380, 160)))
    return selfie(g, d, f'<rect width="{PW}" height="{PH}" fill="url(#oven)"/>{loaves}', eyes="happy")


def story_dinda_comet():
    d = linear("night", NIGHT, PLUM)
    rnd = random.Random(5)
    stars = "".join(star(rnd.randint(10, PW - 10), rnd.randint(10, PH - 200), rnd.randint(3, 8), WHITE,
                         rnd.choice((0.5, 0.8, 1.0))) for _ in range(40))
    comet = (f'<path d="M 360 140 L 80 360" stroke="{WHITE}" stroke-width="14" stroke-linecap="round" opacity="0.35"/>'
             f'<path d="M 360 140 L 160 300" stroke="{DIAMOND}" stroke-width="8" stroke-linecap="round" opacity="0.7"/>'
             f'<circle cx="360" cy="140" r="18" fill="{WHITE}"/>')
    roof = (f'<path d="M 0 520 L 240 440 L 480 520 L 480 {PH} L 0 {PH} Z" fill="{INK}"/>'
            f'<rect x="320" y="470" width="40" height="60" fill="{GOLD}" opacity="0.8"/>')
    return picture(f'<rect width="{PW}" height="{PH}" fill="url(#night)"/>{stars}{comet}{roof}', d)


STORY_PICTURES = [story_sekar_rain, story_sekar_apron, story_laras_boat, story_laras_shell, story_dinda_bakery,
                  story_dinda_comet]


# ----------------------------------------------------------------------------------------------
# Interface: 9-slice bubbles, buttons and panels (each with its insets), icons and the background.

def rounded(w, h, r, fill, stroke=None, sw=0, corners=None, opacity=1.0):
    """A rectangle with per-corner radii (top-left, top-right, bottom-right, bottom-left)."""
    tl, tr, br, bl = corners or (r, r, r, r)
    i = sw / 2
    x0, y0, x1, y1 = i, i, w - i, h - i
    d = (f"M {x0 + tl} {y0} L {x1 - tr} {y0} Q {x1} {y0} {x1} {y0 + tr} L {x1} {y1 - br} Q {x1} {y1} {x1 - br} {y1} "
         f"L {x0 + bl} {y1} Q {x0} {y1} {x0} {y1 - bl} L {x0} {y0 + tl} Q {x0} {y0} {x0 + tl} {y0} Z")
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<path d="{d}" fill="{fill}"{s} opacity="{opacity}"/>'


# name: (width, height, body, insets left/right/top/bottom)
def nine_slices():
    return {
        "UI/Chat/bubble_left": (96, 80, rounded(96, 80, 30, WHITE, "#F0D9E3", 2, (30, 30, 30, 8)), (34, 34, 34, 34)),
        "UI/Chat/bubble_right": (96, 80, rounded(96, 80, 30, PINK, corners=(30, 30, 8, 30)), (34, 34, 34, 34)),
        "UI/Chat/bubble_title": (80, 48, rounded(80, 48, 24, INK, opacity=0.14), (24, 24, 22, 22)),
        "UI/Chat/bubble_photo": (96, 96, rounded(96, 96, 24, WHITE, "#F0D9E3", 2), (28, 28, 28, 28)),
        "UI/Buttons/button_primary": (
            120, 72, rounded(120, 72, 30, BERRY) + f'<g>{rounded(120, 66, 30, PINK)}</g>'
            f'<path d="M 30 10 L 90 10" stroke="{WHITE}" stroke-width="4" stroke-linecap="round" opacity="0.35"/>',
            (32, 32, 30, 36)),
        "UI/Buttons/button_secondary": (120, 72, rounded(120, 72, 30, WHITE, PINK, 4), (32, 32, 30, 32)),
        "UI/Buttons/choice_box": (96, 72, rounded(96, 72, 24, WHITE, BLUSH, 3), (28, 28, 28, 28)),
        "UI/Panels/panel": (128, 128, rounded(128, 128, 40, WHITE), (44, 44, 44, 44)),
        "UI/Panels/panel_soft": (128, 128, rounded(128, 128, 40, SOFT), (44, 44, 44, 44)),
    }


def icon(size, body, defs="", view=96):
    return svg(view, view, body, defs, size, size)


def icons():
    coin = (linear("coin", "#FFE07A", GOLD) + "",
            f'<circle cx="48" cy="50" r="40" fill="{GOLD_DARK}"/><circle cx="48" cy="46" r="40" fill="url(#coin)"/>'
            f'<circle cx="48" cy="46" r="30" fill="none" stroke="{GOLD_DARK}" stroke-width="4"/>'
            f'<path d="{heart_path(48, 46, 15)}" fill="{GOLD_DARK}"/>'
            f'<path d="M 24 30 Q 32 18 46 16" stroke="{WHITE}" stroke-width="5" fill="none" stroke-linecap="round" '
            f'opacity="0.7"/>')
    diamond = ("",
               f'<path d="M 24 14 L 72 14 L 90 36 L 48 86 L 6 36 Z" fill="{DIAMOND_DARK}"/>'
               f'<path d="M 24 14 L 72 14 L 90 36 L 6 36 Z" fill="{DIAMOND}"/>'
               f'<path d="M 6 36 L 90 36 L 48 86 Z" fill="#38B8E6"/>'
               f'<path d="M 30 36 L 48 86 L 66 36 Z" fill="#7FE3FA"/>'
               f'<path d="M 24 14 L 30 36 L 48 14 L 66 36 L 72 14" fill="none" stroke="#B8F1FF" stroke-width="3"/>'
               f'<path d="M 18 30 L 26 20" stroke="{WHITE}" stroke-width="4" stroke-linecap="round"/>')
    key = ("",
           f'<g transform="rotate(-40 48 48)"><circle cx="48" cy="24" r="18" fill="none" stroke="{GOLD_DARK}" '
           f'stroke-width="12"/><circle cx="48" cy="22" r="18" fill="none" stroke="{GOLD}" stroke-width="10"/>'
           f'<rect x="43" y="38" width="11" height="50" rx="4" fill="{GOLD}"/>'
           f'<rect x="54" y="64" width="14" height="8" rx="3" fill="{GOLD}"/>'
           f'<rect x="54" y="78" width="10" height="8" rx="3" fill="{GOLD}"/>'
           f'<path d="M 36 12 Q 42 6 50 6" stroke="{WHITE}" stroke-width="4" fill="none" stroke-linecap="round" '
           f'opacity="0.7"/></g>')
    energy = ("",
              f'<circle cx="48" cy="48" r="42" fill="{SOFT}"/>'
              f'<path d="M 56 8 L 22 54 L 46 54 L 38 88 L 74 40 L 50 40 Z" fill="{PINK}" stroke="{BERRY}" '
              f'stroke-width="4" stroke-linejoin="round"/>'
              f'<path d="M 52 18 L 34 44" stroke="{WHITE}" stroke-width="4" stroke-linecap="round" opacity="0.6"/>')
    heart = (linear("heart", "#FF8FB0", BERRY),
             f'<path d="{heart_path(48, 50, 40)}" fill="url(#heart)"/>'
             f'<path d="M 24 42 Q 24 32 34 29" stroke="{WHITE}" stroke-width="6" fill="none" stroke-linecap="round" '
             f'opacity="0.75"/>' + star(78, 18, 9, GOLD) + star(14, 72, 6, GOLD))
    online = ("", f'<circle cx="48" cy="48" r="44" fill="{WHITE}"/><circle cx="48" cy="48" r="32" fill="{GREEN}"/>')
    offline = ("", f'<circle cx="48" cy="48" r="44" fill="{WHITE}"/><circle cx="48" cy="48" r="32" fill="{GREY}"/>')
    lock = ("",
            f'<path d="M 30 44 L 30 30 A 18 18 0 0 1 66 30 L 66 44" fill="none" stroke="{INK}" stroke-width="10"/>'
            f'<rect x="16" y="40" width="64" height="48" rx="12" fill="{INK}"/>'
            f'<path d="{heart_path(48, 62, 10)}" fill="{PINK}"/>')
    like = ("",
            f'<circle cx="48" cy="48" r="46" fill="{WHITE}"/><circle cx="48" cy="48" r="44" fill="none" '
            f'stroke="{SOFT}" stroke-width="3"/><path d="{heart_path(48, 50, 24)}" fill="{PINK}"/>')
    dislike = ("",
               f'<circle cx="48" cy="48" r="46" fill="{WHITE}"/><circle cx="48" cy="48" r="44" fill="none" '
               f'stroke="{SOFT}" stroke-width="3"/><path d="M 32 32 L 64 64 M 64 32 L 32 64" stroke="{GREY}" '
               f'stroke-width="11" stroke-linecap="round"/>')
    play = ("", f'<circle cx="48" cy="48" r="44" fill="{PINK}"/><path d="M 38 28 L 70 48 L 38 68 Z" fill="{WHITE}" '
                f'stroke="{WHITE}" stroke-width="4" stroke-linejoin="round"/>')
    pause = ("", f'<circle cx="48" cy="48" r="44" fill="{PINK}"/><rect x="32" y="28" width="11" height="40" rx="4" '
                 f'fill="{WHITE}"/><rect x="53" y="28" width="11" height="40" rx="4" fill="{WHITE}"/>')
    back = ("", f'<path d="M 58 18 L 28 48 L 58 78" fill="none" stroke="{INK}" stroke-width="11" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')
    close = ("", f'<circle cx="48" cy="48" r="42" fill="{INK}" opacity="0.8"/><path d="M 32 32 L 64 64 M 64 32 '
                 f'L 32 64" stroke="{WHITE}" stroke-width="9" stroke-linecap="round"/>')
    wave = ("", "".join(f'<rect x="{8 + i * 11}" y="{48 - h / 2}" width="6" height="{h}" rx="3" fill="{BERRY}"/>'
                        for i, h in enumerate([16, 34, 52, 28, 60, 40, 22, 46])))
    table = {"coin": (96, coin), "diamond": (96, diamond), "key": (96, key), "energy": (96, energy),
             "heart": (256, heart), "online": (32, online), "offline": (32, offline), "lock": (96, lock),
             "like": (128, like), "dislike": (128, dislike), "voice_play": (64, play), "voice_pause": (64, pause),
             "voice_wave": (96, wave), "back": (64, back), "close": (64, close)}
    return {f"UI/Icons/{name}": icon(size, body, defs) for name, (size, (defs, body)) in table.items()}


def app_background():
    w, h = 540, 960
    d = linear("app", CREAM, SOFT)
    rnd = random.Random(2)
    hearts = "".join(f'<path d="{heart_path(x, y, s)}" fill="{PINK}" opacity="0.07" '
                     f'transform="rotate({a} {x} {y})"/>'
                     for x, y, s, a in ((rnd.randint(0, w), rnd.randint(0, h), rnd.randint(10, 26),
                                         rnd.randint(-30, 30)) for _ in range(28)))
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#app)"/>{hearts}', d)


def typing_dots():
    return svg(96, 40, "".join(f'<circle cx="{24 + i * 24}" cy="20" r="8" fill="{GREY}" opacity="{o}"/>'
                               for i, o in enumerate((1.0, 0.7, 0.45))))


# ----------------------------------------------------------------------------------------------

def write(path, text):
    full = os.path.join(OUT, path + ".svg")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for name, g in CAST.items():
        write(f"Room/AlbumImage/{name}/{name.lower()}_profile", profile_svg(g))
        write(f"Room/SwoonixAvatar/{name}", avatar_svg(g))
        for fn in CHAT_PICTURES[name]:
            write(f"Room/AlbumImage/{name}/{fn.__name__}", fn())
    for fn in STORY_PICTURES:
        write(f"Room/AlbumImage/Story/{fn.__name__}", fn())
    for path, (w, h, body, (left, right, top, bottom)) in nine_slices().items():
        write(path, svg(w, h, body))
        with open(os.path.join(OUT, path + ".png.json"), "w", encoding="utf-8") as f:
            json.dump({"left": left, "right": right, "top": top, "bottom": bottom}, f)
            f.write("\n")
    for path, text in icons().items():
        write(path, text)
    write("UI/Chat/typing", typing_dots())
    write("UI/Backgrounds/app_background", app_background())


if __name__ == "__main__":
    main()
