#!/usr/bin/env python3
"""Draws the cast's skeletal figures and writes their rigs (docs/rig-format.md).

Two rigs: content/Room/Rigs/girls.json (every heroine on stage as skins of one skeleton) and
content/Room/Rigs/tovan.json (the hero). The body parts are drawn here as SVG in the style of the
profile art (art.py: its palette, face and hair shapes), rendered to PNG with rsvg-convert and
squeezed with optipng. The Side views reuse the Front drawings turned a little (a three-quarter
look made by shifting and narrowing the parts); the Cut views are the same figure without legs.

The generator also writes the costume item records under content/Room/Characters/<id>/Costume/,
the character templates under content/Room/Prefabs/Characters/ and the rig templates, and checks
its own output against the format's rules and limits before writing anything.

Run: python3 tools/content/rigs.py [--preview DIR]   (DIR gets one SVG per look, for eyeballing)
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(REPO, "content")
sys.path.insert(0, HERE)
import art  # noqa: E402  (the shared palette and the profile art's shapes)
from art import INK, WHITE, GOLD, PINK, BERRY, BLUSH, TEAL, CORAL, SKIN, shade  # noqa: E402

VIEWS = ("Front", "Side", "FrontCut", "SideCut")
FIG_W, FIG_H = 600, 1000          # figure space: SVG units, y down, feet at y = 1000
HEAD_S = 0.9                      # the profile art's head (512 space) scaled onto the figure
HEAD_PIVOT = (300, 330)           # where the profile art's (256, 340) lands: the chin


def rig_xy(fx, fy):
    return fx - FIG_W / 2, FIG_H - fy


def head_to_fig(px, py):
    return HEAD_PIVOT[0] + (px - 256) * HEAD_S, HEAD_PIVOT[1] + (py - 340) * HEAD_S


HEAD_G = (f'translate({HEAD_PIVOT[0]} {HEAD_PIVOT[1]}) scale({HEAD_S}) translate(-256 -340)')


def head_group(svg_body):
    return f'<g transform="{HEAD_G}">{svg_body}</g>'


def mirror(svg_body):
    return f'<g transform="translate({FIG_W} 0) scale(-1 1)">{svg_body}</g>'


def head_box(x0, y0, x1, y1):
    ax, ay = head_to_fig(x0, y0)
    bx, by = head_to_fig(x1, y1)
    return (math.floor(ax), math.floor(ay), math.ceil(bx), math.ceil(by))


def mirror_box(b):
    return (FIG_W - b[2], b[1], FIG_W - b[0], b[3])


# ----------------------------------------------------------------------------------------------
# The skeleton. Bones carry no setup rotation, so a part's place in its bone's space is its place
# in the figure less the bone's origin.

ELBOW_Y = 496                     # the elbows: the upper arm is 118 long, the forearm to the hand 130
BONES = [  # name, parent, figure-space origin
    ("root", None, (300, 1000)),
    ("hip", "root", (300, 600)),
    ("legL", "hip", (270, 620)),
    ("legR", "hip", (330, 620)),
    ("chest", "hip", (300, 540)),
    ("armL", "chest", (230, 378)),
    ("armR", "chest", (370, 378)),
    ("forearmL", "armL", (226, ELBOW_Y)),
    ("forearmR", "armR", (374, ELBOW_Y)),
    ("neck", "chest", (300, 350)),
    ("head", "neck", (300, 330)),
    ("browL", "head", head_to_fig(216, 212)),
    ("browR", "head", head_to_fig(296, 212)),
    ("eyeL", "head", head_to_fig(216, 252)),
    ("eyeR", "head", head_to_fig(296, 252)),
    ("fx", "head", head_to_fig(340, 190)),
]
BONE_AT = {name: pos for name, _, pos in BONES}
BONE_LEN = {"legL": 380, "legR": 380, "armL": 118, "armR": 118, "forearmL": 130, "forearmR": 130, "chest": 190, "neck": 20, "head": 240}

SLOTS = [  # draw order, back to front: name, bone
    ("HairBack", "head"),
    ("LegL", "legL"), ("LegR", "legR"),
    ("SockL", "legL"), ("SockR", "legR"),
    ("ShoeL", "legL"), ("ShoeR", "legR"),
    ("PantsL", "legL"), ("PantsR", "legR"),
    ("Torso", "chest"),
    ("PantsTop", "hip"),
    ("Top", "chest"),
    ("Necklace", "chest"),
    ("Jacket", "chest"),
    ("ArmL", "armL"), ("ArmR", "armR"),
    ("SleeveL", "armL"), ("SleeveR", "armR"),
    ("JacketSleeveL", "armL"), ("JacketSleeveR", "armR"),
    ("Face", "head"),
    ("EarringL", "head"), ("EarringR", "head"),
    ("Blush", "head"), ("BlushFx", "head"),
    ("MakeUp", "head"),
    ("HEADBACKUlva-EyeWhite-L", "eyeL"), ("HEADBACKUlva-EyeWhite-R", "eyeR"),
    ("Eye-L", "eyeL"), ("Eye-R", "eyeR"),
    ("Ulva-Eye-L", "eyeL"), ("Ulva-Eye-R", "eyeR"),
    ("Lid-L", "eyeL"), ("Lid-R", "eyeR"),
    ("Lash-L", "eyeL"), ("Lash-R", "eyeR"),
    ("Blink-L", "eyeL"), ("Blink-R", "eyeR"),
    ("Mouth", "head"), ("Lips", "head"),
    ("Tears", "head"),
    ("Glasses", "head"),
    ("Brow-L", "browL"), ("Brow-R", "browR"),
    ("HairFront", "head"),
    ("Hat", "head"),
    ("Sweat", "fx"), ("Nerve", "fx"),
]
SLOT_BONE = dict(SLOTS)
SETUP_ATTACHMENT = {s: s.split("-")[0].split("L")[0] for s, _ in SLOTS}
# Every slot shows its attachment of the same name as the slot's kind: "Eye-L" shows "eye",
# "Lid-R" shows "lid", "ArmL" shows "arm". Slots that only animations fill start empty.
SETUP = {
    "HairBack": "hair", "LegL": "leg", "LegR": "leg", "SockL": "sock", "SockR": "sock",
    "ShoeL": "shoe", "ShoeR": "shoe", "PantsL": "pants", "PantsR": "pants", "Torso": "torso",
    "PantsTop": "pants", "Top": "top", "Necklace": "necklace", "Jacket": "jacket", "ArmL": "arm",
    "ArmR": "arm", "SleeveL": "sleeve", "SleeveR": "sleeve", "JacketSleeveL": "sleeve",
    "JacketSleeveR": "sleeve", "Face": "face", "EarringL": "earring", "EarringR": "earring",
    "Blush": "blush", "MakeUp": "makeup", "HEADBACKUlva-EyeWhite-L": "white",
    "HEADBACKUlva-EyeWhite-R": "white", "Eye-L": "eye", "Eye-R": "eye", "Ulva-Eye-L": "eye",
    "Ulva-Eye-R": "eye", "Lid-L": "lid", "Lid-R": "lid", "Lash-L": "lash", "Lash-R": "lash",
    "Mouth": "smile", "Lips": "smile", "Glasses": "glasses", "Brow-L": "brow", "Brow-R": "brow",
    "HairFront": "hair", "Hat": "hat",
}
LEG_SLOTS = {"LegL", "LegR", "SockL", "SockR", "ShoeL", "ShoeR", "PantsL", "PantsR"}
HEAD_BONES = {"head", "browL", "browR", "eyeL", "eyeR", "fx"}
# The three-quarter turn of the Side views: each part moves right by dx and narrows by sx about
# its bone; the far (right) eye narrows more.
SIDE_TURN = {"head": (9, 0.94), "browL": (7, 0.97), "browR": (13, 0.82), "eyeL": (7, 0.98),
             "eyeR": (13, 0.8), "fx": (10, 1.0), "chest": (4, 0.92), "hip": (3, 0.94),
             "armL": (10, 0.9), "armR": (0, 0.95), "forearmL": (10, 0.9), "forearmR": (0, 0.95), "legL": (6, 0.92), "legR": (2, 0.96),
             "neck": (4, 0.95)}
HAIR_TURN = {"HairBack": (-8, 0.96), "HairFront": (-2, 0.96), "Hat": (0, 0.96)}


# ----------------------------------------------------------------------------------------------
# Drawings. Each returns (box, svg): box is (x0, y0, x1, y1) in figure space.

def sk(look):
    return SKIN[look]


# The left arm's centre line and half widths at the shoulder cap, the elbow and the wrist; the
# sleeves follow the same line a few units wider, so no skin shows past a sleeve's edge however
# the arm bends. The cap is a circle about the shoulder joint, so it turns in place.
ARM_LINE = {False: ((229, 17), (226, 14), (222, 12)), True: ((226, 21), (222, 18), (218, 15))}
ARM_TOP, ARM_WRIST = 386, 612


def arm_at(y, male, extra=0):
    """Centre x and half width of the left arm at figure height y."""
    (c0, w0), (c1, w1), (c2, w2) = ARM_LINE[male]
    if y <= ELBOW_Y:
        t = (y - ARM_TOP) / (ELBOW_Y - ARM_TOP)
        c, w = c0 + (c1 - c0) * t, w0 + (w1 - w0) * t
    else:
        t = (y - ELBOW_Y) / (ARM_WRIST - ELBOW_Y)
        c, w = c1 + (c2 - c1) * t, w1 + (w2 - w1) * t
    return c, w + extra


def limb_edges(male, extra, end, colour):
    """The two long edges of a sleeve as a darker line, from below the shoulder cap (so the cap
    runs on into the shoulder without a seam) down to y `end`."""
    ys = [y for y in (ARM_TOP + 24, 430, 470, ELBOW_Y, 540, 580, ARM_WRIST) if y < end] + [end]
    pts = [arm_at(y, male, extra) for y in ys]
    left = " L ".join(f"{c - w:.1f} {y}" for (c, w), y in zip(pts, ys))
    right = " L ".join(f"{c + w:.1f} {y}" for (c, w), y in zip(pts, ys))
    return (f'<path d="M {left} M {right}" stroke="{colour}" stroke-width="3" stroke-opacity="0.7" '
            f'fill="none" stroke-linecap="round"/>')


def limb_path(male, extra, end):
    """The outline of the left arm (extra 0) or a sleeve over it, from the cap down to y `end`."""
    c0, w0 = arm_at(ARM_TOP, male, extra)
    ys = [y for y in (ARM_TOP, 430, 470, ELBOW_Y, 540, 580, ARM_WRIST) if y < end] + [end]
    left = [arm_at(y, male, extra) for y in ys]
    down = [f"{c + w:.1f} {y}" for (c, w), y in zip(left, ys)]
    up = [f"{c - w:.1f} {y}" for (c, w), y in reversed(list(zip(left, ys)))]
    return (f"M {c0 - w0:.1f} {ARM_TOP} A {w0:.1f} {w0:.1f} 0 0 1 {c0 + w0:.1f} {ARM_TOP} "
            f"L {' L '.join(down)} L {' L '.join(up)} Z")


LEG_L = ("M 244 606 L 298 606 L 292 780 L 284 952 L 260 952 L 250 780 Z")
TORSO = ("M 238 376 C 226 380 220 392 222 406 L 240 520 C 244 548 240 580 238 604 "
         "C 238 630 262 648 300 650 C 338 648 362 630 362 604 C 360 580 356 548 360 520 "
         "L 378 406 C 380 392 374 380 362 376 Q 334 368 318 362 L 318 330 L 282 330 L 282 362 "
         "Q 266 368 238 376 Z")
TORSO_MALE = ("M 230 376 C 214 380 208 392 210 408 L 236 520 C 240 548 240 580 240 604 "
              "C 240 630 262 648 300 650 C 338 648 360 630 360 604 C 360 580 360 548 364 520 "
              "L 390 408 C 392 392 386 380 370 376 Q 338 366 320 360 L 320 330 L 280 330 L 280 360 "
              "Q 262 366 230 376 Z")


def torso(skin, male):
    s, sd = skin
    path = TORSO_MALE if male else TORSO
    body = (f'<path d="{path}" fill="{s}"/>'
            f'<path d="M 282 352 Q 300 376 318 352 L 318 366 Q 300 384 282 366 Z" fill="{sd}" opacity="0.7"/>')
    if not male:
        body += (f'<path d="M 262 470 Q 272 480 286 474" stroke="{sd}" stroke-width="3" fill="none" opacity="0.5"/>'
                 f'<path d="M 338 470 Q 328 480 314 474" stroke="{sd}" stroke-width="3" fill="none" opacity="0.5"/>')
    return (200, 326, 400, 654), body


def arm(skin, male, right=False):
    s, sd = skin
    hx = ARM_LINE[male][2][0]
    g = (f'<path d="{limb_path(male, 0, ARM_WRIST + 4)}" fill="{s}"/><circle cx="{hx}" cy="626" r="{19 if male else 17}" '
         f'fill="{s}"/><path d="M {hx - 8} 632 Q {hx} 640 {hx + 8} 634" '
         f'stroke="{sd}" stroke-width="3" fill="none"/>')
    box = (192, 362, 256, 650)
    return (mirror_box(box), mirror(g)) if right else (box, g)


def leg(skin, right=False):
    s, sd = skin
    g = (f'<path d="{LEG_L}" fill="{s}"/><ellipse cx="268" cy="960" rx="22" ry="16" fill="{s}"/>'
         f'<path d="M 262 790 Q 270 796 280 790" stroke="{sd}" stroke-width="3" fill="none" opacity="0.6"/>')
    box = (240, 600, 302, 980)
    return (mirror_box(box), mirror(g)) if right else (box, g)


def face_img(skin, male):
    s, sd = skin
    jaw = ("M 170 226 C 170 150 208 122 256 122 C 304 122 342 150 342 226 C 342 296 306 346 256 350 "
           "C 206 346 170 296 170 226 Z") if male else art.FACE
    body = (f'<ellipse cx="172" cy="248" rx="15" ry="22" fill="{s}"/><ellipse cx="340" cy="248" rx="15" ry="22" '
            f'fill="{s}"/><ellipse cx="172" cy="250" rx="7" ry="12" fill="{sd}" opacity="0.5"/>'
            f'<ellipse cx="340" cy="250" rx="7" ry="12" fill="{sd}" opacity="0.5"/>'
            f'<path d="{jaw}" fill="{s}"/>'
            f'<path d="M 256 276 Q 262 286 254 290" stroke="{sd}" stroke-width="4" fill="none" stroke-linecap="round"/>')
    return head_box(150, 118, 362, 354), head_group(body)


EYE_BOX_512 = (-22, -24, 22, 22)  # around the eye centre (x, 252)


def eye_box(x):
    return head_box(x + EYE_BOX_512[0], 252 + EYE_BOX_512[1], x + EYE_BOX_512[2], 252 + EYE_BOX_512[3])


def eye_img(x, iris):
    ink = "#3A2630"
    body = (f'<ellipse cx="{x}" cy="252" rx="12" ry="16" fill="{ink}"/>'
            f'<ellipse cx="{x}" cy="256" rx="9" ry="10" fill="{iris}" opacity="0.85"/>'
            f'<circle cx="{x + 4}" cy="246" r="5" fill="{WHITE}"/>'
            f'<circle cx="{x - 4}" cy="258" r="2.2" fill="{WHITE}" opacity="0.85"/>')
    return eye_box(x), head_group(body)


def ulva_white(x):
    body = (f'<ellipse cx="{x}" cy="252" rx="17" ry="17" fill="{WHITE}"/>'
            f'<ellipse cx="{x}" cy="252" rx="17" ry="17" fill="none" stroke="#E9D6DA" stroke-width="2"/>')
    return eye_box(x), head_group(body)


def ulva_iris(x, iris):
    ink = "#3A2630"
    body = (f'<ellipse cx="{x}" cy="253" rx="11" ry="14" fill="{iris}"/>'
            f'<ellipse cx="{x}" cy="255" rx="6" ry="8" fill="{ink}"/>'
            f'<circle cx="{x + 4}" cy="247" r="4.5" fill="{WHITE}"/>'
            f'<circle cx="{x - 4}" cy="260" r="2" fill="{WHITE}" opacity="0.85"/>')
    return eye_box(x), head_group(body)


def lid_img(x, kind, skin, male):
    """The lash line of one eye in one state; kinds that close the eye paint a skin-coloured lid."""
    ink = "#3A2630"
    s = skin[0]
    flip = -1 if x < 256 else 1
    w = 6 if male else 5
    flick = "" if male else (f'<path d="M {x + 19 * flip} 242 L {x + 25 * flip} 236" stroke="{ink}" '
                             f'stroke-width="4" stroke-linecap="round"/>')
    if kind == "lid":
        body = (f'<path d="M {x - 19} 242 Q {x} 228 {x + 19} 242" stroke="{ink}" stroke-width="{w}" fill="none" '
                f'stroke-linecap="round"/>' + flick)
    elif kind == "wide":
        body = (f'<path d="M {x - 19} 238 Q {x} 222 {x + 19} 238" stroke="{ink}" stroke-width="{w}" fill="none" '
                f'stroke-linecap="round"/>')
    elif kind == "half":
        body = (f'<path d="M {x - 21} 252 L {x - 21} 232 L {x + 21} 232 L {x + 21} 252 Q {x} 244 {x - 21} 252 Z" '
                f'fill="{s}"/><path d="M {x - 19} 251 Q {x} 243 {x + 19} 251" stroke="{ink}" stroke-width="{w}" '
                f'fill="none" stroke-linecap="round"/>' + flick.replace("242", "251").replace("236", "247"))
    elif kind == "threequarter":
        body = (f'<path d="M {x - 21} 248 L {x - 21} 232 L {x + 21} 232 L {x + 21} 248 Q {x} 236 {x - 21} 248 Z" '
                f'fill="{s}"/><path d="M {x - 19} 247 Q {x} 236 {x + 19} 247" stroke="{ink}" stroke-width="{w}" '
                f'fill="none" stroke-linecap="round"/>')
    elif kind == "angry":
        a, b = (244, 236) if flip < 0 else (236, 244)
        body = (f'<path d="M {x - 21} {a + 4} L {x - 21} 228 L {x + 21} 228 L {x + 21} {b + 4} Z" fill="{s}"/>'
                f'<path d="M {x - 19} {a + 4} L {x + 19} {b + 4}" stroke="{ink}" stroke-width="{w}" '
                f'stroke-linecap="round"/>')
    elif kind == "sad":
        a, b = (240, 248) if flip < 0 else (248, 240)
        body = (f'<path d="M {x - 21} {a} L {x - 21} 228 L {x + 21} 228 L {x + 21} {b} Z" fill="{s}"/>'
                f'<path d="M {x - 19} {a} Q {x} {min(a, b) - 6} {x + 19} {b}" stroke="{ink}" stroke-width="{w}" '
                f'fill="none" stroke-linecap="round"/>')
    elif kind == "closed":
        body = (f'<ellipse cx="{x}" cy="252" rx="21" ry="21" fill="{s}"/>'
                f'<path d="M {x - 16} 252 Q {x} 262 {x + 16} 252" stroke="{ink}" stroke-width="{w}" fill="none" '
                f'stroke-linecap="round"/>')
    elif kind == "happy":
        body = (f'<ellipse cx="{x}" cy="252" rx="21" ry="21" fill="{s}"/>'
                f'<path d="M {x - 16} 256 Q {x} 238 {x + 16} 256" stroke="{ink}" stroke-width="{w}" fill="none" '
                f'stroke-linecap="round"/>')
    elif kind == "cry":
        body = (f'<ellipse cx="{x}" cy="252" rx="21" ry="21" fill="{s}"/>'
                f'<path d="M {x - 16} 250 L {x + 2 * flip} 256 L {x - 14 * 1} 262" stroke="{ink}" stroke-width="{w}" '
                f'fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    else:
        raise ValueError(kind)
    return eye_box(x), head_group(body)


def lash_img(x):
    ink = "#3A2630"
    flip = -1 if x < 256 else 1
    body = (f'<path d="M {x + 12 * flip} 234 L {x + 18 * flip} 227" stroke="{ink}" stroke-width="3" '
            f'stroke-linecap="round"/><path d="M {x + 4 * flip} 231 L {x + 7 * flip} 223" stroke="{ink}" '
            f'stroke-width="3" stroke-linecap="round"/>')
    return eye_box(x), head_group(body)


def heart_eye(x):
    return eye_box(x), head_group(f'<path d="{art.heart_path(x, 252, 15)}" fill="{PINK}"/>'
                                  f'<circle cx="{x - 5}" cy="246" r="3" fill="{WHITE}" opacity="0.8"/>')


def star_eye(x):
    return eye_box(x), head_group(art.star(x, 252, 18, GOLD) + f'<circle cx="{x}" cy="252" r="4" fill="{WHITE}"/>')


def brow_img(x, colour, male):
    flip = -1 if x < 256 else 1
    # Outer end lower than the inner one, as in the profile art.
    w = 8 if male else 6
    body = (f'<path d="M {x - 18 * flip} 212 Q {x} 202 {x + 18 * flip} 214" stroke="{colour}" stroke-width="{w}" '
            f'fill="none" stroke-linecap="round"/>')
    return head_box(x - 26, 194, x + 26, 224), head_group(body)


MOUTH_BOX = head_box(220, 292, 292, 344)


def mouth_img(kind, lip, lipstick=None):
    """One mouth shape; with `lipstick` only the lips of the shape, in that colour (an overlay)."""
    dark = "#A83350"
    tongue = "#F08AA0"
    lipc = lipstick or lip
    if kind == "smile":
        b = (f'<path d="M 236 308 Q 256 326 276 308 Q 256 318 236 308 Z" fill="{lipc}" stroke="{lipc}" '
             f'stroke-width="3" stroke-linejoin="round"/>')
    elif kind == "smiles":
        b = f'<path d="M 244 310 Q 256 320 268 310" stroke="{lipc}" stroke-width="5" fill="none" stroke-linecap="round"/>'
    elif kind == "neutral":
        b = f'<path d="M 242 313 Q 256 317 270 313" stroke="{lipc}" stroke-width="5" fill="none" stroke-linecap="round"/>'
    elif kind == "sad":
        b = f'<path d="M 240 320 Q 256 306 272 320" stroke="{lipc}" stroke-width="5" fill="none" stroke-linecap="round"/>'
    elif kind == "pout":
        b = (f'<ellipse cx="256" cy="314" rx="8" ry="6" fill="{lipc}"/>'
             f'<path d="M 250 314 L 262 314" stroke="{dark}" stroke-width="2"/>')
    elif kind == "grin":
        if lipstick:
            b = f'<path d="M 232 306 Q 256 338 280 306" stroke="{lipc}" stroke-width="4" fill="none"/>'
        else:
            b = (f'<path d="M 232 306 Q 256 338 280 306 Z" fill="{dark}"/>'
                 f'<path d="M 240 320 Q 256 332 272 320 Q 256 314 240 320 Z" fill="{tongue}"/>'
                 f'<path d="M 234 306 L 278 306 L 274 312 L 238 312 Z" fill="{WHITE}"/>')
    elif kind in ("o", "smallo", "talk", "talk2", "laugh", "shocked", "angry", "cry", "tongue"):
        shapes = {"o": (10, 12, 314), "smallo": (6, 7, 314), "talk": (11, 9, 314), "talk2": (8, 6, 313),
                  "laugh": (0, 0, 0), "shocked": (14, 17, 318), "angry": (12, 8, 318), "cry": (14, 10, 318),
                  "tongue": (0, 0, 0)}
        rx, ry, cy = shapes[kind]
        if kind == "laugh":
            inner = (f'<path d="M 230 304 Q 256 346 282 304 Z" fill="{dark}"/>'
                     f'<path d="M 240 322 Q 256 338 272 322 Q 256 314 240 322 Z" fill="{tongue}"/>'
                     f'<path d="M 232 304 L 280 304 L 276 310 L 236 310 Z" fill="{WHITE}"/>')
            outline = '<path d="M 230 304 Q 256 346 282 304 Z" fill="none" stroke="{c}" stroke-width="3"/>'
        elif kind == "tongue":
            inner = (f'<path d="M 236 308 Q 256 326 276 308 Q 256 318 236 308 Z" fill="{lip}"/>'
                     f'<path d="M 252 314 Q 252 330 260 330 Q 268 330 266 314 Z" fill="{tongue}"/>')
            outline = '<path d="M 236 308 Q 256 326 276 308" fill="none" stroke="{c}" stroke-width="3"/>'
        elif kind in ("angry", "cry"):
            inner = (f'<path d="M {256 - rx} {cy + ry / 2} Q 256 {cy - ry * 1.4} {256 + rx} {cy + ry / 2} Z" '
                     f'fill="{dark}"/>')
            outline = (f'<path d="M {256 - rx} {cy + ry / 2} Q 256 {cy - ry * 1.4} {256 + rx} {cy + ry / 2} Z" '
                       'fill="none" stroke="{c}" stroke-width="3"/>')
        else:
            inner = (f'<ellipse cx="256" cy="{cy}" rx="{rx}" ry="{ry}" fill="{dark}"/>'
                     f'<ellipse cx="256" cy="{cy + ry * 0.45}" rx="{rx * 0.6}" ry="{ry * 0.4}" fill="{tongue}"/>')
            outline = f'<ellipse cx="256" cy="{cy}" rx="{rx}" ry="{ry}" fill="none" stroke="{{c}}" stroke-width="3"/>'
        b = outline.replace("{c}", lipc) if lipstick else inner
    else:
        raise ValueError(kind)
    return MOUTH_BOX, head_group(b)


MOUTH_SHAPES = ("smile", "smiles", "neutral", "sad", "pout", "grin", "o", "smallo", "talk", "talk2", "laugh",
                "shocked", "angry", "cry", "tongue")


def blush_img(colour, opacity=0.5):
    b = (f'<ellipse cx="200" cy="290" rx="20" ry="11" fill="{colour}" opacity="{opacity}"/>'
         f'<ellipse cx="312" cy="290" rx="20" ry="11" fill="{colour}" opacity="{opacity}"/>')
    return head_box(174, 272, 338, 308), head_group(b)


def blushfx_img(kind):
    if kind.startswith("stripe"):
        n = {"stripe": 3, "stripe2": 4, "stripe3": 5}[kind]
        b = ""
        for cx in (200, 312):
            for i in range(n):
                x = cx - 14 + i * 28 / max(1, n - 1)
                b += (f'<path d="M {x + 4:.1f} 282 L {x - 4:.1f} 298" stroke="#E2486F" stroke-width="3.5" '
                      f'stroke-linecap="round" opacity="0.8"/>')
    else:
        o = 0.55 if kind == "drunk" else 0.75
        b = (f'<ellipse cx="200" cy="288" rx="30" ry="16" fill="#FF6F95" opacity="{o}"/>'
             f'<ellipse cx="312" cy="288" rx="30" ry="16" fill="#FF6F95" opacity="{o}"/>'
             f'<path d="M 150 282 L 362 282" stroke="#FF6F95" stroke-width="6" opacity="{o * 0.5:.2f}"/>')
    return head_box(146, 266, 366, 312), head_group(b)


def tears_img(kind):
    c = "#8FD8F7"
    if kind == "small":
        b = "".join(f'<path d="M {x} 266 Q {x - 7} 282 {x} 286 Q {x + 7} 282 {x} 266 Z" fill="{c}"/>'
                    for x in (206, 306))
    else:
        b = "".join(f'<path d="M {x - 6} 262 L {x - 8} 350 L {x + 8} 350 L {x + 6} 262 Z" fill="{c}" opacity="0.85"/>'
                    for x in (214, 298))
    return head_box(180, 258, 332, 356), head_group(b)


def sweat_img():
    b = (f'<path d="M 340 160 Q 324 194 340 200 Q 356 194 340 160 Z" fill="#8FD8F7" stroke="#4FA9D6" stroke-width="2"/>'
         f'<ellipse cx="344" cy="190" rx="3" ry="5" fill="{WHITE}" opacity="0.8"/>')
    return head_box(320, 154, 360, 206), head_group(b)


def nerve_img():
    b = "".join(f'<path d="M 340 {190 + dy} L 352 {190 + dy}" stroke="#E0324E" stroke-width="5" '
                f'stroke-linecap="round" transform="rotate({a} 340 190)"/>' for a, dy in
                ((0, -14), (90, -14), (180, -14), (270, -14)))
    return head_box(316, 166, 364, 214), head_group(b)


def makeup_img(colour):
    b = "".join(f'<path d="M {x - 22} 244 Q {x} 220 {x + 22} 244 Q {x} 234 {x - 22} 244 Z" fill="{colour}" '
                f'opacity="0.55"/>' for x in (216, 296))
    return head_box(190, 222, 322, 248), head_group(b)


def glasses_img(colour, kind):
    if kind == "round":
        b = (f'<g fill="none" stroke="{colour}" stroke-width="5"><circle cx="216" cy="252" r="28"/>'
             f'<circle cx="296" cy="252" r="28"/><path d="M 244 248 Q 256 240 268 248"/></g>'
             f'<g fill="{WHITE}" opacity="0.25"><circle cx="216" cy="252" r="26"/><circle cx="296" cy="252" r="26"/></g>')
    else:
        b = (f'<g fill="none" stroke="{colour}" stroke-width="6"><rect x="186" y="232" width="58" height="40" rx="10"/>'
             f'<rect x="268" y="232" width="58" height="40" rx="10"/><path d="M 244 248 Q 256 242 268 248"/></g>'
             f'<g fill="{WHITE}" opacity="0.25"><rect x="188" y="234" width="54" height="36" rx="9"/>'
             f'<rect x="270" y="234" width="54" height="36" rx="9"/></g>')
    return head_box(180, 218, 332, 286), head_group(b)


def earring_img(colour, kind, right=False):
    x = 342 if right else 170
    if kind == "hoop":
        b = f'<circle cx="{x}" cy="284" r="9" fill="none" stroke="{colour}" stroke-width="3.5"/>'
    elif kind == "drop":
        b = (f'<circle cx="{x}" cy="274" r="4" fill="{colour}"/><path d="M {x} 278 L {x} 288" stroke="{colour}" '
             f'stroke-width="2"/><path d="M {x} 286 Q {x - 6} 296 {x} 300 Q {x + 6} 296 {x} 286 Z" fill="{colour}"/>')
    else:
        b = f'<circle cx="{x}" cy="276" r="7" fill="{colour}"/><circle cx="{x - 2}" cy="274" r="2.5" fill="{WHITE}" opacity="0.7"/>'
    return head_box(x - 14, 264, x + 14, 304), head_group(b)


def hat_img(colour, kind):
    c = colour
    d = shade(c, 0.82)
    if kind == "beret":
        b = (f'<path d="M 158 156 C 150 100 220 66 286 72 C 352 78 380 126 356 160 C 320 138 200 132 158 156 Z" fill="{c}"/>'
             f'<path d="M 170 150 C 220 130 310 130 352 152" stroke="{d}" stroke-width="8" fill="none" stroke-linecap="round"/>'
             f'<path d="M 270 72 L 276 56" stroke="{d}" stroke-width="8" stroke-linecap="round"/>')
    elif kind == "sunhat":
        b = (f'<ellipse cx="256" cy="150" rx="170" ry="34" fill="{c}"/>'
             f'<path d="M 176 150 C 176 74 336 74 336 150 Z" fill="{c}"/>'
             f'<path d="M 178 134 C 220 146 292 146 334 134 L 336 150 C 292 162 220 162 176 150 Z" fill="{PINK}"/>'
             f'<path d="M 120 160 Q 256 196 392 160" stroke="{d}" stroke-width="4" fill="none" opacity="0.6"/>')
    elif kind == "cap":
        b = (f'<path d="M 164 168 C 160 96 208 70 256 70 C 304 70 352 96 348 168 Z" fill="{c}"/>'
             f'<path d="M 196 164 C 240 150 330 150 392 176 C 380 190 300 184 200 178 Z" fill="{d}"/>'
             f'<circle cx="256" cy="72" r="8" fill="{d}"/>')
    elif kind == "beanie":
        b = (f'<path d="M 158 176 C 150 96 206 62 256 62 C 306 62 362 96 354 176 Z" fill="{c}"/>'
             f'<rect x="152" y="150" width="208" height="34" rx="14" fill="{d}"/>'
             f'<circle cx="256" cy="56" r="18" fill="{shade(c, 1.3)}"/>')
    else:
        raise ValueError(kind)
    return head_box(80, 34, 432, 206), head_group(b)


def hair_imgs(person, style):
    """(back, front) of a hair style, from the profile art's shapes where it has them."""
    g = art.Girl(person.name, person.skin_key, person.hair, style, person.top, ("#000", "#000"), "none",
                 accent=person.accent, hijab=person.hijab_colours.get(style))
    if style.startswith("hijab"):
        g.style = "hijab"
    if person.male:
        back, front = male_hair(person.hair, style)
    elif g.style == "hijab":
        # The profile art's hijab falls over a portrait's wide shoulders; a figure's are narrower.
        c = g.hijab
        back = (f'<path d="M 142 250 C 136 138 196 92 256 92 C 316 92 376 138 370 250 C 372 318 356 364 334 392 '
                f'L 346 432 Q 256 452 166 432 L 178 392 C 156 364 140 318 142 250 Z" fill="{c}"/>')
        front = art.hair_front(g)
    else:
        back, front = art.hair_back(g), art.hair_front(g)
    box = head_box(60, 30, 452, 520)
    return (box, head_group(back)), (box, head_group(front))


def male_hair(h, style):
    hl = shade(h, 1.35)
    if style == "short":
        back = f'<path d="M 160 232 C 150 132 206 98 256 98 C 306 98 362 132 352 232 Z" fill="{h}"/>'
        front = (f'<path d="M 166 218 C 160 142 206 106 256 106 C 306 106 352 142 346 218 C 336 180 312 160 282 150 '
                 f'C 262 166 220 174 190 170 C 178 184 170 200 166 218 Z" fill="{h}"/>'
                 f'<path d="M 218 124 Q 252 114 290 122" stroke="{hl}" stroke-width="7" fill="none" stroke-linecap="round" opacity="0.45"/>')
    elif style == "spiky":
        back = f'<path d="M 158 236 C 148 130 206 96 256 96 C 306 96 364 130 354 236 Z" fill="{h}"/>'
        front = (f'<path d="M 164 222 L 156 150 L 188 158 L 190 100 L 226 130 L 250 76 L 272 126 L 312 92 L 318 142 '
                 f'L 356 132 L 348 222 C 330 184 300 166 262 168 C 226 170 190 188 164 222 Z" fill="{h}"/>'
                 f'<path d="M 226 132 Q 252 120 282 128" stroke="{hl}" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.45"/>')
    elif style == "sidepart":
        back = f'<path d="M 156 240 C 146 128 204 92 258 92 C 312 92 366 128 356 240 Z" fill="{h}"/>'
        front = (f'<path d="M 164 232 C 156 140 206 100 258 100 C 312 100 358 140 348 226 C 340 188 326 166 300 150 '
                 f'C 250 150 206 178 184 214 C 176 222 168 228 164 232 Z" fill="{h}"/>'
                 f'<path d="M 214 120 C 250 104 300 110 324 130" stroke="{hl}" stroke-width="7" fill="none" stroke-linecap="round" opacity="0.45"/>'
                 f'<path d="M 298 104 C 290 124 290 140 300 150" stroke="{shade(h, 0.8)}" stroke-width="4" fill="none"/>')
    else:
        raise ValueError(style)
    return back, front


# Clothes (figure space). Each returns a dict slot -> (box, svg) for the left side; sleeves and
# pant legs are mirrored for the right side by the caller.

def top_parts(kind, colour, male):
    c, d = colour, shade(colour, 0.8)
    hem = 612
    sh = 210 if male else 220      # shoulder outer x
    parts = {}
    torso_box = (196, 340, 404, 780)
    if kind in ("tee", "hoodie", "sweater", "polo", "shirt", "blouse", "swimsuit", "dress", "sundress",
                "turtleneck", "tunic"):
        length = {"dress": 760, "sundress": 740, "tunic": 690, "swimsuit": 650}.get(kind, hem)
        flare = {"dress": 56, "sundress": 70, "tunic": 30, "swimsuit": 0}.get(kind, 0)
        neck = {"swimsuit": 420, "sundress": 400, "turtleneck": 346}.get(kind, 380)
        w0 = 240 if male else 242
        body = (f'<path d="M {sh + 14} 380 C {sh + 34} 370 270 {neck - 18} 278 {neck - 16} Q 300 {neck + 16} 322 {neck - 16} '
                f'C 330 {neck - 18} {600 - sh - 34} 370 {600 - sh - 14} 380 L {600 - sh - 4} 410 L {600 - w0 - 2} 520 '
                f'C {600 - w0 + 4} 560 {600 - w0 + 6 + flare} 600 {600 - w0 + 4 + flare} {length} '
                f'Q 300 {length + 14} {w0 - 4 - flare} {length} C {w0 - 6 - flare} 600 {w0 - 4} 560 {w0 + 2} 520 '
                f'L {sh + 4} 410 Z" fill="{c}"/>')
        if kind == "swimsuit":
            body = (f'<path d="M 252 {neck} Q 300 {neck + 26} 348 {neck} L 354 520 C 358 560 364 600 368 650 '
                    f'Q 300 666 232 650 C 236 600 242 560 246 520 Z" fill="{c}"/>'
                    f'<path d="M 256 {neck} L 262 376 M 344 {neck} L 338 376" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'
                    f'<path d="M 232 640 Q 300 660 368 640 L 376 676 Q 300 700 224 676 Z" fill="{shade(c, 1.2)}"/>'
                    + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="{WHITE}" opacity="0.7"/>'
                              for x, y in ((274, 470), (322, 500), (290, 560), (330, 600), (270, 620))))
        if kind == "turtleneck":
            body += f'<rect x="278" y="330" width="44" height="36" rx="12" fill="{d}"/>'
        if kind in ("shirt", "polo", "blouse"):
            body += (f'<path d="M 276 {neck - 18} L 300 {neck + 8} L 290 {neck + 22} L 266 {neck - 4} Z" fill="{shade(c, 1.3)}"/>'
                     f'<path d="M 324 {neck - 18} L 300 {neck + 8} L 310 {neck + 22} L 334 {neck - 4} Z" fill="{shade(c, 1.3)}"/>')
        if kind == "shirt":
            body += "".join(f'<circle cx="300" cy="{y}" r="4" fill="{d}"/>' for y in (420, 470, 520, 570))
        if kind == "hoodie":
            body += (f'<path d="M 262 370 Q 300 420 338 370 Q 330 400 300 410 Q 270 400 262 370 Z" fill="{d}"/>'
                     f'<path d="M 292 404 L 290 450 M 308 404 L 310 450" stroke="{WHITE}" stroke-width="3"/>'
                     f'<path d="M 262 540 L 338 540 L 346 590 L 254 590 Z" fill="{d}" opacity="0.6"/>')
        if kind == "sweater":
            body += "".join(f'<path d="M {x} 400 L {x} {hem - 10}" stroke="{d}" stroke-width="3" opacity="0.35"/>'
                            for x in range(262, 346, 16))
            body += f'<rect x="{w0 - 4}" y="{hem - 18}" width="{600 - 2 * w0 + 8}" height="18" rx="6" fill="{d}"/>'
        if kind in ("dress", "sundress"):
            body += f'<path d="M 246 520 Q 300 534 354 520" stroke="{d}" stroke-width="8" fill="none"/>'
            if kind == "sundress":
                body += "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="{WHITE}" opacity="0.75"/>'
                                for x, y in ((260, 580), (300, 620), (340, 580), (280, 680), (330, 690), (250, 700)))
        if kind == "tee":
            body += f'<path d="M 278 {neck - 16} Q 300 {neck + 16} 322 {neck - 16}" stroke="{d}" stroke-width="5" fill="none"/>'
        if kind == "blouse":
            body += f'<path d="M 250 520 Q 300 530 350 520" stroke="{d}" stroke-width="4" fill="none"/>'
        if kind not in ("swimsuit", "sundress"):
            cap_x, cap_w = arm_at(ARM_TOP, male, 4)
            pad = f'<ellipse cx="{cap_x + cap_w * 0.5:.1f}" cy="374" rx="{cap_w * 0.85:.1f}" ry="10" fill="{c}"/>'
            body = pad + mirror(pad) + body
        parts["Top"] = (torso_box, body)
    else:
        raise ValueError(kind)
    sleeve = {"tee": "short", "polo": "short", "blouse": "long", "shirt": "long", "hoodie": "long",
              "sweater": "long", "turtleneck": "long", "tunic": "long", "dress": "short",
              "sundress": None, "swimsuit": None}[kind]
    if sleeve:
        end = 452 if sleeve == "short" else 602
        # A darker edge, so a sleeve reads over the body when the arm crosses it.
        sl = f'<path d="{limb_path(male, 4, end)}" fill="{c}"/>' + limb_edges(male, 4, end, d)
        cx, w = arm_at(end, male, 5)
        if sleeve == "long":
            sl += f'<rect x="{cx - w:.1f}" y="{end - 14}" width="{2 * w:.1f}" height="16" rx="5" fill="{d}"/>'
        else:
            sl += f'<path d="M {cx - w + 1:.1f} {end - 5} L {cx + w - 1:.1f} {end - 5}" stroke="{d}" stroke-width="4"/>'
        parts["SleeveL"] = ((186, 356, 262, 620), sl)
    return parts


def pants_parts(kind, colour, male):
    c, d = colour, shade(colour, 0.78)
    parts = {}
    if kind in ("jeans", "chinos", "joggers", "shorts", "culottes"):
        top = (f'<path d="M 238 570 L 362 570 C 366 600 368 630 366 660 L 300 664 L 234 660 C 232 630 234 600 238 570 Z" '
               f'fill="{c}"/><path d="M 238 576 L 362 576" stroke="{d}" stroke-width="8"/>'
               f'<path d="M 300 580 L 300 640" stroke="{d}" stroke-width="3"/>')
        parts["PantsTop"] = ((224, 560, 376, 672), top)
        end = {"jeans": 930, "chinos": 930, "joggers": 920, "shorts": 700, "culottes": 830}[kind]
        widen = 8 if kind == "culottes" else 0
        lg = (f'<path d="M 238 620 L 302 620 L 296 780 L {290 + widen} {end} L {252 - widen} {end} L 246 780 Z" fill="{c}"/>'
              f'<path d="M 258 640 L 262 {end - 10}" stroke="{d}" stroke-width="3" opacity="0.5"/>')
        if kind == "joggers":
            lg += f'<rect x="250" y="{end - 16}" width="40" height="18" rx="6" fill="{d}"/>'
        if kind == "jeans":
            lg += f'<path d="M 252 {end - 8} L 290 {end - 8}" stroke="{shade(c, 1.25)}" stroke-width="3"/>'
        parts["PantsL"] = ((230, 612, 310, 942), lg)
    elif kind in ("skirt", "longskirt", "pleated"):
        length = {"skirt": 700, "pleated": 720, "longskirt": 900}[kind]
        flare = {"skirt": 28, "pleated": 36, "longskirt": 40}[kind]
        b = (f'<path d="M 240 566 L 360 566 C 366 600 {360 + flare} 650 {362 + flare} {length} '
             f'Q 300 {length + 14} {238 - flare} {length} C {240 - flare} 650 234 600 240 566 Z" fill="{c}"/>'
             f'<path d="M 240 574 L 360 574" stroke="{d}" stroke-width="8"/>')
        if kind == "pleated":
            b += "".join(f'<path d="M {x} 584 L {x + (x - 300) * 0.3:.0f} {length}" stroke="{d}" stroke-width="3"/>'
                         for x in range(256, 350, 14))
        parts["PantsTop"] = ((190, 556, 410, 920), b)
    else:
        raise ValueError(kind)
    return parts


def jacket_parts(kind, colour, male):
    c, d = colour, shade(colour, 0.8)
    sh = 206 if male else 214
    body = (f'<path d="M {sh + 8} 380 C {sh + 24} 366 262 356 276 356 L 292 470 L 284 {620 if kind != "cropped" else 520} '
            f'L {sh + 22} {616 if kind != "cropped" else 520} L {sh + 14} 520 L {sh - 2} 410 Z" fill="{c}"/>')
    body_r = body
    trim = f'<path d="M 276 356 L 292 470 L 284 620" stroke="{d}" stroke-width="5" fill="none"/>'
    if kind == "denim":
        trim += (f'<rect x="236" y="430" width="30" height="24" rx="3" fill="{d}" opacity="0.7"/>'
                 f'<path d="M 234 520 L 286 520" stroke="{shade(c, 1.3)}" stroke-width="3" stroke-dasharray="6 4"/>')
    elif kind == "cardigan":
        trim += "".join(f'<circle cx="282" cy="{y}" r="4" fill="{shade(c, 1.35)}"/>' for y in (470, 520, 570))
    elif kind == "bomber":
        trim += f'<rect x="{sh + 20}" y="596" width="{284 - sh - 20}" height="22" rx="6" fill="{d}"/>'
    elif kind == "blazer":
        trim += f'<path d="M 276 356 L 262 420 L 288 446" stroke="{d}" stroke-width="6" fill="none"/>'
    elif kind == "cropped":
        trim = f'<path d="M 276 356 L 292 470 L 284 520" stroke="{d}" stroke-width="5" fill="none"/>'
    # The shoulder runs on into the sleeve's round cap without a dip between them.
    cap_x, cap_w = arm_at(ARM_TOP, male, 7)
    pad = f'<ellipse cx="{cap_x + cap_w * 0.55:.1f}" cy="368" rx="{cap_w * 0.9:.1f}" ry="12" fill="{c}"/>'
    half = pad + body_r + trim
    parts = {"Jacket": ((190, 340, 410, 630), half + mirror(half))}
    sl = f'<path d="{limb_path(male, 7, 606)}" fill="{c}"/>' + limb_edges(male, 7, 606, d)
    cx, w = arm_at(598, male, 8)
    sl += (f'<rect x="{cx - w:.1f}" y="590" width="{2 * w:.1f}" height="18" rx="5" fill="{d}"/>'
           f'<path d="M {cx - 6:.1f} {ELBOW_Y - 6} Q {cx:.1f} {ELBOW_Y + 2} {cx + 8:.1f} {ELBOW_Y - 4}" stroke="{d}" '
           f'stroke-width="2" fill="none" opacity="0.5"/>')
    parts["JacketSleeveL"] = ((180, 352, 262, 620), sl)
    return parts


def sock_parts(kind, colour):
    top = {"ankle": 920, "crew": 880, "knee": 800}[kind]
    b = (f'<path d="M {252 + (920 - top) * 0.02:.0f} {top} L {290 - (920 - top) * 0.03:.0f} {top} L 286 952 '
         f'Q 290 976 268 978 Q 246 976 256 952 Z" fill="{colour}"/>'
         f'<rect x="{250 + (920 - top) * 0.02:.0f}" y="{top}" width="{40 - (920 - top) * 0.05:.0f}" height="10" rx="3" '
         f'fill="{shade(colour, 0.85)}"/>')
    return {"SockL": ((236, 790, 304, 984), b)}


def shoe_parts(kind, colour):
    c, d = colour, shade(colour, 0.78)
    if kind == "sneakers":
        b = (f'<path d="M 244 946 C 244 932 290 932 292 946 L 296 972 Q 298 990 268 990 Q 236 990 240 972 Z" fill="{c}"/>'
             f'<path d="M 238 978 Q 268 990 298 978 L 298 986 Q 268 998 238 986 Z" fill="{WHITE}"/>'
             f'<path d="M 254 948 L 282 948 M 254 956 L 282 956" stroke="{d}" stroke-width="3"/>')
    elif kind == "flats":
        b = (f'<path d="M 246 958 Q 268 950 290 958 L 294 976 Q 294 990 268 990 Q 242 990 242 976 Z" fill="{c}"/>'
             f'<circle cx="268" cy="962" r="5" fill="{d}"/>')
    elif kind == "boots":
        b = (f'<path d="M 250 860 L 290 860 L 292 950 L 298 974 Q 298 992 268 992 Q 238 992 240 974 L 246 950 Z" fill="{c}"/>'
             f'<path d="M 250 870 L 290 870" stroke="{d}" stroke-width="6"/>')
    elif kind == "loafers":
        b = (f'<path d="M 242 952 C 244 938 292 938 294 952 L 298 974 Q 298 990 268 990 Q 238 990 238 974 Z" fill="{c}"/>'
             f'<path d="M 254 952 L 282 952" stroke="{d}" stroke-width="5"/>'
             f'<path d="M 238 982 Q 268 994 298 982" stroke="{shade(c, 0.6)}" stroke-width="4" fill="none"/>')
    elif kind == "sandals":
        b = (f'<path d="M 242 984 Q 268 996 296 984 L 296 992 Q 268 1000 242 992 Z" fill="{d}"/>'
             f'<path d="M 250 956 Q 268 972 288 956" stroke="{c}" stroke-width="7" fill="none"/>')
    else:
        raise ValueError(kind)
    return {"ShoeL": ((232, 850, 304, 1000), b)}


def necklace_parts(colour, kind):
    if kind == "pendant":
        b = (f'<path d="M 272 366 Q 300 412 328 366" stroke="{colour}" stroke-width="3" fill="none"/>'
             f'<path d="{art.heart_path(300, 402, 8)}" fill="{colour}"/>')
    elif kind == "pearls":
        b = "".join(f'<circle cx="{300 + 30 * math.cos(a):.1f}" cy="{372 + 24 * math.sin(a):.1f}" r="4" fill="{WHITE}" '
                    f'stroke="#E3D8E8" stroke-width="1"/>' for a in [i * math.pi / 12 for i in range(1, 12)])
    else:
        b = (f'<path d="M 270 364 Q 300 420 330 364" stroke="{colour}" stroke-width="4" fill="none"/>'
             f'<rect x="294" y="404" width="12" height="16" rx="2" fill="{colour}"/>')
    return {"Necklace": ((260, 350, 340, 430), b)}


# ----------------------------------------------------------------------------------------------
# The cast. Colours follow the profile art (art.CAST).

class Person:
    def __init__(self, name, skin, hair, top, accent, male=False, iris="#6B4A3A", lip="#D9546E",
                 brows=None, hairs=(), outfits=(), jackets=(), socks=(), shoes=(), necklaces=(),
                 hats=(), glasses=(), earrings=(), makeups=(), lipsticks=(), blushes=(), hijab_colours=None,
                 ulva=False, flirt=None):
        self.name, self.skin_key, self.skin = name, skin, SKIN[skin]
        self.hair, self.top, self.accent, self.male, self.iris, self.lip = hair, top, accent, male, iris, lip
        self.brows = brows or shade(hair, 0.8)
        self.hairs, self.outfits, self.jackets = hairs, outfits, jackets
        self.socks, self.shoes, self.necklaces, self.hats = socks, shoes, necklaces, hats
        self.glasses, self.earrings, self.makeups, self.lipsticks = glasses, earrings, makeups, lipsticks
        self.blushes = blushes
        self.hijab_colours = hijab_colours or {}
        self.ulva = ulva
        self.flirt = flirt


# Outfits: (item name, top kind, top colour, pants kind or None, pants colour, title)
GIRLS = [
    Person("Ulva", "light", "#B5552E", "#5C7FD6", "#FF8FB0", iris="#3E8E6A", ulva=True,
           hairs=(("Bob", "bob"), ("Long", "long"), ("Wavy", "wavy")),
           outfits=(("School", "blouse", "#FFFFFF", "pleated", "#3F4E8C"),
                    ("Casual", "tee", "#5C7FD6", "jeans", "#44628F"),
                    ("Dress", "sundress", "#FFB347", None, None)),
           jackets=(("Cardigan", "cardigan", "#F2C14E"), ("Denim", "denim", "#6E8FC2")),
           socks=(("Knee", "knee", "#3F4E8C"), ("Ankle", "ankle", "#FFFFFF")),
           shoes=(("Loafers", "loafers", "#5A3A2A"), ("Sneakers", "sneakers", "#FF5C8A")),
           necklaces=(("Pendant", "pendant", GOLD),), hats=(("Beret", "beret", "#D63F74"),),
           glasses=(("Round", "round", "#8A5A3C"),), earrings=(("Studs", "stud", GOLD),),
           makeups=(("Soft", "#C9A0E8"),), lipsticks=(("Rose", "#E0476B"),), blushes=(("Peach", "#FF9E9E"),)),
    Person("Sekar", "light", "#2B1B17", "#D9734E", art.LEAF, iris="#6B4A3A",
           hairs=(("Long", "long"), ("Bob", "bob"), ("Ponytail", "ponytail")),
           outfits=(("Barista", "tee", "#D9734E", "jeans", "#44628F"),
                    ("Blouse", "blouse", "#FFF7F0", "skirt", "#6B3F2A"),
                    ("Sweater", "sweater", "#E8C39E", "culottes", "#3B2A4A")),
           jackets=(("Cardigan", "cardigan", "#9ACFA8"), ("Denim", "denim", "#6E8FC2")),
           socks=(("Ankle", "ankle", "#FFFFFF"), ("Crew", "crew", "#E8C39E")),
           shoes=(("Sneakers", "sneakers", "#FFF7F0"), ("Boots", "boots", "#6B3F2A")),
           necklaces=(("Pendant", "pendant", GOLD), ("Pearls", "pearls", WHITE)),
           hats=(("Beret", "beret", "#6B3F2A"), ("Sunhat", "sunhat", "#F5E3C0")),
           glasses=(("Round", "round", "#8A5A3C"),), earrings=(("Studs", "stud", GOLD), ("Hoops", "hoop", GOLD)),
           makeups=(("Soft", "#E8A0A0"),), lipsticks=(("Rose", "#D9546E"), ("Coffee", "#A0523D")),
           blushes=(("Peach", "#FF9E9E"),),
           flirt=(("Swimsuit", "swimsuit", "#2BB3A8"),)),
    Person("Laras", "tan", "#6B3E22", TEAL, CORAL, iris="#7A5A2E",
           hairs=(("Bob", "bob"), ("Wavy", "wavy"), ("Buns", "buns")),
           outfits=(("Marine", "polo", "#2BB3A8", "shorts", "#F5E3C0"),
                    ("Summer", "sundress", "#FF7D6B", None, None),
                    ("Diver", "turtleneck", "#1F7FA8", "joggers", "#2D2457")),
           jackets=(("Windbreaker", "bomber", "#FFC23D"), ("Denim", "denim", "#6E8FC2")),
           socks=(("Ankle", "ankle", "#FFFFFF"), ("Crew", "crew", "#7FD3F0")),
           shoes=(("Sandals", "sandals", "#B97A4E"), ("Sneakers", "sneakers", "#2BB3A8")),
           necklaces=(("Shell", "pendant", "#FFE3EC"),), hats=(("Sunhat", "sunhat", "#FFF1A8"), ("Cap", "cap", "#1F7FA8")),
           glasses=(("Square", "square", "#3B2A4A"),), earrings=(("Pearl", "stud", WHITE), ("Drops", "drop", "#7FD3F0")),
           makeups=(("Sea", "#7FD3F0"),), lipsticks=(("Coral", "#FF6F61"),), blushes=(("Sun", "#FF8F6B"),),
           flirt=(("Swimsuit", "swimsuit", "#FF7D6B"),)),
    Person("Dinda", "warm", "#2B1B17", "#F2E6D8", PINK, iris="#5A3A2A", lip="#C9506B",
           hairs=(("Hijab", "hijab"), ("HijabLilac", "hijab-lilac"), ("HijabNight", "hijab-night")),
           hijab_colours={"hijab": "#E39AAE", "hijab-lilac": "#C9B8F5", "hijab-night": "#3B2F6E"},
           outfits=(("Baker", "tunic", "#F2E6D8", "longskirt", "#6C4A9E"),
                    ("Stargazer", "sweater", "#2D2457", "longskirt", "#C9B8F5"),
                    ("Picnic", "dress", "#FFC4A8", None, None)),
           jackets=(("Cardigan", "cardigan", "#C9B8F5"), ("Apron", "cropped", "#FFFFFF")),
           socks=(("Crew", "crew", "#FFFFFF"), ("Knee", "knee", "#6C4A9E")),
           shoes=(("Flats", "flats", "#D63F74"), ("Boots", "boots", "#6B3F2A")),
           necklaces=(("Star", "pendant", GOLD),), hats=(("Beret", "beret", "#6C4A9E"),),
           glasses=(("Round", "round", "#8A5A3C"), ("Square", "square", "#D63F74")),
           earrings=(("Studs", "stud", GOLD),),
           makeups=(("Night", "#9F7FE0"),), lipsticks=(("Berry", "#C9506B"),), blushes=(("Pink", "#FF8FB0"),)),
]
HERO = Person("You", "warm", "#2A1E1A", "#1F7FA8", TEAL, male=True, iris="#4A3428", lip="#C77A6E",
              hairs=(("Short", "short"), ("Spiky", "spiky"), ("Sidepart", "sidepart")),
              outfits=(("Tee", "tee", "#2BB3A8", "jeans", "#3F4E8C"),
                       ("Shirt", "shirt", "#FFF7F0", "chinos", "#B97A4E"),
                       ("Hoodie", "hoodie", "#6C4A9E", "joggers", "#3B2A4A")),
              jackets=(("Denim", "denim", "#6E8FC2"), ("Bomber", "bomber", "#3E9B6B"), ("Blazer", "blazer", "#3B2A4A")),
              socks=(("Crew", "crew", "#FFFFFF"), ("Ankle", "ankle", "#3B2A4A")),
              shoes=(("Sneakers", "sneakers", "#A8323E"), ("Loafers", "loafers", "#6B3F2A")),
              necklaces=(("Chain", "chain", "#C0C0C8"),), hats=(("Cap", "cap", "#FF5C8A"), ("Beanie", "beanie", "#FFC23D")),
              glasses=(("Square", "square", "#3B2A4A"),), earrings=(("Stud", "stud", "#C0C0C8"),),
              makeups=(), lipsticks=(), blushes=(("Warm", "#E9A08A"),))


# The costume shop's third item of every kind, drawn with the parts above: each room character
# offers a free, a diamond and a key item of each kind (the kinds with "None" first need two).
SHOP_STOCK = {
    "Sekar": {"shoes": (("Flats", "flats", "#D63F74"),), "glasses": (("Square", "square", "#3B2A4A"),)},
    "Laras": {"shoes": (("Boots", "boots", "#1F7FA8"),), "necklaces": (("Pearls", "pearls", WHITE),),
              "glasses": (("Round", "round", "#B97A4E"),)},
    "Dinda": {"shoes": (("Sneakers", "sneakers", "#FFFFFF"),), "necklaces": (("Pearls", "pearls", WHITE),),
              "hats": (("Sunhat", "sunhat", "#FFF1A8"),), "earrings": (("Hoops", "hoop", GOLD),)},
    "You": {"shoes": (("Boots", "boots", "#3B2A4A"),), "necklaces": (("GoldChain", "chain", GOLD),),
            "glasses": (("Round", "round", "#3B2A4A"),), "earrings": (("Hoop", "hoop", "#C0C0C8"),)},
}


def stock_the_shop(people):
    for p in people:
        for field, extra in SHOP_STOCK.get(p.name, {}).items():
            have = {e[0] for e in getattr(p, field)}
            setattr(p, field, tuple(getattr(p, field)) + tuple(e for e in extra if e[0] not in have))


# ----------------------------------------------------------------------------------------------
# Rendering

class Images:
    """Collects the part drawings of one rig; `add` returns the image path relative to the rig."""

    def __init__(self, rig):
        self.rig = rig
        self.svgs = {}
        self.boxes = {}

    def add(self, path, box, body):
        if path in self.svgs:
            return path
        self.svgs[path] = body
        self.boxes[path] = box
        return path

    def render(self, out_dir, jobs=3):
        if os.path.isdir(out_dir):
            shutil.rmtree(out_dir)
        os.makedirs(out_dir)
        with tempfile.TemporaryDirectory() as tmp:
            procs = []
            for path, body in sorted(self.svgs.items()):
                x0, y0, x1, y1 = self.boxes[path]
                w, h = x1 - x0, y1 - y0
                src = os.path.join(tmp, path.replace("/", "__") + ".svg")
                with open(src, "w", encoding="utf-8") as f:
                    f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                            f'viewBox="{x0} {y0} {w} {h}">{body}</svg>\n')
                dst = os.path.join(out_dir, path)
                os.makedirs(os.path.dirname(dst), exist_ok=True)
                subprocess.run(["rsvg-convert", "-o", dst, src], check=True)
                procs.append(dst)
            if shutil.which("optipng"):
                for i in range(0, len(procs), 40):
                    subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all"] + procs[i:i + 40], check=True)


def region(images, path, box, body, slot, view, extra=None):
    """A region attachment for `slot` from a drawing placed at `box` in figure space."""
    images.add(path, box, body)
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    bone = SLOT_BONE[slot]
    bx, by = BONE_AT[bone]
    x, y = cx - bx, by - cy          # bone space, y up
    sx = 1.0
    if view.startswith("Side"):
        dx, sx = SIDE_TURN.get(bone, (0, 1))
        hdx, hsx = HAIR_TURN.get(slot, (0, 1))
        dx, sx = dx + hdx, sx * hsx
        x = x * sx + dx
    att = {"type": "region", "image": path, "x": round(x, 2), "y": round(y, 2), "width": x1 - x0,
           "height": y1 - y0}
    if sx != 1:
        att["scaleX"] = round(sx, 3)
    if extra:
        att.update(extra)
    return att


# Eye meshes are one quad (two triangles): enough for the deforms, and no axis-aligned inner edge
# for the rasteriser to leave a hairline along.
def mesh(images, path, box, body, slot, view, cols=2, rows=2):
    images.add(path, box, body)
    x0, y0, x1, y1 = box
    bone = SLOT_BONE[slot]
    bx, by = BONE_AT[bone]
    dx, sx = (0, 1.0)
    if view.startswith("Side"):
        dx, sx = SIDE_TURN.get(bone, (0, 1))
    uvs, verts = [], []
    for r in range(rows):
        for c in range(cols):
            u, v = c / (cols - 1), r / (rows - 1)
            fx, fy = x0 + u * (x1 - x0), y0 + v * (y1 - y0)
            uvs += [round(u, 4), round(v, 4)]
            verts += [round((fx - bx) * sx + dx, 2), round(by - fy, 2)]
    tris = []
    for r in range(rows - 1):
        for c in range(cols - 1):
            i = r * cols + c
            tris += [i, i + 1, i + cols + 1, i, i + cols + 1, i + cols]
    return {"type": "mesh", "image": path, "width": x1 - x0, "height": y1 - y0, "uvs": uvs,
            "vertices": verts, "triangles": tris}


ARM_SLOTS = {"ArmL", "ArmR", "SleeveL", "SleeveR", "JacketSleeveL", "JacketSleeveR"}


def limb_mesh(images, path, box, body, slot, view, rows=12):
    """An arm or sleeve as a mesh of `rows` bands down the upper arm and the forearm: bands above
    the elbow follow the upper arm, bands below the forearm, and those about the elbow are held
    by both, so the part bends there instead of breaking. Each band is its own quad reaching a
    little into the next: neighbouring triangles then overlap, so the rasteriser leaves no
    hairline between them for the layer below to show through."""
    images.add(path, box, body)
    x0, y0, x1, y1 = box
    bone = SLOT_BONE[slot]
    bx, by = BONE_AT[bone]
    dx, sx = (0, 1.0)
    if view.startswith("Side"):
        dx, sx = SIDE_TURN.get(bone, (0, 1))
    side = slot[-1]
    overlap = 3.0 / (y1 - y0)  # three units: wider than a pixel at the room's smallest scale
    uvs, verts, weights, tris = [], [], [], []
    for r in range(rows - 1):
        v_top = max(r / (rows - 1) - overlap, 0)
        v_bottom = min((r + 1) / (rows - 1) + overlap, 1)
        base = len(verts) // 2
        for v in (v_top, v_bottom):
            fy = y0 + v * (y1 - y0)
            t = min(max((fy - (ELBOW_Y - 22)) / 44, 0), 1)
            for u in (0, 1):
                fx = x0 + u * (x1 - x0)
                uvs += [u, round(v, 4)]
                verts += [round((fx - bx) * sx + dx, 2), round(by - fy, 2)]
                weights += [round(1 - t, 4), round(t, 4)]
        tris += [base, base + 1, base + 3, base, base + 3, base + 2]
    return {"type": "mesh", "image": path, "width": x1 - x0, "height": y1 - y0, "uvs": uvs,
            "vertices": verts, "triangles": tris, "bones": [f"arm{side}", f"forearm{side}"], "weights": weights}


EYE_X = {"L": 216, "R": 296}
LID_KINDS = ("lid", "wide", "half", "threequarter", "angry", "sad", "closed", "happy", "cry")
BLUSHFX = ("stripe", "stripe2", "stripe3", "drunk", "drunk2")


def build_skins(p, images):
    """Every skin of one person, in all four views: name -> slot -> attachment name -> attachment."""
    n = p.name
    skins = {}
    male = p.male

    def put(skin, slot, name, att):
        skins.setdefault(skin, {}).setdefault(slot, {})[name] = att

    for view in VIEWS:
        cut = view.endswith("Cut")
        pre = f"{view}/{n}"
        body = f"{pre}/Body/Base"
        # Body: torso, arms, legs, face, the mouths and the effect overlays expressions switch on.
        box, svg_ = torso(p.skin, male)
        put(body, "Torso", "torso", region(images, f"{n}/torso.png", box, svg_, "Torso", view))
        for side, slot in (("L", "ArmL"), ("R", "ArmR")):
            box, svg_ = arm(p.skin, male, side == "R")
            put(body, slot, "arm", limb_mesh(images, f"{n}/arm{side}.png", box, svg_, slot, view))
        if not cut:
            for side, slot in (("L", "LegL"), ("R", "LegR")):
                box, svg_ = leg(p.skin, side == "R")
                put(body, slot, "leg", region(images, f"{n}/leg{side}.png", box, svg_, slot, view))
        box, svg_ = face_img(p.skin, male)
        put(body, "Face", "face", region(images, f"{n}/face.png", box, svg_, "Face", view))
        for shape in MOUTH_SHAPES:
            box, svg_ = mouth_img(shape, p.lip)
            put(body, "Mouth", shape, region(images, f"{n}/mouth_{shape}.png", box, svg_, "Mouth", view))
        for fx in BLUSHFX:
            box, svg_ = blushfx_img(fx)
            put(body, "BlushFx", fx, region(images, f"Shared/blush_{fx}.png", box, svg_, "BlushFx", view))
        for t in ("small", "waterfall"):
            box, svg_ = tears_img(t)
            put(body, "Tears", t, region(images, f"Shared/tears_{t}.png", box, svg_, "Tears", view))
        box, svg_ = sweat_img()
        put(body, "Sweat", "sweat", region(images, "Shared/sweat.png", box, svg_, "Sweat", view))
        box, svg_ = nerve_img()
        put(body, "Nerve", "nerve", region(images, "Shared/nerve.png", box, svg_, "Nerve", view))

        # Eyes: the eyeballs (meshes, so expressions can deform them), lids, the blink cover.
        eyes = f"{pre}/Eyes/Base"
        for side in "LR":
            x = EYE_X[side]
            if p.ulva:
                box, svg_ = ulva_white(x)
                put(eyes, f"HEADBACKUlva-EyeWhite-{side}", "white",
                    mesh(images, f"{n}/eyewhite{side}.png", box, svg_, f"HEADBACKUlva-EyeWhite-{side}", view))
                box, svg_ = ulva_iris(x, p.iris)
                put(eyes, f"Ulva-Eye-{side}", "eye",
                    mesh(images, f"{n}/eye{side}.png", box, svg_, f"Ulva-Eye-{side}", view))
                eye_slot = f"Ulva-Eye-{side}"
            else:
                box, svg_ = eye_img(x, p.iris)
                put(eyes, f"Eye-{side}", "eye", mesh(images, f"{n}/eye{side}.png", box, svg_, f"Eye-{side}", view))
                eye_slot = f"Eye-{side}"
            box, svg_ = heart_eye(x)
            put(eyes, eye_slot, "heart", region(images, f"Shared/eye_heart{side}.png", box, svg_, eye_slot, view))
            box, svg_ = star_eye(x)
            put(eyes, eye_slot, "star", region(images, f"Shared/eye_star{side}.png", box, svg_, eye_slot, view))
            for kind in LID_KINDS:
                box, svg_ = lid_img(x, kind, p.skin, male)
                put(eyes, f"Lid-{side}", kind,
                    region(images, f"{n}/lid_{kind}{side}.png", box, svg_, f"Lid-{side}", view))
            box, svg_ = lid_img(x, "closed", p.skin, male)
            put(eyes, f"Blink-{side}", "closed",
                region(images, f"{n}/lid_closed{side}.png", box, svg_, f"Blink-{side}", view))
            box, svg_ = lid_img(x, "half", p.skin, male)
            put(eyes, f"Blink-{side}", "half",
                region(images, f"{n}/lid_half{side}.png", box, svg_, f"Blink-{side}", view))
            box, svg_ = lid_img(x, "threequarter", p.skin, male)
            put(eyes, f"Blink-{side}", "threequarter",
                region(images, f"{n}/lid_threequarter{side}.png", box, svg_, f"Blink-{side}", view))
        if not male:
            for side in "LR":
                box, svg_ = lash_img(EYE_X[side])
                put(f"{pre}/Eyelids/Base", f"Lash-{side}", "lash",
                    region(images, f"Shared/lash{side}.png", box, svg_, f"Lash-{side}", view))
        else:
            # The hero's lids carry no lashes: his eyelids layer is an empty skin, so looks agree.
            skins.setdefault(f"{pre}/Eyelids/Base", {})
        for side in "LR":
            box, svg_ = brow_img(EYE_X[side], p.brows, male)
            put(f"{pre}/Brows/Base", f"Brow-{side}", "brow",
                region(images, f"{n}/brow{side}.png", box, svg_, f"Brow-{side}", view))

        for item, colour in p.blushes:
            box, svg_ = blush_img(colour)
            put(f"{pre}/Blush/{item}", "Blush", "blush",
                region(images, f"{n}/blush_{item}.png", box, svg_, "Blush", view))
        for item, colour in p.makeups:
            box, svg_ = makeup_img(colour)
            put(f"{pre}/MakeUp/{item}", "MakeUp", "makeup",
                region(images, f"{n}/makeup_{item}.png", box, svg_, "MakeUp", view))
        for item, colour in p.lipsticks:
            for shape in MOUTH_SHAPES:
                box, svg_ = mouth_img(shape, p.lip, colour)
                put(f"{pre}/Lipstick/{item}", "Lips", shape,
                    region(images, f"{n}/lips_{item}_{shape}.png", box, svg_, "Lips", view))

        for item, style in p.hairs:
            (bb, back), (fb, front) = hair_imgs(p, style)
            skin = f"{pre}/Hair/{item}"
            put(skin, "HairBack", "hair", region(images, f"{n}/hair_{item}_back.png", bb, back, "HairBack", view))
            put(skin, "HairFront", "hair", region(images, f"{n}/hair_{item}_front.png", fb, front, "HairFront", view))

        def clothes(skin, parts, stem):
            for slot, (box, svg_) in parts.items():
                name = SETUP[slot]
                if cut and slot in LEG_SLOTS:
                    continue
                part = limb_mesh if slot in ARM_SLOTS else region
                put(skin, slot, name, part(images, f"{n}/{stem}_{slot}.png", box, svg_, slot, view))
                if slot.endswith("L") and slot[:-1] + "R" in SETUP:
                    other = slot[:-1] + "R"
                    put(skin, other, name, part(images, f"{n}/{stem}_{other}.png", mirror_box(box),
                                                mirror(svg_), other, view))

        for item, top_kind, top_c, pants_kind, pants_c in p.outfits:
            clothes(f"{pre}/Outfit/{item}", top_parts(top_kind, top_c, male), f"outfit_{item}")
            if pants_kind:
                parts = pants_parts(pants_kind, pants_c, male)
                if cut:
                    parts.pop("PantsL", None)
                clothes(f"{pre}/Pants/{item}", parts, f"pants_{item}")
        for item, kind, colour in (p.flirt or ()):
            clothes(f"{pre}/Outfit/{item}", top_parts(kind, colour, male), f"outfit_{item}")
        for item, kind, colour in p.jackets:
            clothes(f"{pre}/Jacket/{item}", jacket_parts(kind, colour, male), f"jacket_{item}")
        if not cut:
            for item, kind, colour in p.socks:
                clothes(f"{pre}/Shocks/{item}", sock_parts(kind, colour), f"socks_{item}")
            for item, kind, colour in p.shoes:
                clothes(f"{pre}/Shoes/{item}", shoe_parts(kind, colour), f"shoes_{item}")
        else:
            # Half-body views show no feet, but the names exist so a look switched to a cut view
            # keeps resolving.
            for item, _, _ in p.socks:
                skins.setdefault(f"{pre}/Shocks/{item}", {})
            for item, _, _ in p.shoes:
                skins.setdefault(f"{pre}/Shoes/{item}", {})
        for item, kind, colour in p.necklaces:
            clothes(f"{pre}/Necklace/{item}", necklace_parts(colour, kind), f"necklace_{item}")
        for item, kind, colour in p.hats:
            box, svg_ = hat_img(colour, kind)
            put(f"{pre}/Hat/{item}", "Hat", "hat", region(images, f"{n}/hat_{item}.png", box, svg_, "Hat", view))
        for item, kind, colour in p.glasses:
            box, svg_ = glasses_img(colour, kind)
            put(f"{pre}/Glasses/{item}", "Glasses", "glasses",
                region(images, f"{n}/glasses_{item}.png", box, svg_, "Glasses", view))
        for item, kind, colour in p.earrings:
            for side, slot in (("L", "EarringL"), ("R", "EarringR")):
                box, svg_ = earring_img(colour, kind, side == "R")
                put(f"{pre}/Earrings/{item}", slot, "earring",
                    region(images, f"{n}/earring_{item}{side}.png", box, svg_, slot, view))
    return skins


# ----------------------------------------------------------------------------------------------
# Animations. Tracks keep to their own bones and slots (docs: the room's track table), so layers
# never fight: the idle breathes with the chest and head, poses move the arms and hips, the face
# tracks switch face slots, the blink only its cover.

SMOOTH = [0.42, 0, 0.58, 1]


def keys(*ks, curve=SMOOTH):
    out = []
    for i, k in enumerate(ks):
        k = dict(k)
        if i < len(ks) - 1 and curve is not None and "curve" not in k:
            k["curve"] = curve
        out.append(k)
    return out


def rot(*tv, curve=SMOOTH):
    return keys(*({"time": t, "value": v} for t, v in tv), curve=curve)


def trans(*txy, curve=SMOOTH):
    return keys(*({"time": t, "x": x, "y": y} for t, x, y in txy), curve=curve)


def scale(*txy, curve=SMOOTH):
    return keys(*({"time": t, "x": x, "y": y} for t, x, y in txy), curve=curve)


def attach(*tn):
    return [{"time": t, "name": n} for t, n in tn]


def anim(bones=None, slots=None, deform=None, events=None):
    a = {}
    if bones:
        a["bones"] = bones
    if slots:
        a["slots"] = slots
    if deform:
        a["deform"] = deform
    if events:
        a["events"] = events
    return a


def body_animations():
    A = {}
    A["Action/Idle"] = anim(bones={
        "chest": {"scale": scale((0, 1, 1), (1.6, 1.006, 1.022), (3.2, 1, 1)),
                  "translate": trans((0, 0, 0), (1.6, 0, 2.5), (3.2, 0, 0))},
        "head": {"rotate": rot((0, 0), (1.6, 1.2), (3.2, 0)),
                 "translate": trans((0, 0, 0), (1.6, 0, 2), (3.2, 0, 0))}})
    A["Action/Wave"] = anim(bones={
        "armR": {"rotate": rot((0, 0), (0.3, 120), (1.3, 120), (1.7, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.3, 30), (0.55, -5), (0.8, 30), (1.05, -5), (1.3, 30), (1.7, 0))},
        "head": {"rotate": rot((0, 0), (0.4, -4), (1.4, -4), (1.7, 0))}})
    A["Action/Jump"] = anim(bones={
        "hip": {"translate": trans((0, 0, 0), (0.15, 0, -10), (0.45, 0, 46), (0.75, 0, 0), (0.9, 0, -6), (1.05, 0, 0))},
        "chest": {"scale": scale((0, 1, 1), (0.15, 1.03, 0.97), (0.45, 0.98, 1.03), (0.75, 1.03, 0.97), (1.05, 1, 1))},
        "armL": {"rotate": rot((0, 0), (0.45, -40), (1.05, 0))},
        "armR": {"rotate": rot((0, 0), (0.45, 40), (1.05, 0))},
        "forearmL": {"rotate": rot((0, 0), (0.45, -28), (1.05, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.45, 28), (1.05, 0))}},
        events=[{"time": 0.75, "name": "land"}])
    A["Action/Nod"] = anim(bones={
        "head": {"rotate": rot((0, 0), (0.2, -3), (0.45, 0), (0.65, -3), (0.9, 0)),
                 "translate": trans((0, 0, 0), (0.2, 0, -7), (0.45, 0, 0), (0.65, 0, -7), (0.9, 0, 0))}})
    A["Action/Shy"] = anim(bones={
        "head": {"rotate": rot((0, 0), (0.4, 7), (1.6, 7), (2.0, 0))},
        "armL": {"rotate": rot((0, 0), (0.4, 7), (1.6, 7), (2.0, 0))},
        "armR": {"rotate": rot((0, 0), (0.4, -7), (1.6, -7), (2.0, 0))},
        "forearmL": {"rotate": rot((0, 0), (0.4, 24), (1.6, 24), (2.0, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.4, -24), (1.6, -24), (2.0, 0))}})
    A["Action/Laugh"] = anim(bones={
        "chest": {"translate": trans((0, 0, 0), (0.15, 0, 5), (0.3, 0, 0), (0.45, 0, 5), (0.6, 0, 0), (0.75, 0, 5), (0.9, 0, 0))},
        "head": {"rotate": rot((0, 0), (0.3, 4), (0.9, 0))}})
    A["Action/Like"] = anim(bones={
        "hip": {"translate": trans((0, 0, 0), (0.3, 0, 30), (0.6, 0, 0))},
        "armL": {"rotate": rot((0, 0), (0.3, -60), (0.6, -20), (1.0, 0))},
        "armR": {"rotate": rot((0, 0), (0.3, 60), (0.6, 20), (1.0, 0))},
        "forearmL": {"rotate": rot((0, 0), (0.3, -35), (0.6, -10), (1.0, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.3, 35), (0.6, 10), (1.0, 0))},
        "head": {"rotate": rot((0, 0), (0.3, 6), (1.0, 0))}})
    A["Action/Dislike"] = anim(bones={
        "neck": {"rotate": rot((0, 0), (0.15, 6), (0.35, -6), (0.55, 6), (0.75, -6), (0.95, 0))},
        "chest": {"rotate": rot((0, 0), (0.3, -2), (0.95, 0))}})
    A["Action/Cheer"] = anim(bones={
        "armL": {"rotate": rot((0, 0), (0.3, -150), (0.6, -130), (0.9, -150), (1.3, 0))},
        "armR": {"rotate": rot((0, 0), (0.3, 150), (0.6, 130), (0.9, 150), (1.3, 0))},
        "forearmL": {"rotate": rot((0, 0), (0.3, 10), (0.6, 30), (0.9, 10), (1.3, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.3, -10), (0.6, -30), (0.9, -10), (1.3, 0))},
        "hip": {"translate": trans((0, 0, 0), (0.3, 0, 20), (0.6, 0, 0), (0.9, 0, 20), (1.3, 0, 0))}})
    # Poses: looped on track 1 in the room; the second component is the view they are drawn for.
    for view in ("Front", "Side", "FrontCut", "SideCut"):
        A[f"Pose/{view}/Stand"] = anim(bones={"armL": {"rotate": rot((0, -3), (2, -3), curve=None)},
                                             "armR": {"rotate": rot((0, 3), (2, 3), curve=None)},
                                             "forearmL": {"rotate": rot((0, 4), (2, 4), curve=None)},
                                             "forearmR": {"rotate": rot((0, -4), (2, -4), curve=None)}})
    A["Pose/Front/Shy"] = anim(bones={"armL": {"rotate": rot((0, 7), (2, 7), curve=None)},
                                      "armR": {"rotate": rot((0, -7), (2, -7), curve=None)},
                                      "forearmL": {"rotate": rot((0, 22), (2, 22), curve=None)},
                                      "forearmR": {"rotate": rot((0, -22), (2, -22), curve=None)},
                                      "hip": {"rotate": rot((0, 1.5), (2, 1.5), curve=None)}})
    # A hand on the hip: the upper arm out, the forearm back in.
    A["Pose/Front/Model"] = anim(bones={"hip": {"rotate": rot((0, 0), (1.5, 3), (3, 0))},
                                        "armL": {"rotate": rot((0, -8), (3, -8), curve=None)},
                                        "forearmL": {"rotate": rot((0, 6), (3, 6), curve=None)},
                                        "armR": {"rotate": rot((0, 28), (1.5, 31), (3, 28))},
                                        "forearmR": {"rotate": rot((0, -72), (1.5, -75), (3, -72))}})
    A["Pose/Front/Peace"] = anim(bones={"armR": {"rotate": rot((0, 150), (1, 155), (2, 150))},
                                        "forearmR": {"rotate": rot((0, -25), (1, -20), (2, -25))},
                                        "armL": {"rotate": rot((0, -3), (2, -3), curve=None)}})
    # The flirt minigame's idle and reactions (tracks 0, 5).
    A["Flirt/Front/Idle"] = anim(bones={
        "hip": {"rotate": rot((0, -1.5), (1.5, 1.5), (3, -1.5))},
        "armL": {"rotate": rot((0, 8), (3, 8), curve=None)},
        "armR": {"rotate": rot((0, -8), (3, -8), curve=None)},
        "forearmL": {"rotate": rot((0, 20), (3, 20), curve=None)},
        "forearmR": {"rotate": rot((0, -20), (3, -20), curve=None)},
        "chest": {"scale": scale((0, 1, 1), (1.5, 1.006, 1.02), (3, 1, 1))}})
    A["Flirt/Front/Like"] = anim(bones={
        "hip": {"translate": trans((0, 0, 0), (0.25, 0, 28), (0.5, 0, 0), (0.7, 0, 12), (0.9, 0, 0))},
        "head": {"rotate": rot((0, 0), (0.3, 8), (1.2, 0))},
        "armR": {"rotate": rot((0, 0), (0.3, 80), (0.9, 80), (1.2, 0))},
        "forearmR": {"rotate": rot((0, 0), (0.3, 40), (0.9, 40), (1.2, 0))}})
    A["Flirt/Front/Dislike"] = anim(bones={
        "chest": {"rotate": rot((0, 0), (0.3, -4), (1.0, -4), (1.3, 0))},
        "neck": {"rotate": rot((0, 0), (0.2, 5), (0.4, -5), (0.6, 5), (0.8, 0))},
        "hip": {"translate": trans((0, 0, 0), (0.3, 6, 0), (1.3, 0, 0))}})
    # Reaction combos of the match-3 date: one body name then face names, tracks 5 + j.
    A["Combo/Front/Cheer"] = A["Action/Cheer"]
    A["Combo/Front/Jump"] = A["Action/Jump"]
    A["Combo/Front/Twirl"] = anim(bones={"hip": {"scale": scale((0, 1, 1), (0.3, 0.15, 1), (0.6, -1, 1), (0.9, 0.15, 1),
                                                                (1.2, 1, 1))}})
    # The dress-up figure: make-up and lipstick moments (tracks 12 and 11).
    A["Other/Makeup"] = anim(slots={s: {"attachment": attach((0, "closed"), (1.0, None))} for s in ("Blink-L", "Blink-R")},
                             bones={"head": {"rotate": rot((0, 0), (0.3, 5), (0.8, 5), (1.0, 0))}})
    A["Other/Lipstick"] = anim(slots={s: {"attachment": attach((0, "pout"), (1.0, "smile"))} for s in ("Mouth", "Lips")})
    A["Other/Sweatleft"] = anim(slots={"Sweat": {"attachment": attach((0, "sweat"), (1.6, None))}},
                                bones={"fx": {"translate": trans((0, 0, 0), (1.5, 0, -26), (1.6, 0, -26))}})
    A["Other/Nerveleft"] = anim(slots={"Nerve": {"attachment": attach((0, "nerve"), (1.6, None))}},
                                bones={"fx": {"scale": scale((0, 1, 1), (0.2, 1.2, 1.2), (0.4, 1, 1), (0.6, 1.2, 1.2),
                                                             (0.8, 1, 1), (1.6, 1, 1))}})
    for name, shape in BLUSH_ANIMS.items():
        A[name] = anim(slots={"BlushFx": {"attachment": attach((0, shape), (0.3, shape))}})
    for name, shape in TEAR_ANIMS.items():
        A[name] = anim(slots={"Tears": {"attachment": attach((0, shape), (0.3, shape))}})
    return A


BLUSH_ANIMS = {"Blush/Stripe": "stripe", "Blush/Stripe2": "stripe2", "Blush/Stripe3": "stripe3",
               "Blush/Drunk": "drunk", "Blush/Drunk2": "drunk2"}
TEAR_ANIMS = {"Cry/Smallclosed": "small", "Cry/Waterfall3closed": "waterfall", "Cry/Small": "small",
              "Cry/Waterfall": "waterfall", "Cry/Small3closed": "small", "Cry/Small4closed": "small",
              "Cry/Waterfall2closed": "waterfall", "Cry/Waterfall2": "waterfall"}

BROWS = {  # name: (rotation of the left brow, lift); the right brow mirrors the rotation
    "Neutral": (0, 0), "Neutralhalf": (0, -2), "Angry": (-14, -2), "Angryhalf": (-7, -1), "Angry2": (-18, -3),
    "Angry3": (-10, -1), "Angry3half": (-5, -1), "Angry4": (-22, -4), "Angry4half": (-11, -2), "Angry5": (-16, -2),
    "Angry5half": (-8, -1), "Angry6": (-24, -5), "Angry6half": (-12, -2), "Angryex": (-28, -6),
    "Confident": (0, 0), "Confidenthalf": (0, 0), "Notinterestedhalf": (0, -3), "Notinterested2": (-4, -4),
    "Notinterested2half": (-2, -2), "Notinterested3": (4, -5), "Painclosed": (18, -4), "Surprised": (0, 8),
    "Surprisedhalf": (0, 4), "Surprised2": (6, 10), "Surprised2half": (3, 5), "Sad": (14, 2), "Sadhalf": (7, 1),
    "Sad2": (20, 3), "Sad2half": (10, 1),
}


def brow_animations():
    A = {}
    for name, (r, dy) in BROWS.items():
        bones = {"browL": {"rotate": rot((0, r), (0.3, r), curve=None),
                           "translate": trans((0, 0, dy), (0.3, 0, dy), curve=None)},
                 "browR": {"rotate": rot((0, -r), (0.3, -r), curve=None),
                           "translate": trans((0, 0, dy), (0.3, 0, dy), curve=None)}}
        if name.startswith("Confident"):
            lift = 7 if name == "Confident" else 4
            bones["browR"] = {"rotate": rot((0, 6), (0.3, 6), curve=None),
                              "translate": trans((0, 0, lift), (0.3, 0, lift), curve=None)}
        A[f"Brow/{name}"] = anim(bones=bones)
    return A


MOUTHS = {
    "Almostcry": "sad", "Almostcryex": "cry", "AngryM": "angry", "AngryM2": "angry", "AngryL": "shocked",
    "Angryex": "angry", "Angrygrin": "grin", "Confident": "smiles", "Confident2": "smile", "Confident3": "grin",
    "CryL": "cry", "CryM": "cry", "Smile2": "smile", "Laugh2": "laugh", "Laugh3": "laugh", "Laugh4": "grin",
    "Laughex": "laugh", "Neutral": "neutral", "NeutralS": "smiles", "Neutral2": "neutral", "NeutralXS": "pout",
    "Notinterested": "neutral", "Notinterested2": "sad", "Notinterested3": "pout", "Notinterested4": "neutral",
    "Notinterested5": "sad", "Notinterested6": "pout", "Notinterested7": "neutral", "Sad": "sad", "Smile": "smile",
    "SmileS": "smiles", "Smilegrin": "grin", "Smilegrin2": "grin", "Smilegrinex": "laugh", "Shockedex": "shocked",
    "Shockedex2": "o", "ShyO": "smallo", "ShyO2": "o", "Surprised": "o", "Surprised2": "smallo",
    "Surprised4": "shocked", "Surprised3": "o", "Surprisedgrin": "grin", "Surprisedgrin2": "laugh",
    "Toungeout": "tongue", "Toungeout2": "tongue", "Tiredex": "o",
}
TALKS = {  # talking loops: mouth shapes in turn, 0.15 s each
    "Talk": ("talk", "neutral", "talk2", "smiles"), "Talk3": ("talk2", "smallo", "talk", "neutral"),
    "Talksmile": ("talk", "smile", "talk2", "smile"), "Talksmile2": ("talk2", "smile", "grin", "smile"),
}


def mouth_animations():
    A = {}
    for name, shape in MOUTHS.items():
        A[f"Mouth/Default/{name}"] = anim(slots={s: {"attachment": attach((0, shape), (0.3, shape))}
                                                 for s in ("Mouth", "Lips")})
    for name, shapes in TALKS.items():
        seq = [(round(i * 0.15, 2), sh) for i, sh in enumerate(shapes)] + [(0.6, shapes[0])]
        A[f"Mouth/Default/{name}"] = anim(slots={s: {"attachment": attach(*seq)} for s in ("Mouth", "Lips")})
    return A


# Eye expressions: (left eye, right eye, left lid, right lid, lashes shown, deform)
# deform: None, ("scale", k) or ("look", dx, dy) in rig pixels.
def _e(eye="eye", lid="lid", lash=True, deform=None, right_eye=None, right_lid=None):
    return (eye, right_eye or eye, lid, right_lid or lid, lash, deform)


EYES = {
    "Neutral": _e(), "Almostcry": _e(lid="sad", deform=("scale", 1.06)), "Cryex": _e(None, "cry", False),
    "Cryex2": _e(None, "closed", False), "Love": _e("heart", "wide"), "Sadex": _e(lid="sad", deform=("scale", 0.9)),
    "Shockedex": _e(lid="wide", deform=("scale", 0.62)), "Shockedex2": _e(lid="wide", deform=("scale", 0.55)),
    "Shockedex3": _e(lid="wide", deform=("scale", 0.7)), "Angryex": _e(lid="angry", deform=("scale", 0.85)),
    "Smileclosed": _e(None, "happy", False), "Smileclosed2": _e(None, "happy", False),
    "Smilewink": _e(right_eye=None, right_lid="happy"),
    "SurprisedS": _e(lid="wide", deform=("scale", 0.85)), "SurprisedM": _e(lid="wide", deform=("scale", 1.12)),
    "SurprisedL": _e(lid="wide", deform=("scale", 1.25)), "SurprisedXS": _e(lid="wide", deform=("scale", 0.7)),
    "Threequarter": _e(lid="threequarter"), "Half": _e(lid="half", lash=False), "Half2": _e(lid="half", lash=False),
    "Closed": _e(None, "closed", False), "Fire": _e("star", "wide"),
    "Thinkleft": _e(deform=("look", -4, 0)), "Thinkrighttop": _e(deform=("look", 4, 4)),
    "Thinkrighttop2": _e(deform=("look", 5, 5)), "Thinkrightdown": _e(deform=("look", 4, -3)),
    "Thinkrightdown2": _e(deform=("look", 5, -4)), "Thinklefttop": _e(deform=("look", -4, 4)),
    "Thinklefttop2": _e(deform=("look", -5, 5)), "Thinkleftdown": _e(deform=("look", -4, -3)),
    "Thinkleftdown2": _e(deform=("look", -5, -4)), "Thinkmiddletop": _e(deform=("look", 0, 5)),
    "Thinkmiddledown": _e(deform=("look", 0, -4)),
}
# Eye/You/Smilewink's right eye is shut: _e(right_eye=None) falls back to the left, so fix it up.
EYES["Smilewink"] = ("eye", None, "lid", "happy", True, None)
BLINKS = {"Blink": ("half", "closed", "half"), "Threequarterblink": ("threequarter", "closed", "threequarter"),
          "Half2blink": ("half", "closed", "half")}


def eye_meshes(skins):
    """(skin, slot, attachment) of every eye mesh, with its vertices."""
    out = []
    for skin, slots in sorted(skins.items()):
        for slot, atts in sorted(slots.items()):
            for name, att in sorted(atts.items()):
                # The arms' weighted meshes bend with their bones; only the eyes deform.
                if att["type"] == "mesh" and "weights" not in att:
                    out.append((skin, slot, name, att["vertices"]))
    return out


def deform_offsets(verts, deform, slot):
    if deform is None:
        return [0, 0]
    xs, ys = verts[0::2], verts[1::2]
    cx, cy = sum(xs) / len(xs), sum(ys) / len(ys)
    out = []
    for x, y in zip(xs, ys):
        if deform[0] == "scale":
            k = deform[1] - 1
            # The white of the eye widens less than the iris changes.
            if slot.startswith("HEADBACK"):
                k = max(k, 0) * 0.6
            out += [round((x - cx) * k, 2), round((y - cy) * k, 2)]
        else:
            if slot.startswith("HEADBACK"):
                out += [0, 0]
            else:
                out += [deform[1], deform[2]]
    return out


def eye_animations(skins):
    A = {}
    meshes = eye_meshes(skins)
    for name, (el, er, ll, lr, lash, deform) in EYES.items():
        slots = {}
        for side, eye, lid in (("L", el, ll), ("R", er, lr)):
            for s in (f"Eye-{side}", f"Ulva-Eye-{side}"):
                slots[s] = {"attachment": attach((0, eye), (0.3, eye))}
            slots[f"HEADBACKUlva-EyeWhite-{side}"] = {"attachment": attach((0, "white" if eye == "eye" else None),
                                                                           (0.3, "white" if eye == "eye" else None))}
            slots[f"Lid-{side}"] = {"attachment": attach((0, lid), (0.3, lid))}
            shown = "lash" if lash and lid in ("lid", "wide", "threequarter", "angry", "sad") else None
            slots[f"Lash-{side}"] = {"attachment": attach((0, shown), (0.3, shown))}
        dfm = {}
        for skin, slot, att, verts in meshes:
            off = deform_offsets(verts, deform, slot)
            dfm.setdefault(skin, {}).setdefault(slot, {})[att] = [
                {"time": 0, "offset": 0, "vertices": [0, 0] if deform else off, "curve": SMOOTH},
                {"time": 0.15, "offset": 0, "vertices": off}, {"time": 0.3, "offset": 0, "vertices": off}]
        A[f"Eye/You/{name}"] = anim(slots=slots, deform=dfm)
    for name, (a, b, c) in BLINKS.items():
        A[f"Eye/You/{name}"] = anim(slots={s: {"attachment": attach((0, a), (0.04, b), (0.12, c), (0.16, None))}
                                           for s in ("Blink-L", "Blink-R")})
    return A


# ----------------------------------------------------------------------------------------------
# Assembly and checks

LIMITS = {"bones": 256, "slots": 256, "skins": 2048, "skin_attachments": 1024, "animations": 1024,
          "timelines": 1024, "keys": 4096, "mesh_vertices": 2048, "triangle_indices": 6144, "events": 256,
          "name_bytes": 200, "file_bytes": 8 * 1024 * 1024}


def build_rig(name, people, images):
    bones = []
    for b, parent, (fx, fy) in BONES:
        entry = {"name": b}
        if parent:
            px, py = BONE_AT[parent]
            entry["parent"] = parent
            entry["x"], entry["y"] = round(fx - px, 2), round(py - fy, 2)
        else:
            entry["x"], entry["y"] = 0, 0
        if b in BONE_LEN:
            entry["length"] = BONE_LEN[b]
        bones.append(entry)
    skins = {"default": {}}
    for p in people:
        skins.update(build_skins(p, images))
    # Only the slots this rig's skins fill (the hero has no lashes, lipstick or Ulva's eyes).
    used = {slot for atts in skins.values() for slot in atts}
    slots = []
    for s, bone in SLOTS:
        if s not in used:
            continue
        entry = {"name": s, "bone": bone}
        if s in SETUP:
            entry["attachment"] = SETUP[s]
        slots.append(entry)
    animations = {}
    animations.update(body_animations())
    animations.update(brow_animations())
    animations.update(mouth_animations())
    animations.update(eye_animations(skins))
    for a in animations.values():
        if "slots" in a:
            a["slots"] = {s: tl for s, tl in a["slots"].items() if s in used}
            if not a["slots"]:
                del a["slots"]
    return {"format": "swoonix-rig", "version": 1, "name": name, "height": FIG_H - 80,
            "images": f"Room/Rigs/{name}", "bones": bones, "slots": slots, "skins": skins,
            "events": {"land": {"int": 0, "float": 0, "string": ""}}, "animations": animations}


def check_rig(rig, image_paths):
    """The format's rules and limits; returns a list of problems (empty: the rig is sound)."""
    errs = []
    bone_names = [b["name"] for b in rig["bones"]]
    seen = set()
    for b in rig["bones"]:
        if "parent" in b and b["parent"] not in seen:
            errs.append(f"bone {b['name']}: parent {b['parent']} does not come before it")
        seen.add(b["name"])
    slot_names = {s["name"] for s in rig["slots"]}
    for s in rig["slots"]:
        if s["bone"] not in seen:
            errs.append(f"slot {s['name']}: unknown bone {s['bone']}")
    if len(bone_names) > LIMITS["bones"] or len(slot_names) > LIMITS["slots"]:
        errs.append("too many bones or slots")
    if len(rig["skins"]) > LIMITS["skins"]:
        errs.append(f"{len(rig['skins'])} skins")

    def name_ok(n):
        return 1 <= len(n.encode()) <= LIMITS["name_bytes"] and not any(ord(c) < 32 for c in n)

    for skin, slots in rig["skins"].items():
        if not name_ok(skin):
            errs.append(f"bad skin name {skin!r}")
        count = 0
        for slot, atts in slots.items():
            if slot not in slot_names:
                errs.append(f"skin {skin}: unknown slot {slot}")
            for an, att in atts.items():
                count += 1
                if att["image"] not in image_paths:
                    errs.append(f"skin {skin}/{slot}/{an}: missing image {att['image']}")
                if att["type"] == "mesh":
                    nv = len(att["vertices"]) // 2
                    if len(att["uvs"]) != len(att["vertices"]) or nv > LIMITS["mesh_vertices"]:
                        errs.append(f"skin {skin}/{slot}/{an}: uvs and vertices disagree")
                    if any(i >= nv for i in att["triangles"]) or len(att["triangles"]) % 3:
                        errs.append(f"skin {skin}/{slot}/{an}: bad triangles")
        if count > LIMITS["skin_attachments"]:
            errs.append(f"skin {skin}: {count} attachments")
    if len(rig["animations"]) > LIMITS["animations"]:
        errs.append(f"{len(rig['animations'])} animations")
    skin_atts = {}
    for skin, slots in rig["skins"].items():
        for slot, atts in slots.items():
            skin_atts.setdefault(slot, set()).update(atts)
    for an, a in rig["animations"].items():
        if not name_ok(an):
            errs.append(f"bad animation name {an!r}")
        timelines = []
        for b, tls in a.get("bones", {}).items():
            if b not in seen:
                errs.append(f"animation {an}: unknown bone {b}")
            timelines += list(tls.values())
        for s, tls in a.get("slots", {}).items():
            if s not in slot_names:
                errs.append(f"animation {an}: unknown slot {s}")
            for k in tls.get("attachment", []):
                # A slot this rig never fills (the hero wears no lipstick) may be keyed freely.
                if k["name"] is not None and s in skin_atts and k["name"] not in skin_atts[s]:
                    errs.append(f"animation {an}: slot {s} has no attachment {k['name']} in any skin")
            timelines += list(tls.values())
        for skin, slots in a.get("deform", {}).items():
            for s, atts in slots.items():
                for at, ks in atts.items():
                    target = rig["skins"].get(skin, {}).get(s, {}).get(at)
                    if not target or target["type"] != "mesh":
                        errs.append(f"animation {an}: deform of {skin}/{s}/{at} names no mesh")
                    else:
                        for k in ks:
                            if k["offset"] + len(k["vertices"]) > len(target["vertices"]):
                                errs.append(f"animation {an}: deform of {skin}/{s}/{at} too long")
                    timelines.append(ks)
        for e in a.get("events", []):
            if e["name"] not in rig["events"]:
                errs.append(f"animation {an}: unknown event {e['name']}")
        if len(timelines) > LIMITS["timelines"]:
            errs.append(f"animation {an}: {len(timelines)} timelines")
        for tl in timelines:
            times = [k["time"] for k in tl]
            if len(tl) > LIMITS["keys"] or times != sorted(times) or any(t < 0 or t > 3600 for t in times):
                errs.append(f"animation {an}: keys out of order or range")
    return errs


# ----------------------------------------------------------------------------------------------
# Preview: one SVG per look, composed the way the game composes skins (later layers win).

def preview(rig, images, look, anim_pose=None):
    slots_att = {}
    for skin in look:
        for slot, atts in rig["skins"].get(skin, {}).items():
            for an, att in atts.items():
                slots_att.setdefault(slot, {})[an] = att
    parts = []
    for s in rig["slots"]:
        an = s.get("attachment")
        att = slots_att.get(s["name"], {}).get(an) if an else None
        if not att:
            continue
        box = images.boxes[att["image"]]
        body = images.svgs[att["image"]]
        x0, y0, x1, y1 = box
        bx, by = BONE_AT[s["bone"]]
        if att["type"] == "region":
            cx, cy = bx + att["x"], by - att["y"]
            sx = att.get("scaleX", 1)
            parts.append(f'<g transform="translate({cx} {cy}) scale({sx} 1) translate({-(x0 + x1) / 2} {-(y0 + y1) / 2})">'
                         f'<svg x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" viewBox="{x0} {y0} {x1 - x0} '
                         f'{y1 - y0}" overflow="hidden">{body}</svg></g>')
        else:
            vx, vy = att["vertices"][0], att["vertices"][1]
            vx2, vy2 = att["vertices"][-2], att["vertices"][-1]
            w, h = vx2 - vx, vy - vy2
            parts.append(f'<g transform="translate({bx + vx} {by - vy}) scale({w / (x1 - x0)} {h / (y1 - y0)}) '
                         f'translate({-x0} {-y0})"><svg x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" '
                         f'viewBox="{x0} {y0} {x1 - x0} {y1 - y0}">{body}</svg></g>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{FIG_W}" height="{FIG_H}" viewBox="0 0 {FIG_W} {FIG_H}">'
            f'<rect width="{FIG_W}" height="{FIG_H}" fill="#EDE6F5"/>{"".join(parts)}</svg>')


def default_look(p, view="Front", outfit=0, hair=0, extra=()):
    n = p.name
    pre = f"{view}/{n}"
    o = p.outfits[outfit]
    look = [f"{pre}/Body/Base", f"{pre}/Eyelids/Base", f"{pre}/Eyes/Base", f"{pre}/Brows/Base",
            f"{pre}/Hair/{p.hairs[hair][0]}", f"{pre}/Outfit/{o[0]}"]
    if o[3]:
        look.append(f"{pre}/Pants/{o[0]}")
    look += [f"{pre}/Shocks/{p.socks[0][0]}", f"{pre}/Shoes/{p.shoes[0][0]}"]
    return look + [f"{pre}/{e}" for e in extra]


# ----------------------------------------------------------------------------------------------
# Records: costume items, character templates, rig templates.

ROOM_CAST = {  # template name -> person, place in the room's order comes first in the name
    "0.You": (HERO, "You"), "0.YouBig": (HERO, "YouBig"),
    "1.Sekar": (GIRLS[1], "Sekar"), "2.Laras": (GIRLS[2], "Laras"), "3.Dinda": (GIRLS[3], "Dinda"),
}
RIG_TEMPLATES = {
    "Room/Prefabs/Heroine_Rig": ("Room/Rigs/girls.json", 1), "Room/Prefabs/Tovan_Rig": ("Room/Rigs/tovan.json", 1),
    "Room/Prefabs/RigDraft_Prefabs/Heroine_Rig": ("Room/Rigs/girls.json", 0.8),
    "Room/Prefabs/RigDraft_Prefabs/Tovan_Rig": ("Room/Rigs/tovan.json", 0.72),
    "Room/Prefabs/RigDraft_Prefabs/TovanBig_Rig": ("Room/Rigs/tovan.json", 1.0),
}
FLIRT_LINES = {
    "Sekar": (["Kamu bikin aku deg-degan.", "Hehe, terus begitu!", "Aku suka caramu."],
              ["You make my heart race.", "Hehe, keep going!", "I like your style."]),
    "Laras": (["Ombaknya pas!", "Kamu jago juga.", "Wah, aku tersipu."],
              ["The waves are just right!", "You're good at this.", "Oh, I'm blushing."]),
}


def item(kind, title, price, bought, icon=(0, 0), default_skin="", outfit=None, acc=None, hair=""):
    o = {"JacketSkin": "", "clothesSkin": "", "pantsSkin": "", "shocksSkin": "", "shoesSkin": ""}
    o.update(outfit or {})
    a = {"accessoriesSkin": "", "hatSkin": "", "earringsSkin": "", "glassesSkin": ""}
    a.update(acc or {})
    return {"iconPosition": {"x": icon[0], "y": icon[1]}, "costumeType": kind, "defaultSkin": default_skin,
            "outfit": o, "accessories": a, "hair": {"hairSkin": hair}, "price": price, "unlocked": 1,
            "bought": bought, "costumeTittle": title, "description": title}


def costume_items(p):
    """Folder -> [(file stem, record)], in the order the game lists them (byte-wise)."""
    n = p.name
    pre = f"Front/{n}"
    body = f"{pre}/Body/Base"
    out = {}

    def priced(i):
        return (0, 1) if i == 0 else (150 + 100 * (i - 1), 0)

    out["Outfit"] = [(o[0], item(0, o[0], *priced(i), icon=(0, -40), default_skin=body,
                                 outfit={"clothesSkin": f"{pre}/Outfit/{o[0]}",
                                         "pantsSkin": f"{pre}/Pants/{o[0]}" if o[3] else ""}))
                     for i, o in enumerate(p.outfits)]
    out["Hair"] = [(h[0], item(1, h[0], *priced(i), icon=(0, -180), default_skin=body, hair=f"{pre}/Hair/{h[0]}"))
                   for i, h in enumerate(p.hairs)]

    def optional(kind, entries, field, where, skin_kind, icon):
        rows = [("None", item(kind, "None", 0, 1, icon=icon, default_skin=body))]
        for i, e in enumerate(entries):
            rec = item(kind, e[0], 100 + 50 * i, 0, icon=icon, default_skin=body, **{where: {field: f"{pre}/{skin_kind}/{e[0]}"}})
            rows.append((e[0], rec))
        return rows

    out["Jacket"] = optional(3, p.jackets, "JacketSkin", "outfit", "Jacket", (0, -40))
    out["Shoes"] = [(s[0], item(4, s[0], *priced(i), icon=(0, 300), default_skin=body,
                                outfit={"shocksSkin": f"{pre}/Shocks/{p.socks[min(i, len(p.socks) - 1)][0]}",
                                        "shoesSkin": f"{pre}/Shoes/{s[0]}"}))
                    for i, s in enumerate(p.shoes)]
    out["Accessories"] = optional(2, p.necklaces, "accessoriesSkin", "acc", "Necklace", (0, -20))
    out["AccessoriesHat"] = optional(5, p.hats, "hatSkin", "acc", "Hat", (0, -220))
    out["AccessoriesEarrings"] = optional(6, p.earrings, "earringsSkin", "acc", "Earrings", (0, -200))
    out["AccessoriesGlasses"] = optional(7, p.glasses, "glassesSkin", "acc", "Glasses", (0, -200))
    return out


# The costume shop: per kind the first item is free and owned, the second costs diamonds (9 or
# less), the rest keys (10 or more); each character's last hairstyle is locked (opened later).
# Icons show the item's part of the figure (the icon is the figure at 0.42 with its feet at
# the icon's place, so the place is minus the part's height above the feet times 0.42).
SHOP_DIAMONDS = {"Outfit": 6, "Hair": 5, "Jacket": 5, "Shoes": 4, "Accessories": 3, "AccessoriesHat": 4,
                 "AccessoriesEarrings": 3, "AccessoriesGlasses": 3}
SHOP_KEYS = 12
SHOP_ICON_Y = {"Outfit": -118, "Hair": -262, "Jacket": -175, "Shoes": -14, "Accessories": -215,
               "AccessoriesHat": -285, "AccessoriesEarrings": -252, "AccessoriesGlasses": -256}
SHOP_LOCKED = "Hair"


def for_the_shop(rows_by_folder):
    out = {}
    for folder, rows in rows_by_folder.items():
        shop = []
        for i, (stem, rec) in enumerate(rows):
            rec = dict(rec)
            rec["price"] = 0 if i == 0 else SHOP_DIAMONDS[folder] if i == 1 else SHOP_KEYS + 3 * (i - 2)
            rec["bought"] = 1 if i == 0 else 0
            rec["unlocked"] = 0 if folder == SHOP_LOCKED and i == len(rows) - 1 and i > 0 else 1
            rec["iconPosition"] = {"x": 0, "y": SHOP_ICON_Y[folder]}
            rec["costumeTittle"] = f"costume_{folder}_{stem}"
            rec["description"] = f"costume_{folder}_{stem}_text"
            shop.append((stem, rec))
        out[folder] = shop
    return out


def look(p):
    pre = f"Front/{p.name}"
    o = p.outfits[0]
    return {"defaultBody": {"baseSkin": f"{pre}/Body/Base", "eyelidsSkin": f"{pre}/Eyelids/Base",
                            "eyesSkin": f"{pre}/Eyes/Base",
                            "blushSkin": f"{pre}/Blush/{p.blushes[0][0]}" if p.blushes else ""},
            "hair": {"hairSkin": f"{pre}/Hair/{p.hairs[0][0]}"},
            "outfit": {"JacketSkin": "", "clothesSkin": f"{pre}/Outfit/{o[0]}",
                       "pantsSkin": f"{pre}/Pants/{o[0]}" if o[3] else "",
                       "shocksSkin": f"{pre}/Shocks/{p.socks[0][0]}", "shoesSkin": f"{pre}/Shoes/{p.shoes[0][0]}"},
            "accessories": {"accessoriesSkin": "", "hatSkin": "", "earringsSkin": "", "glassesSkin": ""}}


def character_template(p, name_id):
    m = look(p)
    hero = p.male
    flirt = bool(p.flirt)
    t = {"nameID": name_id, "unlocked": 1 if hero or p.name == "Sekar" else 0, "baseModel": m,
         "whenLike": "Action/Like", "whenDislike": "Action/Dislike", "skinDefault": m["defaultBody"],
         "baseCharacterAnimation": "Pose/Front/Stand",
         "baseCharacterExpression": {"mouthExpression": "Mouth/Default/Smile", "eyesExpression": "Eye/You/Neutral"},
         "comboAnimations": {"animationData": [
             {"animCombo": ["Combo/Front/Cheer", "Mouth/Default/Laugh2", "Eye/You/Smileclosed"]},
             {"animCombo": ["Combo/Front/Jump", "Mouth/Default/Smilegrin", "Eye/You/Love"]},
             {"animCombo": ["Combo/Front/Twirl", "Mouth/Default/Laugh3", "Eye/You/Fire"]}],
             "comboSentence": ["Yay!", "Hebat!", "Wow!"]},
         "actionAnimation": {"animCombo": ["Pose/Front/Stand", "Pose/Front/Model", "Pose/Front/Peace"]},
         "mouthAnimation": {"animCombo": ["Mouth/Default/Smile", "Mouth/Default/Smilegrin", "Mouth/Default/Laugh2"]},
         "isFlirt": flirt, "startBlinkAnimation": True, "minimumDelay": 4.0, "maximumDelay": 15.0,
         "rigTemplate": ("Room/Prefabs/RigDraft_Prefabs/TovanBig_Rig" if name_id == "YouBig" else
                         "Room/Prefabs/RigDraft_Prefabs/Tovan_Rig" if hero else
                         "Room/Prefabs/RigDraft_Prefabs/Heroine_Rig"),
         "scale": 1}
    if flirt:
        ids, ens = FLIRT_LINES[p.name]
        t.update({"flirtDialogue": {"checkPointDialogue": ids, "checkPointDialogueEN": ens,
                                    "winDialogue": ids[1:], "winDialogueEN": ens[1:],
                                    "loseDialogue": ["Yah, meleset."], "loseDialogueEN": ["Oops, missed."]},
                  "flirtBaseModel": m, "bikiniTarget": f"Front/{p.name}/Outfit/{p.flirt[0][0]}",
                  "idleFlirt": "Flirt/Front/Idle", "mouthIdle": "Mouth/Default/Talksmile",
                  "eyeIdle": "Eye/You/Neutral", "whenLikeFlirt": "Flirt/Front/Like",
                  "whenDisLikeFlirt": "Flirt/Front/Dislike", "whenLikeMouthFlirt": "Mouth/Default/Laugh2",
                  "whenDisLikeMouthFlirt": "Mouth/Default/Sad", "whenLikeEyeFlirt": "Eye/You/Love",
                  "whenDisLikeEyeFlirt": "Eye/You/Sadex"})
    return t


def write_pretty(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=2)
        f.write("\n")


def write_records(rigs_by_name):
    chars = os.path.join(CONTENT, "Room", "Characters")
    for name_id in sorted({v[1] for v in ROOM_CAST.values()}):
        shutil.rmtree(os.path.join(chars, name_id, "Costume"), ignore_errors=True)
    prefabs = os.path.join(CONTENT, "Room", "Prefabs")
    shutil.rmtree(prefabs, ignore_errors=True)
    for tname, (p, name_id) in ROOM_CAST.items():
        rig = rigs_by_name["tovan" if p.male else "girls"]
        t = character_template(p, name_id)
        names = [v for part in ("baseModel", "flirtBaseModel") for group in t.get(part, {}).values()
                 for v in group.values() if v] + ([t["bikiniTarget"]] if t.get("bikiniTarget") else [])
        for folder, rows in for_the_shop(costume_items(p)).items():
            for i, (stem, rec) in enumerate(rows):
                write_pretty(os.path.join(chars, name_id, "Costume", folder, f"{i:02d}_{stem}.json"), rec)
                names += [v for g in ("outfit", "accessories", "hair") for v in rec[g].values() if v]
                names.append(rec["defaultSkin"])
        missing = sorted({n for n in names if n not in rig["skins"]})
        if missing:
            sys.exit(f"rigs: {tname} names skins its rig lacks: {missing[:5]}")
        if p.flirt:
            write_pretty(os.path.join(chars, name_id, "Costume", "Bikini", "BikinCostume.json"),
                         {"bikini": p.flirt[0][0], "pants": p.outfits[0][0], "jacket": p.jackets[0][0],
                          "accessories": p.necklaces[0][0]})
        write_pretty(os.path.join(prefabs, "Characters", tname + ".json"), t)
    for path, (rig, scale) in RIG_TEMPLATES.items():
        write_pretty(os.path.join(CONTENT, path + ".json"), {"rig": rig, "scale": scale})


def write_rig(path, rig):
    """One bone, slot, skin and animation a line, so the loader's line numbers point somewhere."""
    def dump(v):
        return json.dumps(v, ensure_ascii=False, separators=(",", ":"))

    lines = ["{"]
    items = list(rig.items())
    for i, (key, value) in enumerate(items):
        end = "," if i < len(items) - 1 else ""
        if key in ("bones", "slots"):
            body = ",\n".join("  " + dump(v) for v in value)
            lines.append(f'"{key}":[\n{body}\n]{end}')
        elif key in ("skins", "animations"):
            body = ",\n".join(f"  {dump(k)}:{dump(v)}" for k, v in value.items())
            lines.append(f'"{key}":{{\n{body}\n}}{end}')
        else:
            lines.append(f"{dump(key)}:{dump(value)}{end}")
    lines.append("}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    preview_dir = None
    if "--preview" in argv:
        preview_dir = argv[argv.index("--preview") + 1]
    only_preview = "--no-render" in argv
    stock_the_shop(GIRLS + [HERO])
    rigs = []
    for name, people in (("girls", GIRLS), ("tovan", [HERO])):
        images = Images(name)
        rig = build_rig(name, people, images)
        errs = check_rig(rig, set(images.svgs))
        if errs:
            for e in errs[:50]:
                print(f"rigs: {name}: {e}", file=sys.stderr)
            sys.exit(1)
        size = len(json.dumps(rig, separators=(",", ":")))
        if size > LIMITS["file_bytes"]:
            sys.exit(f"rigs: {name}: {size} bytes")
        rigs.append((name, people, images, rig))
        print(f"rigs: {name}: {len(rig['skins'])} skins, {len(rig['animations'])} animations, "
              f"{len(images.svgs)} images, {size // 1024} KiB")
    if preview_dir:
        os.makedirs(preview_dir, exist_ok=True)
        for name, people, images, rig in rigs:
            for p in people:
                for view in VIEWS:
                    for i in range(len(p.outfits)):
                        extra = []
                        if i == 1 and p.jackets:
                            extra.append(f"Jacket/{p.jackets[0][0]}")
                        if i == 2 and p.hats:
                            extra += [f"Hat/{p.hats[0][0]}"]
                        if p.glasses and i == 0 and p.name == "Dinda":
                            extra.append(f"Glasses/{p.glasses[0][0]}")
                        if p.necklaces and i == 1:
                            extra.append(f"Necklace/{p.necklaces[0][0]}")
                        if p.earrings and i == 0:
                            extra.append(f"Earrings/{p.earrings[0][0]}")
                        look = default_look(p, view, i, i % len(p.hairs), extra)
                        with open(os.path.join(preview_dir, f"{p.name}_{view}_{i}.svg"), "w") as f:
                            f.write(preview(rig, images, look))
    if only_preview:
        return
    write_records({name: rig for name, _, _, rig in rigs})
    for name, people, images, rig in rigs:
        images.render(os.path.join(CONTENT, "Room", "Rigs", name))
        write_rig(os.path.join(CONTENT, "Room", "Rigs", name + ".json"), rig)


if __name__ == "__main__":
    main(sys.argv[1:])
