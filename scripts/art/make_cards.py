#!/usr/bin/env python3
"""Writes the illustration cards 06-15 (four grades each) into assets/art/cards/.

Each card is one scene; the four grades share it and differ only in the frame (bronze, silver,
gold, rainbow, taken from card 01 so every card in the collection wears the same frames) and in the
sparkles of the two upper grades. Runners are the game's own characters, inlined from
assets/art/characters/ with their ids prefixed, so a card shows the crowd a player knows.

Run from the repository root: python3 scripts/art/make_cards.py  (byte-for-byte reproducible).
"""
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CARDS = os.path.join(ROOT, "assets", "art", "cards")
CHARS = os.path.join(ROOT, "assets", "art", "characters")
INK = "#2b2340"
GRADES = ("low", "middle", "high", "premium")
TEMPLATE_TAG = {"low": "01l", "middle": "01m", "high": "01h", "premium": "01p"}

# ---------------------------------------------------------------------------------------------
# Drawing helpers: every shape gets the shared outline unless told otherwise.
# ---------------------------------------------------------------------------------------------


def shape(d, fill, width=5, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{width}" stroke-linejoin="round"{extra}/>'


def line(d, colour=INK, width=5, opacity=None):
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"{op}/>'


def circle(cx, cy, r, fill, width=5):
    return shape(f"M{cx - r} {cy}a{r} {r} 0 1 0 {2 * r} 0a{r} {r} 0 1 0 {-2 * r} 0Z", fill, width)


def ellipse(cx, cy, rx, ry, fill, width=5):
    return shape(f"M{cx - rx} {cy}a{rx} {ry} 0 1 0 {2 * rx} 0a{rx} {ry} 0 1 0 {-2 * rx} 0Z", fill, width)


def dot(cx, cy, r, fill, opacity=None):
    op = f' opacity="{opacity}"' if opacity is not None else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{op}/>'


def rect(x, y, w, h, fill, width=5, r=0):
    if r:
        return shape(f"M{x + r} {y}H{x + w - r}A{r} {r} 0 0 1 {x + w} {y + r}V{y + h - r}A{r} {r} 0 0 1 {x + w - r} {y + h}"
                     f"H{x + r}A{r} {r} 0 0 1 {x} {y + h - r}V{y + r}A{r} {r} 0 0 1 {x + r} {y}Z", fill, width)
    return shape(f"M{x} {y}H{x + w}V{y + h}H{x}Z", fill, width)


def star(cx, cy, r, fill, width=3, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.1f} {cy + rr * math.sin(a):.1f}")
    return shape("M" + "L".join(pts) + "Z", fill, width)


def sparkle(cx, cy, r):
    q = r * 0.2
    return shape(f"M{cx} {cy - r}Q{cx + q:.1f} {cy - q:.1f} {cx + r} {cy}Q{cx + q:.1f} {cy + q:.1f} {cx} {cy + r}"
                 f"Q{cx - q:.1f} {cy + q:.1f} {cx - r} {cy}Q{cx - q:.1f} {cy - q:.1f} {cx} {cy - r}Z", "#fff", 2.5)


def cloud(cx, cy, s, fill="#fff"):
    return shape(f"M{cx - 50 * s:.0f} {cy}Q{cx - 52 * s:.0f} {cy - 24 * s:.0f} {cx - 26 * s:.0f} {cy - 24 * s:.0f}"
                 f"Q{cx - 16 * s:.0f} {cy - 46 * s:.0f} {cx + 8 * s:.0f} {cy - 38 * s:.0f}Q{cx + 34 * s:.0f} {cy - 50 * s:.0f} {cx + 40 * s:.0f} {cy - 22 * s:.0f}"
                 f"Q{cx + 58 * s:.0f} {cy - 18 * s:.0f} {cx + 52 * s:.0f} {cy}Z", fill, 4.5)


def gradient(gid, stops, horizontal=False):
    x2, y2 = ("1", "0") if horizontal else ("0", "1")
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def road(top_y, colour="#9aa3b5", edge="#ffffff", width_top=30, width_bottom=260):
    """A road running from the bottom edge to the horizon at `top_y`, centred."""
    cx = 220
    d = f"M{cx - width_bottom / 2:.0f} 700L{cx - width_top / 2:.0f} {top_y}H{cx + width_top / 2:.0f}L{cx + width_bottom / 2:.0f} 700Z"
    out = [shape(d, colour)]
    for k in range(5):
        t0, t1 = k / 5 + 0.04, k / 5 + 0.12
        y0 = top_y + (700 - top_y) * t0 ** 1.5
        y1 = top_y + (700 - top_y) * t1 ** 1.5
        out.append(line(f"M{cx} {y0:.0f}V{y1:.0f}", edge, 3 + 5 * t1, 0.85))
    return "".join(out)


_runner_cache = {}


def runner(name, x, y, size, uid):
    """The runner character `name` drawn `size` px wide with its top-left at x, y."""
    if name not in _runner_cache:
        with open(os.path.join(CHARS, name + ".svg"), encoding="utf-8") as f:
            text = f.read()
        body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
        _runner_cache[name] = body
    body = _runner_cache[name].replace(name + "_", f"{uid}_{name}_")
    return f'<svg x="{x}" y="{y}" width="{size}" height="{size}" viewBox="0 0 256 256">{body}</svg>'


# ---------------------------------------------------------------------------------------------
# The scenes: each returns (defs, drawing, sparkle spots) for a 440x696 picture area.
# ---------------------------------------------------------------------------------------------


def scene_city(t):
    defs = gradient(f"{t}_sk", [(0, "#1b1f4a"), (0.6, "#4a3a8a"), (1, "#c86bb0")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    for i, (sx, sy) in enumerate([(40, 60), (120, 110), (300, 70), (390, 140), (200, 40), (80, 200), (350, 220)]):
        g.append(star(sx, sy, 7 + (i % 3) * 2, "#ffe98a", 2))
    g.append(circle(340, 120, 42, "#fff4c2"))
    g.append(circle(324, 108, 8, "#f0e0a0", 3))
    towers = [(-10, 300, 80), (60, 250, 70), (120, 330, 60), (170, 210, 90), (250, 280, 70), (310, 240, 80), (380, 310, 70)]
    for i, (x, top, w) in enumerate(towers):
        fill = ["#2d2f66", "#3a3d7a", "#33357a", "#2a2c5e"][i % 4]
        g.append(rect(x, top, w, 460 - top + 40, fill))
        for wy in range(top + 20, 440, 34):
            for wx in range(x + 12, x + w - 14, 22):
                lit = (wx * 7 + wy * 3 + i) % 5 != 0
                g.append(f'<rect x="{wx}" y="{wy}" width="10" height="16" rx="2" fill="{"#ffd85a" if lit else "#1c1d44"}"/>')
    g.append(shape("M-10 470H450V700H-10Z", "#3b3552"))
    g.append(road(470, "#5a5675", "#ffd85a", 40, 300))
    for lx in (60, 380):
        g.append(line(f"M{lx} 640V520", INK, 8))
        g.append(circle(lx, 514, 12, "#ffe98a", 4))
        g.append(dot(lx, 514, 34, "#ffe98a", 0.25))
    g.append(runner("runner_09_navy", 120, 500, 130, t))
    g.append(runner("runner_04_sky", 230, 470, 110, t))
    return defs, "".join(g), [(60, 160), (250, 150), (400, 400), (30, 420), (200, 360), (120, 60), (380, 40), (300, 560)]


def pine(x, base, h, fill="#2f9e5a", snow=False):
    w = h * 0.42
    out = [line(f"M{x} {base}V{base - h * 0.2:.0f}", "#7a4a2a", 10)]
    for k in range(3):
        top = base - h * (0.35 + 0.25 * k) - h * 0.15
        bw = w * (1 - 0.25 * k)
        out.append(shape(f"M{x - bw:.0f} {base - h * (0.2 + 0.25 * k):.0f}L{x} {top:.0f}L{x + bw:.0f} {base - h * (0.2 + 0.25 * k):.0f}Z", fill))
        if snow:
            out.append(shape(f"M{x - bw * 0.45:.0f} {top + h * 0.14:.0f}L{x} {top:.0f}L{x + bw * 0.45:.0f} {top + h * 0.14:.0f}Z", "#fff", 3))
    return "".join(out)


def scene_camp(t):
    defs = gradient(f"{t}_sk", [(0, "#ff9a5a"), (0.5, "#ffc77a"), (1, "#ffe3a8")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>', circle(220, 330, 70, "#fff2b0")]
    g.append(shape("M-10 360L80 250L170 340L260 230L360 330L450 270V700H-10Z", "#8a6fc4"))
    g.append(shape("M-10 420Q220 360 450 420V700H-10Z", "#5fbf6b"))
    for x, h in [(30, 200), (90, 160), (360, 210), (410, 170), (150, 120), (300, 130)]:
        g.append(pine(x, 460 + (x % 3) * 10, h))
    g.append(shape("M130 600L210 470L290 600Z", "#ff7a6b"))
    g.append(shape("M210 470L190 600H230Z", "#c94f4f"))
    g.append(line("M210 470V450", INK, 5))
    g.append(shape("M210 452L236 460L210 468Z", "#ffe14a", 3))
    for i in range(4):
        a = math.pi * (0.15 + 0.23 * i)
        g.append(line(f"M{330 + 34 * math.cos(a):.0f} {650 - 10 * math.sin(a):.0f}L{330 - 34 * math.cos(a):.0f} {650 + 6 * math.sin(a):.0f}", "#8a5a3c", 10))
    g.append(shape("M310 640Q318 600 330 590Q336 612 350 620Q352 640 330 646Z", "#ffa53c"))
    g.append(shape("M320 640Q326 616 332 610Q338 626 342 632Q340 644 330 644Z", "#ffe14a", 3))
    g.append(dot(330, 630, 60, "#ffd070", 0.25))
    g.append(runner("runner_07_lime", 40, 540, 120, t))
    g.append(runner("runner_08_ember", 360, 560, 90, t))
    return defs, "".join(g), [(70, 120), (380, 100), (220, 220), (110, 420), (400, 480), (260, 520), (30, 300), (300, 40)]


def house(x, base, w, h, wall, roof, snow=False):
    out = [rect(x, base - h, w, h, wall)]
    out.append(shape(f"M{x - 12} {base - h}L{x + w / 2:.0f} {base - h - w * 0.55:.0f}L{x + w + 12} {base - h}Z", roof))
    if snow:
        out.append(shape(f"M{x - 12} {base - h}L{x + w / 2:.0f} {base - h - w * 0.55:.0f}L{x + w + 12} {base - h}"
                         f"Q{x + w * 0.75:.0f} {base - h - 14} {x + w / 2:.0f} {base - h - 8}Q{x + w * 0.25:.0f} {base - h - 16} {x - 12} {base - h}Z", "#fff", 4))
    out.append(rect(x + w * 0.38, base - h * 0.5, w * 0.24, h * 0.5, "#8a5a3c", 4))
    out.append(rect(x + w * 0.1, base - h * 0.8, w * 0.2, h * 0.22, "#ffd85a", 4))
    out.append(rect(x + w * 0.7, base - h * 0.8, w * 0.2, h * 0.22, "#ffd85a", 4))
    return "".join(out)


def scene_snow(t):
    defs = gradient(f"{t}_sk", [(0, "#7fb8ff"), (1, "#d8ecff")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    g.append(shape("M-10 330L110 200L200 300L300 170L450 320V700H-10Z", "#b9d2f0"))
    g.append(shape("M110 200L80 236L100 232L118 250L132 226L150 232Z", "#fff", 4))
    g.append(shape("M300 170L262 214L284 210L300 230L318 208L342 216Z", "#fff", 4))
    g.append(shape("M-10 400Q220 340 450 400V700H-10Z", "#f4f8ff"))
    g.append(house(40, 470, 80, 70, "#ff8a7a", "#c94f4f", True))
    g.append(house(320, 460, 90, 80, "#7fd3a0", "#3f8f6a", True))
    g.append(pine(170, 450, 120, "#2f9e5a", True))
    g.append(pine(270, 440, 100, "#2f9e5a", True))
    g.append(road(400, "#c9d6ea", "#ffffff", 40, 280))
    g.append(circle(372, 640, 36, "#fff"))
    g.append(circle(372, 584, 26, "#fff"))
    g.append(shape("M372 584L400 590L372 596Z", "#ffa53c", 3))
    g.append(dot(362, 578, 4, INK))
    g.append(dot(382, 578, 4, INK))
    g.append(rect(350, 548, 44, 12, INK, 3))
    g.append(rect(358, 522, 28, 28, INK, 3))
    for i in range(22):
        fx, fy = (i * 97) % 430 + 5, (i * 61) % 520 + 20
        g.append(dot(fx, fy, 4 + i % 3, "#fff", 0.9))
    g.append(runner("runner_11_snow", 130, 520, 130, t))
    g.append(runner("runner_03_sunny", 240, 480, 100, t))
    return defs, "".join(g), [(80, 100), (330, 80), (210, 260), (40, 330), (410, 360), (150, 620), (290, 420), (220, 60)]


def scene_desert(t):
    defs = gradient(f"{t}_sk", [(0, "#ffb36b"), (0.6, "#ffe0a0"), (1, "#fff1c8")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>', circle(110, 150, 56, "#fff08a"), dot(110, 150, 90, "#fff08a", 0.3)]
    g.append(shape("M190 380L280 250L370 380Z", "#e8b86b"))
    g.append(shape("M280 250L300 380H370Z", "#c9954f"))
    g.append(shape("M330 380L390 300L450 380Z", "#e8b86b"))
    g.append(shape("M-10 420Q100 360 220 410Q330 370 450 410V700H-10Z", "#f5cf7a"))
    g.append(shape("M-10 520Q140 470 260 520Q360 490 450 520V700H-10Z", "#eebd62"))
    g.append(road(410, "#d8a25a", "#fff1c8", 36, 260))
    for x, base, h in [(60, 560, 110), (390, 600, 90)]:
        g.append(shape(f"M{x - 14} {base}V{base - h}Q{x} {base - h - 18} {x + 14} {base - h}V{base}Z", "#5fbf6b"))
        g.append(shape(f"M{x - 14} {base - h * 0.5:.0f}H{x - 34}V{base - h * 0.8:.0f}Q{x - 34} {base - h * 0.9:.0f} {x - 26} {base - h * 0.9:.0f}V{base - h * 0.6:.0f}H{x - 14}Z", "#5fbf6b", 4))
        g.append(shape(f"M{x + 14} {base - h * 0.6:.0f}H{x + 34}V{base - h * 0.95:.0f}Q{x + 34} {base - h * 1.05:.0f} {x + 26} {base - h * 1.05:.0f}V{base - h * 0.7:.0f}H{x + 14}Z", "#5fbf6b", 4))
    g.append(ellipse(300, 640, 40, 10, "#c9954f", 0))
    g.append(runner("runner_02_coral", 130, 520, 130, t))
    g.append(runner("runner_12_rex", 250, 480, 100, t))
    return defs, "".join(g), [(200, 100), (380, 120), (60, 300), (280, 200), (410, 460), (160, 440), (30, 640), (330, 40)]


def fish(x, y, s, fill, facing=1):
    b = shape(f"M{x - 30 * s * facing:.0f} {y}Q{x} {y - 22 * s:.0f} {x + 30 * s * facing:.0f} {y}Q{x} {y + 22 * s:.0f} {x - 30 * s * facing:.0f} {y}Z", fill, 4)
    tail = shape(f"M{x - 28 * s * facing:.0f} {y}L{x - 48 * s * facing:.0f} {y - 16 * s:.0f}V{y + 16 * s:.0f}Z", fill, 4)
    return tail + b + dot(x + 16 * s * facing, y - 4 * s, 4 * s, INK)


def scene_reef(t):
    defs = gradient(f"{t}_sk", [(0, "#5fd6f0"), (0.5, "#2f9fd6"), (1, "#1f5fa8")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    for k in range(4):
        g.append(line(f"M{40 + k * 110} 0L{10 + k * 110} 360", "#ffffff", 26, 0.12))
    g.append(shape("M-10 560Q110 520 220 556Q330 520 450 550V700H-10Z", "#f5dca0"))
    for x, h, c in [(40, 160, "#ff7ab8"), (90, 120, "#ffa53c"), (350, 170, "#b57bff"), (400, 110, "#ff5a7a")]:
        g.append(line(f"M{x} 570V{570 - h}", c, 16))
        g.append(line(f"M{x} {570 - h * 0.5:.0f}L{x + 26} {570 - h * 0.75:.0f}", c, 12))
        g.append(line(f"M{x} {570 - h * 0.35:.0f}L{x - 22} {570 - h * 0.6:.0f}", c, 12))
    for x in (150, 290):
        g.append(line(f"M{x} 580Q{x - 20} 520 {x} 470Q{x + 20} 420 {x} 370", "#3fbf5e", 12))
    g.append(fish(120, 220, 1.2, "#ffd23f"))
    g.append(fish(320, 300, 1.0, "#ff7a6b", -1))
    g.append(fish(230, 150, 0.8, "#7fe0c0", -1))
    g.append(ellipse(240, 620, 48, 16, "#ff8a7a"))
    g.append(star(380, 630, 20, "#ff9a5a", 4))
    for i in range(14):
        bx, by = (i * 71) % 400 + 20, (i * 113) % 480 + 20
        g.append(f'<circle cx="{bx}" cy="{by}" r="{5 + i % 4 * 2}" fill="none" stroke="#ffffff" stroke-width="3" opacity=".7"/>')
    g.append(runner("runner_10_teal", 140, 460, 140, t))
    return defs, "".join(g), [(60, 80), (380, 90), (200, 290), (60, 420), (400, 420), (240, 520), (300, 40), (150, 360)]


def scene_space(t):
    defs = gradient(f"{t}_sk", [(0, "#0f1030"), (0.7, "#2a1f5e"), (1, "#5a3a8a")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    for i in range(30):
        g.append(dot((i * 89) % 430 + 5, (i * 53) % 470 + 10, 2 + i % 3, "#fff", 0.6 + (i % 3) * 0.15))
    g.append(circle(330, 160, 60, "#ff9a5a"))
    g.append(shape("M250 170Q330 120 410 150Q420 160 410 166Q330 140 252 182Q244 178 250 170Z", "#ffe14a", 4))
    g.append(circle(90, 110, 26, "#7fe0c0"))
    g.append(shape("M200 360L230 250L260 360Z", "#ff5a7a"))
    g.append(rect(210, 300, 40, 90, "#f4f8ff", 5, 14))
    g.append(circle(230, 330, 10, "#4fb3ff", 4))
    g.append(shape("M210 390L190 420H212Z", "#ff5a7a", 4))
    g.append(shape("M250 390L270 420H248Z", "#ff5a7a", 4))
    g.append(shape("M218 392Q230 440 242 392Z", "#ffd23f", 4))
    g.append(shape("M-10 470Q220 420 450 470V700H-10Z", "#b9b3d6"))
    for cx, cy, r in [(70, 540, 26), (360, 520, 20), (260, 620, 34), (130, 650, 16)]:
        g.append(ellipse(cx, cy, r, r * 0.4, "#938cb8", 4))
    g.append(runner("runner_05_grape", 80, 470, 130, t))
    g.append(runner("runner_01_mint", 260, 470, 110, t))
    return defs, "".join(g), [(40, 260), (400, 300), (160, 200), (330, 420), (60, 40), (200, 90), (410, 600), (20, 600)]


def palm(x, base, h):
    out = [shape(f"M{x - 8} {base}Q{x - 18} {base - h * 0.6:.0f} {x + 6} {base - h}L{x + 16} {base - h + 4}Q{x + 2} {base - h * 0.6:.0f} {x + 10} {base}Z", "#b77a4a")]
    tx, ty = x + 10, base - h
    for dx, dy in [(-70, 10), (-50, -30), (20, -40), (70, -6), (60, 26)]:
        out.append(shape(f"M{tx} {ty}Q{tx + dx * 0.5:.0f} {ty + dy - 24:.0f} {tx + dx} {ty + dy}Q{tx + dx * 0.5:.0f} {ty + dy - 6:.0f} {tx} {ty + 8}Z", "#3fbf5e", 4))
    return "".join(out)


def scene_volcano(t):
    defs = gradient(f"{t}_sk", [(0, "#5a3a6a"), (0.5, "#c8645a"), (1, "#ffb36b")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    for cx, cy, r in [(230, 120, 40), (270, 80, 30), (200, 60, 26)]:
        g.append(circle(cx, cy, r, "#8a7a90", 4))
    g.append(shape("M60 420L190 190H270L400 420Z", "#6a4a5a"))
    g.append(shape("M190 190H270L256 214Q240 200 226 222Q212 204 200 214Z", "#ff7a3c"))
    g.append(shape("M226 222Q214 280 240 320Q220 360 250 420H274Q246 360 264 318Q240 280 256 214Z", "#ff9a3c", 4))
    g.append(shape("M-10 430Q220 390 450 430V700H-10Z", "#3fbf5e"))
    g.append(shape("M-10 520Q220 480 450 520V700H-10Z", "#f5dca0"))
    g.append(road(430, "#d8b87a", "#fff4d0", 34, 250))
    g.append(palm(60, 600, 200))
    g.append(palm(380, 620, 170))
    g.append(runner("runner_06_berry", 120, 520, 130, t))
    g.append(runner("runner_08_ember", 240, 480, 100, t))
    return defs, "".join(g), [(70, 140), (380, 160), (330, 300), (100, 330), (220, 460), (410, 500), (30, 480), (160, 40)]


def scene_farm(t):
    defs = gradient(f"{t}_sk", [(0, "#6fc3ff"), (1, "#d8f0ff")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>', circle(360, 110, 44, "#ffe98a"), cloud(110, 130, 1.1), cloud(260, 200, 0.8)]
    g.append(shape("M-10 380Q120 320 240 360Q340 330 450 370V700H-10Z", "#8fd36b"))
    for k in range(6):
        y = 420 + k * 44
        g.append(line(f"M-10 {y}Q220 {y - 30} 450 {y}", "#6fb85a", 10, 0.7))
    g.append(rect(40, 300, 130, 110, "#e8504a"))
    g.append(shape("M30 300L105 240L180 300Z", "#a83a3a"))
    g.append(rect(85, 340, 40, 70, "#fff", 4))
    g.append(line("M85 340L125 410M125 340L85 410", "#e8504a", 5))
    g.append(line("M330 420V250", INK, 10))
    g.append(rect(316, 250, 28, 50, "#f4f8ff", 4))
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        g.append(shape(f"M330 250L{330 + 80 * math.cos(a):.0f} {250 + 80 * math.sin(a):.0f}L{330 + 70 * math.cos(a + 0.25):.0f} {250 + 70 * math.sin(a + 0.25):.0f}Z", "#fff", 4))
    g.append(circle(330, 250, 8, "#ffd23f", 4))
    g.append(road(380, "#c9a26a", "#fff4d0", 30, 240))
    for x in range(-10, 450, 40):
        if 90 < x < 350:
            continue
        g.append(line(f"M{x} 600V560", "#b77a4a", 8))
    g.append(line("M-10 575H90M350 575H450", "#b77a4a", 7))
    g.append(runner("runner_07_lime", 120, 500, 130, t))
    g.append(runner("runner_03_sunny", 240, 470, 100, t))
    return defs, "".join(g), [(60, 60), (210, 90), (410, 250), (30, 460), (400, 470), (250, 300), (200, 640), (170, 200)]


def tower(x, base, w, h, wall, roof):
    out = [rect(x, base - h, w, h, wall)]
    for k in range(int(w // 20)):
        out.append(rect(x + k * 20 + 2, base - h - 14, 12, 14, wall, 4))
    out.append(shape(f"M{x - 6} {base - h - 14}L{x + w / 2:.0f} {base - h - 14 - w}L{x + w + 6} {base - h - 14}Z", roof))
    out.append(line(f"M{x + w / 2:.0f} {base - h - 14 - w}V{base - h - 44 - w}", INK, 4))
    out.append(shape(f"M{x + w / 2:.0f} {base - h - 44 - w}L{x + w / 2 + 26:.0f} {base - h - 36 - w}L{x + w / 2:.0f} {base - h - 28 - w}Z", "#ffd23f", 3))
    return "".join(out)


def scene_castle(t):
    defs = gradient(f"{t}_sk", [(0, "#b57bff"), (0.5, "#ff9ad0"), (1, "#ffe0c8")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>', cloud(80, 110, 1), cloud(360, 170, 1.2)]
    g.append(shape("M-10 380Q220 240 450 380V700H-10Z", "#7fd36b"))
    g.append(rect(130, 250, 180, 100, "#e8e0f5"))
    g.append(shape("M200 350V300Q220 278 240 300V350Z", "#8a5a3c"))
    g.append(tower(100, 350, 50, 160, "#f4eeff", "#5a7ae0"))
    g.append(tower(290, 350, 50, 160, "#f4eeff", "#5a7ae0"))
    g.append(tower(195, 250, 50, 90, "#f4eeff", "#e8504a"))
    g.append(shape("M-10 460Q220 420 450 460V700H-10Z", "#5fbf6b"))
    g.append(road(360, "#d8c8a8", "#fff", 30, 260))
    for x, y in [(40, 520), (400, 540), (70, 640), (380, 650)]:
        for k in range(5):
            a = k * 2 * math.pi / 5
            g.append(circle(round(x + 9 * math.cos(a)), round(y + 9 * math.sin(a)), 7, "#ff8fc8", 3))
        g.append(circle(x, y, 5, "#ffd23f", 3))
    g.append(runner("runner_04_sky", 110, 510, 130, t))
    g.append(runner("runner_06_berry", 240, 480, 100, t))
    return defs, "".join(g), [(200, 60), (40, 250), (400, 280), (220, 200), (330, 430), (90, 420), (410, 60), (240, 640)]


def scene_fair(t):
    defs = gradient(f"{t}_sk", [(0, "#3a4ab0"), (0.6, "#8a6fd6"), (1, "#ffb0d0")])
    g = [f'<rect width="440" height="696" fill="url(#{t}_sk)"/>']
    cx, cy, r = 300, 260, 130
    g.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{INK}" stroke-width="12"/>')
    g.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="#ffd23f" stroke-width="6"/>')
    for k in range(8):
        a = k * math.pi / 4
        g.append(line(f"M{cx} {cy}L{cx + r * math.cos(a):.0f} {cy + r * math.sin(a):.0f}", "#fff4c2", 4))
    for k in range(8):
        a = k * math.pi / 4 + 0.2
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        g.append(rect(round(px - 16), round(py), 32, 26, ["#ff5a7a", "#4fb3ff", "#5fd36b", "#ffa53c"][k % 4], 4, 6))
    g.append(line(f"M{cx} {cy}L{cx - 70} {cy + 200}M{cx} {cy}L{cx + 70} {cy + 200}", INK, 10))
    g.append(circle(cx, cy, 14, "#ffd23f", 4))
    g.append(shape("M-10 460H450V700H-10Z", "#6f5aa0"))
    g.append(shape("M20 460L90 360L160 460Z", "#ff5a7a"))
    g.append(shape("M55 460L90 360L125 460Z", "#fff", 4))
    g.append(line("M90 360V340", INK, 4))
    g.append(road(460, "#a898c8", "#ffd23f", 40, 280))
    bunting = "M-10 40Q110 90 220 50Q330 90 450 40"
    g.append(line(bunting, INK, 4))
    for k in range(10):
        x = k * 46 + 8
        y = 46 + 30 * math.sin(k / 9 * math.pi) * 0.8
        g.append(shape(f"M{x} {y:.0f}H{x + 24}L{x + 12} {y + 26:.0f}Z", ["#ff5a7a", "#ffe14a", "#4fb3ff", "#5fd36b"][k % 4], 3))
    for x, y, c in [(40, 200, "#ff5a7a"), (120, 150, "#ffe14a"), (70, 280, "#4fb3ff")]:
        g.append(ellipse(x, y, 20, 26, c, 4))
        g.append(line(f"M{x} {y + 26}Q{x + 10} {y + 70} {x} {y + 110}", INK, 2))
    g.append(runner("runner_02_coral", 110, 510, 130, t))
    g.append(runner("runner_10_teal", 240, 480, 100, t))
    return defs, "".join(g), [(200, 130), (420, 120), (30, 380), (180, 300), (410, 420), (300, 560), (60, 620), (250, 420)]


SCENES = [
    ("card_06_city", scene_city),
    ("card_07_camp", scene_camp),
    ("card_08_snow", scene_snow),
    ("card_09_desert", scene_desert),
    ("card_10_reef", scene_reef),
    ("card_11_space", scene_space),
    ("card_12_volcano", scene_volcano),
    ("card_13_farm", scene_farm),
    ("card_14_castle", scene_castle),
    ("card_15_fair", scene_fair),
]

# ---------------------------------------------------------------------------------------------
# Frames from card 01, one per grade.
# ---------------------------------------------------------------------------------------------


def grade_frames():
    frames = {}
    for grade in GRADES:
        with open(os.path.join(CARDS, f"card_01_meadow_{grade}.svg"), encoding="utf-8") as f:
            text = f.read()
        tag = TEMPLATE_TAG[grade]
        # The frame is everything drawn after the picture area: its outer rim path starts it.
        frame = text[text.index('<path d="M50 2H462'):text.rindex("</svg>")]
        defs = ""
        m = re.search(r'<linearGradient id="%s_rb".*?</linearGradient>' % tag, text)
        if m:
            defs = m.group(0)
        frames[grade] = (tag, defs, frame)
    return frames


def write_card(name, scene, frames):
    num = name.split("_")[1]
    for grade in GRADES:
        tag = f"{num}{grade[0]}"
        scene_defs, drawing, spots = scene(tag)
        src_tag, frame_defs, frame = frames[grade]
        frame = frame.replace(src_tag + "_", tag + "_")
        frame_defs = frame_defs.replace(src_tag + "_", tag + "_")
        clip = (f'<clipPath id="{tag}_ia"><path d="M22 0H418A22 22 0 0 1 440 22V674A22 22 0 0 1 418 696H22A22 22 0 0 1 '
                f'0 674V22A22 22 0 0 1 22 0Z"/></clipPath>')
        count = {"low": 0, "middle": 0, "high": 4, "premium": 8}[grade]
        sparkles = "".join(sparkle(x, y, 15 if i % 2 == 0 else 11) for i, (x, y) in enumerate(spots[:count]))
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="768" viewBox="0 0 512 768">\n'
               f"<defs>{scene_defs}{frame_defs}{clip}</defs>\n"
               f'<g transform="translate(36 36)"><g clip-path="url(#{tag}_ia)">{drawing}{sparkles}</g></g>{frame}\n</svg>\n')
        with open(os.path.join(CARDS, f"{name}_{grade}.svg"), "w", encoding="utf-8") as f:
            f.write(svg)


def main():
    frames = grade_frames()
    for name, scene in SCENES:
        write_card(name, scene, frames)


if __name__ == "__main__":
    main()
