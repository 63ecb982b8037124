#!/usr/bin/env python3
"""Draws the ribbon's icons as SVG files in app/resources/icons/.

Every picture is composed from a few shapes (page, chart, person, building,
meter, ...) on a 32 x 32 grid, in one palette, so that the set looks
consistent at 16 and at 32 pixels. Run it again after changing a drawing; the
SVG files are what the build uses.
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "app", "resources", "icons")

# name: (light, mid, dark)
PAL = {
    "blue": ("#9cc8f7", "#3b7dd8", "#1f4f96"),
    "green": ("#b6e3a8", "#4caf50", "#2e7d32"),
    "orange": ("#ffd99a", "#f39c12", "#a8650a"),
    "red": ("#f8b9b1", "#e04b3a", "#9c2a1f"),
    "purple": ("#d6c4f0", "#8e6bbf", "#573a8a"),
    "teal": ("#a9e3dc", "#26a69a", "#00695f"),
    "gold": ("#fff0a8", "#f5c542", "#a87d0a"),
    "grey": ("#eef2f5", "#9fb1bd", "#4f6672"),
    "paper": ("#ffffff", "#eef3f9", "#7b8fa8"),
    "brick": ("#f3cfae", "#d9895a", "#8c4a25"),
}


class Icon:
    def __init__(self):
        self.defs = []
        self.body = []
        self.n = 0

    def grad(self, color, vertical=True):
        light, mid, dark = PAL[color]
        self.n += 1
        gid = "g%d" % self.n
        x2, y2 = ("0", "1") if vertical else ("1", "0")
        self.defs.append(
            '<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, x2, y2, light, mid))
        return "url(#%s)" % gid

    def add(self, s):
        self.body.append(s)
        return self

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                "<defs>%s</defs>%s</svg>\n" % ("".join(self.defs), "".join(self.body)))


def dark(c):
    return PAL[c][2]


# ---- shapes -----------------------------------------------------------------

def page(ic, x, y, w, h, lines=True, color="paper", fold=6):
    f = ic.grad(color)
    ic.add('<path d="M%g %g h%g l%g %g v%g h%g z" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
           % (x, y, w - fold, fold, fold, h - fold, -w, f, dark(color)))
    ic.add('<path d="M%g %g v%g h%g" fill="#dde6f0" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
           % (x + w - fold, y, fold, fold, dark(color)))
    if lines:
        yy = y + fold + 3
        while yy < y + h - 2:
            ic.add('<path d="M%g %g h%g" stroke="#9db0c6" stroke-width="1.2"/>' % (x + 3, yy, w - 6))
            yy += 3.2


def bars(ic, x, y, heights, w=4, gap=1.5, colors=("blue", "green", "orange", "red")):
    for i, hgt in enumerate(heights):
        c = colors[i % len(colors)]
        ic.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="0.8"/>'
               % (x + i * (w + gap), y - hgt, w, hgt, ic.grad(c, False), dark(c)))


def axis(ic, x, y, w, h):
    ic.add('<path d="M%g %g v%g h%g" fill="none" stroke="#4f6672" stroke-width="1.4"/>' % (x, y, h, w))


def line_chart(ic, pts, color="red", width=2.2):
    d = "M" + " L".join("%g %g" % p for p in pts)
    ic.add('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"/>'
           % (d, PAL[color][1], width))


def calendar(ic, x, y, w, h, color="red", text=None, grid=True):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="%s" stroke="%s"/>'
           % (x, y, w, h, ic.grad("paper"), dark("paper")))
    ic.add('<path d="M%g %g h%g v%g h%g z" fill="%s" stroke="%s"/>'
           % (x, y + 2, w, 5, -w, ic.grad(color), dark(color)))
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="%s" stroke="%s"/>'
           % (x, y, w, 7, PAL[color][1], dark(color)))
    for k in (0.28, 0.72):
        ic.add('<rect x="%g" y="%g" width="2" height="4" rx="1" fill="#4f6672"/>' % (x + w * k - 1, y - 2))
    if text:
        ic.add('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%g" '
               'text-anchor="middle" fill="#2b3a4a">%s</text>' % (x + w / 2, y + h - 3, min(11, h - 9), text))
    elif grid:
        for r in range(3):
            for c in range(4):
                cx = x + 3 + c * (w - 6) / 3.6
                cy = y + 10 + r * (h - 12) / 3.2
                ic.add('<rect x="%g" y="%g" width="2.4" height="2.2" fill="#8aa0b8"/>' % (cx, cy))


def person(ic, cx, cy, s=1.0, color="blue"):
    ic.add('<path d="M%g %g q0 %g %g %g q%g 0 %g %g z" fill="%s" stroke="%s" stroke-width="1"/>'
           % (cx - 7 * s, cy + 13 * s, -8 * s, 7 * s, -8 * s, 7 * s, 7 * s, 8 * s, ic.grad(color), dark(color)))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1"/>'
           % (cx, cy, 3.8 * s, ic.grad("brick"), dark("brick")))


def building(ic, x, y, w, h, color="brick", floors=None):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s"/>' % (x, y, w, h, ic.grad(color), dark(color)))
    floors = floors or max(2, int(h / 4.5))
    cols = max(2, int(w / 4.2))
    for r in range(floors):
        for c in range(cols):
            wx = x + 1.6 + c * (w - 2.4) / cols
            wy = y + 1.8 + r * (h - 3) / floors
            ic.add('<rect x="%g" y="%g" width="%g" height="%g" fill="#dff0ff" stroke="#3b6f9e" stroke-width="0.5"/>'
                   % (wx, wy, (w - 2.4) / cols - 1.4, (h - 3) / floors - 1.6))


def gauge(ic, cx, cy, r, color="teal", angle=-40):
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1.2"/>' % (cx, cy, r, ic.grad(color), dark(color)))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff" stroke="%s" stroke-width="0.8"/>' % (cx, cy, r * 0.74, dark(color)))
    import math
    for k in range(5):
        a = math.radians(-210 + k * 60)
        x1, y1 = cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6
        x2, y2 = cx + math.cos(a) * r * 0.72, cy + math.sin(a) * r * 0.72
        ic.add('<path d="M%.2f %.2f L%.2f %.2f" stroke="#4f6672" stroke-width="1"/>' % (x1, y1, x2, y2))
    a = math.radians(angle - 90)
    ic.add('<path d="M%g %g L%.2f %.2f" stroke="#d23a2a" stroke-width="1.8" stroke-linecap="round"/>'
           % (cx, cy, cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62))
    ic.add('<circle cx="%g" cy="%g" r="1.6" fill="#2b3a4a"/>' % (cx, cy))


def flame(ic, cx, cy, s=1.0):
    f = ic.grad("orange")
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 -11 C5 -5 8 -1 7 4 C6 9 3 11 0 11 C-4 11 -7 8 -7 4 '
           'C-7 -1 -3 -2 -2 -6 C0 -3 1 -1 2 0 C3 -4 1 -8 0 -11 Z" fill="%s" stroke="%s" stroke-width="%g"/>'
           % (cx, cy, s, f, dark("red"), 1 / s))
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 2 C2 4 3 6 2 8 C1 10 -2 10 -3 8 C-4 6 -2 4 0 2 Z" fill="#fff3b0"/>'
           % (cx, cy, s))


def thermometer(ic, cx, y, h):
    ic.add('<rect x="%g" y="%g" width="6" height="%g" rx="3" fill="#ffffff" stroke="#4f6672" stroke-width="1"/>' % (cx - 3, y, h))
    ic.add('<circle cx="%g" cy="%g" r="4.6" fill="%s" stroke="%s"/>' % (cx, y + h, ic.grad("red"), dark("red")))
    ic.add('<rect x="%g" y="%g" width="2.6" height="%g" fill="%s"/>' % (cx - 1.3, y + h * 0.35, h * 0.65, PAL["red"][1]))


def drop(ic, cx, cy, s=1.0):
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 -11 C4 -5 8 -1 8 4 A8 8 0 0 1 -8 4 C-8 -1 -4 -5 0 -11 Z" '
           'fill="%s" stroke="%s" stroke-width="%g"/>' % (cx, cy, s, ic.grad("blue"), dark("blue"), 1 / s))
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M-4 3 A4 4 0 0 0 -1 8" fill="none" stroke="#ffffff" stroke-width="1.6" stroke-linecap="round"/>'
           % (cx, cy, s))


def pin(ic, cx, cy, s=1.0, color="red"):
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 12 C-2 6 -8 2 -8 -4 A8 8 0 0 1 8 -4 C8 2 2 6 0 12 Z" '
           'fill="%s" stroke="%s" stroke-width="%g"/>' % (cx, cy, s, ic.grad(color), dark(color), 1 / s))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/>' % (cx, cy - 4 * s, 3 * s))


def monitor(ic, x, y, w, h, screen="blue"):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1.5" fill="#3a4a5a" stroke="#1f2a35"/>' % (x, y, w, h))
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x + 1.8, y + 1.8, w - 3.6, h - 3.6, ic.grad(screen)))
    ic.add('<path d="M%g %g h%g l1.5 4 h%g z" fill="#6b7b8a" stroke="#1f2a35" stroke-width="0.8"/>'
           % (x + w / 2 - 3, y + h, 6, -9))


def gear(ic, cx, cy, r, color="grey"):
    import math
    pts = []
    teeth = 8
    for i in range(teeth * 2):
        a = math.pi * 2 * i / (teeth * 2)
        rr = r if i % 2 == 0 else r * 0.78
        a1, a2 = a - math.pi / (teeth * 2) * 0.8, a + math.pi / (teeth * 2) * 0.8
        pts.append((cx + math.cos(a1) * rr, cy + math.sin(a1) * rr))
        pts.append((cx + math.cos(a2) * rr, cy + math.sin(a2) * rr))
    d = "M" + " L".join("%.2f %.2f" % p for p in pts) + " Z"
    ic.add('<path d="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>' % (d, ic.grad(color), dark(color)))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff" stroke="%s"/>' % (cx, cy, r * 0.33, dark(color)))


def key(ic, x, y, s=1.0, color="gold"):
    ic.add('<g transform="translate(%g %g) scale(%g)">'
           '<circle cx="6" cy="6" r="5.5" fill="%s" stroke="%s" stroke-width="1.2"/>'
           '<circle cx="4.5" cy="4.5" r="1.6" fill="#ffffff" stroke="%s" stroke-width="0.8"/>'
           '<path d="M10 10 L21 21 M15 15 l-2.5 2.5 M18 18 l-2.5 2.5" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>'
           '<path d="M10 10 L21 21" stroke="%s" stroke-width="1.2" stroke-linecap="round"/>'
           '</g>' % (x, y, s, ic.grad(color), dark(color), dark(color), dark(color), PAL[color][1]))


def cylinder(ic, x, y, w, h, color="blue"):
    ry = w * 0.2
    ic.add('<path d="M%g %g v%g a%g %g 0 0 0 %g 0 v%g" fill="%s" stroke="%s" stroke-width="1"/>'
           % (x, y, h, w / 2, ry, w, -h, ic.grad(color, False), dark(color)))
    for k in (0.36, 0.68):
        ic.add('<path d="M%g %g a%g %g 0 0 0 %g 0" fill="none" stroke="%s" stroke-width="0.8"/>'
               % (x, y + h * k, w / 2, ry, w, dark(color)))
    ic.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s"/>' % (x + w / 2, y, w / 2, ry, PAL[color][0], dark(color)))


def badge(ic, kind, cx=24.5, cy=24.5, r=6.2):
    colors = {"plus": "green", "up": "green", "check": "green", "clock": "blue", "x": "red", "warn": "orange",
              "refresh": "teal", "down": "blue", "lei": "gold", "pen": "purple", "heart": "red", "percent": "red",
              "wrench": "grey", "lock": "gold", "info": "blue", "star": "gold", "search": "blue", "excl": "red"}
    c = colors.get(kind, "blue")
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1"/>' % (cx, cy, r, ic.grad(c), dark(c)))
    def w_(width=1.8):
        return 'stroke="#ffffff" stroke-width="%g" fill="none" stroke-linecap="round" stroke-linejoin="round"' % width
    w = w_()
    if kind == "plus":
        ic.add('<path d="M%g %g h7 M%g %g v7" %s/>' % (cx - 3.5, cy, cx, cy - 3.5, w))
    elif kind == "up":
        ic.add('<path d="M%g %g v-7 M%g %g l3 -3 l3 3" %s/>' % (cx, cy + 3.5, cx - 3, cy - 0.5, w))
    elif kind == "down":
        ic.add('<path d="M%g %g v7 M%g %g l3 3 l3 -3" %s/>' % (cx, cy - 3.5, cx - 3, cy + 0.5, w))
    elif kind == "check":
        ic.add('<path d="M%g %g l2.4 2.6 l4.4 -5" %s/>' % (cx - 3.4, cy, w))
    elif kind == "x":
        ic.add('<path d="M%g %g l6 6 M%g %g l-6 6" %s/>' % (cx - 3, cy - 3, cx + 3, cy - 3, w))
    elif kind == "clock":
        ic.add('<path d="M%g %g v-3.6 M%g %g l2.6 1.6" %s/>' % (cx, cy, cx, cy, w))
        ic.add('<circle cx="%g" cy="%g" r="4" %s/>' % (cx, cy, w_(1.2)))
    elif kind == "warn" or kind == "excl":
        ic.add('<path d="M%g %g v3.6" %s/><circle cx="%g" cy="%g" r="1.1" fill="#ffffff"/>' % (cx, cy - 3.4, w, cx, cy + 3))
    elif kind == "refresh":
        ic.add('<path d="M%g %g a3.6 3.6 0 1 1 -1.2 -3" %s/><path d="M%g %g l1.2 3 l-3 0.4" %s/>'
               % (cx + 3.6, cy, w, cx + 1.6, cy - 5.4, w))
    elif kind == "lei":
        ic.add('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="8.5" text-anchor="middle" '
               'fill="#6b4a00">L</text>' % (cx, cy + 3))
    elif kind == "pen":
        ic.add('<path d="M%g %g l6 -6 M%g %g l-1 3 l3 -1" %s/>' % (cx - 2.4, cy + 2.4, cx - 2.4, cy + 0.6, w))
    elif kind == "heart":
        ic.add('<path d="M%g %g c-4 -3 -4 -6 -2 -6.6 c1 -0.3 2 0.4 2 1.4 c0 -1 1 -1.7 2 -1.4 c2 0.6 2 3.6 -2 6.6 z" fill="#ffffff"/>'
               % (cx, cy + 3.2))
    elif kind == "percent":
        ic.add('<path d="M%g %g l-5.6 7" %s/><circle cx="%g" cy="%g" r="1.3" fill="#ffffff"/><circle cx="%g" cy="%g" r="1.3" fill="#ffffff"/>'
               % (cx + 2.8, cy - 3.5, w, cx - 2.4, cy - 2.2, cx + 2.4, cy + 2.2))
    elif kind == "wrench":
        ic.add('<path d="M%g %g l5 -5" %s/><circle cx="%g" cy="%g" r="1.8" %s/>'
               % (cx - 3, cy + 3, w_(2.2), cx + 2.6, cy - 2.6, w_(1.4)))
    elif kind == "lock":
        ic.add('<rect x="%g" y="%g" width="6" height="4.4" fill="#ffffff"/><path d="M%g %g v-2 a2 2 0 0 1 4 0 v2" %s/>'
               % (cx - 3, cy - 0.6, cx - 2, cy - 0.6, w_(1.4)))
    elif kind == "info":
        ic.add('<path d="M%g %g v4.4" %s/><circle cx="%g" cy="%g" r="1.1" fill="#ffffff"/>' % (cx, cy - 0.8, w, cx, cy - 3.4))
    elif kind == "star":
        ic.add('<path d="M%g %g l1.2 2.6 2.8 0.3 -2.1 1.9 0.6 2.8 -2.5 -1.4 -2.5 1.4 0.6 -2.8 -2.1 -1.9 2.8 -0.3 z" fill="#ffffff"/>'
               % (cx, cy - 4.4))
    elif kind == "search":
        ic.add('<circle cx="%g" cy="%g" r="2.6" %s/><path d="M%g %g l2.6 2.6" %s/>'
               % (cx - 1, cy - 1, w_(1.5), cx + 1, cy + 1, w))


def coins(ic, cx, cy, n=3):
    for i in range(n):
        y = cy - i * 3
        ic.add('<ellipse cx="%g" cy="%g" rx="6" ry="2.6" fill="%s" stroke="%s"/>' % (cx, y + 1.2, PAL["gold"][1], dark("gold")))
        ic.add('<ellipse cx="%g" cy="%g" rx="6" ry="2.6" fill="%s" stroke="%s"/>' % (cx, y, ic.grad("gold"), dark("gold")))


def banknote(ic, x, y, w, h):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1.5" fill="%s" stroke="%s"/>' % (x, y, w, h, ic.grad("green"), dark("green")))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#ffffff" stroke-width="1.2"/>' % (x + w / 2, y + h / 2, h * 0.28))
    ic.add('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%g" text-anchor="middle" fill="#ffffff">L</text>'
           % (x + w / 2, y + h / 2 + h * 0.2, h * 0.5))


def pie(ic, cx, cy, r):
    import math
    parts = [("blue", 0.42), ("orange", 0.25), ("green", 0.2), ("red", 0.13)]
    a0 = -math.pi / 2
    for c, f in parts:
        a1 = a0 + f * 2 * math.pi
        large = 1 if f > 0.5 else 0
        ic.add('<path d="M%g %g L%.2f %.2f A%g %g 0 %d 1 %.2f %.2f Z" fill="%s" stroke="#ffffff" stroke-width="0.8"/>'
               % (cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0), r, r, large,
                  cx + r * math.cos(a1), cy + r * math.sin(a1), ic.grad(c)))
        a0 = a1
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="#4f6672" stroke-width="0.8"/>' % (cx, cy, r))


def folder(ic, x, y, w, h, color="gold"):
    ic.add('<path d="M%g %g h%g l2 2.4 h%g v%g h%g z" fill="%s" stroke="%s"/>'
           % (x, y, w * 0.38, w * 0.62 - 2, h, -w, PAL[color][1], dark(color)))
    ic.add('<path d="M%g %g h%g l-2 %g h%g z" fill="%s" stroke="%s"/>'
           % (x, y + 5, w + 1, h - 5, -w + 1, ic.grad(color), dark(color)))


def book(ic, x, y, w, h, color="purple"):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1.5" fill="%s" stroke="%s"/>' % (x, y, w, h, ic.grad(color, False), dark(color)))
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" fill="#ffffff" stroke="%s" stroke-width="0.7"/>'
           % (x + 3, y + h - 3.2, w - 4, 2.2, dark(color)))
    ic.add('<path d="M%g %g v%g" stroke="%s" stroke-width="1.2"/>' % (x + 2.2, y + 0.5, h - 4, dark(color)))
    ic.add('<rect x="%g" y="%g" width="%g" height="3.2" fill="#ffffff" opacity="0.85"/>' % (x + 5, y + 4, w - 8))


def plug(ic, cx, cy, cut=True):
    ic.add('<path d="M%g %g h8 v5 a4 4 0 0 1 -8 0 z" fill="%s" stroke="%s"/>' % (cx - 4, cy - 4, ic.grad("grey"), dark("grey")))
    ic.add('<path d="M%g %g v-4 M%g %g v-4" stroke="#4f6672" stroke-width="1.6" stroke-linecap="round"/>'
           % (cx - 2, cy - 4, cx + 2, cy - 4))
    ic.add('<path d="M%g %g v5" stroke="#4f6672" stroke-width="2"/>' % (cx, cy + 5))


def clock(ic, cx, cy, r, color="blue"):
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1.2"/>' % (cx, cy, r, ic.grad(color), dark(color)))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/>' % (cx, cy, r * 0.76))
    ic.add('<path d="M%g %g v%g M%g %g l%g %g" stroke="#2b3a4a" stroke-width="1.6" stroke-linecap="round"/>'
           % (cx, cy, -r * 0.55, cx, cy, r * 0.4, r * 0.2))


def triangle(ic, cx, cy, s=1.0):
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 -12 L12 10 H-12 Z" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
           % (cx, cy, s, ic.grad("gold"), dark("orange"), 1.2 / s))
    ic.add('<path transform="translate(%g %g) scale(%g)" d="M0 -5 V3" stroke="#2b3a4a" stroke-width="%g" stroke-linecap="round"/>'
           % (cx, cy, s, 2.6))
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="#2b3a4a"/>' % (cx, cy + 6.5 * s, 1.5 * s))


def globe(ic, cx, cy, r):
    ic.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1.2"/>' % (cx, cy, r, ic.grad("blue"), dark("blue")))
    ic.add('<path d="M%g %g c-3 -2 -1 -5 2 -5 c2 2 4 1 5 4 c-1 3 -4 2 -4 5 c-2 1 -3 -2 -3 -4 z" fill="%s" opacity="0.95"/>'
           % (cx - 5, cy - 1, PAL["green"][1]))
    ic.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="#ffffff" stroke-width="0.8" opacity="0.8"/>'
           % (cx, cy, r * 0.45, r))
    ic.add('<path d="M%g %g h%g" stroke="#ffffff" stroke-width="0.8" opacity="0.8"/>' % (cx - r, cy, 2 * r))


def round_glyph(ic, color, glyph):
    ic.add('<circle cx="16" cy="16" r="13" fill="%s" stroke="%s" stroke-width="1.4"/>' % (ic.grad(color), dark(color)))
    ic.add('<ellipse cx="16" cy="10" rx="9" ry="5" fill="#ffffff" opacity="0.25"/>')
    ic.add('<text x="16" y="22.5" font-family="DejaVu Sans" font-weight="bold" font-size="18" text-anchor="middle" fill="#ffffff">%s</text>'
           % glyph)


def camera(ic, x, y, s=1.0):
    ic.add('<g transform="translate(%g %g) scale(%g)">'
           '<path d="M2 4 L20 1 L22 9 L4 12 Z" fill="%s" stroke="%s" stroke-linejoin="round"/>'
           '<path d="M20 2.4 L25 1.6 L26 8.2 L21.4 9" fill="#3a4a5a" stroke="#1f2a35"/>'
           '<circle cx="24" cy="5" r="1.2" fill="#9cc8f7"/>'
           '<path d="M10 11 L11 16 M5 17 h12" stroke="#4f6672" stroke-width="2" stroke-linecap="round"/>'
           '<circle cx="6" cy="6.6" r="1" fill="#e04b3a"/>'
           '</g>' % (x, y, s, ic.grad("paper"), dark("paper")))


def envelope(ic, x, y, w, h):
    ic.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1" fill="%s" stroke="%s"/>' % (x, y, w, h, ic.grad("paper"), dark("paper")))
    ic.add('<path d="M%g %g l%g %g l%g %g" fill="none" stroke="%s"/>' % (x, y, w / 2, h * 0.55, w / 2, -h * 0.55, dark("paper")))


def scales(ic):
    ic.add('<path d="M16 5 V26 M9 27 h14" stroke="#4f6672" stroke-width="2" stroke-linecap="round"/>')
    ic.add('<path d="M5 9 H27" stroke="#4f6672" stroke-width="1.8" stroke-linecap="round"/>')
    for cx, cy in ((7, 9), (25, 9)):
        ic.add('<path d="M%g %g l-4 8 M%g %g l4 8" stroke="#4f6672" stroke-width="0.9"/>' % (cx, cy, cx, cy))
        ic.add('<path d="M%g %g a4.2 2.6 0 0 0 8.4 0 z" fill="%s" stroke="%s"/>' % (cx - 4.2, cy + 8, ic.grad("gold"), dark("gold")))
    ic.add('<circle cx="16" cy="5" r="2" fill="%s" stroke="%s"/>' % (PAL["gold"][1], dark("gold")))


def factory(ic):
    ic.add('<path d="M3 28 V15 l6 -4 v4 l6 -4 v4 l6 -4 V28 Z" fill="%s" stroke="%s" stroke-linejoin="round"/>'
           % (ic.grad("brick"), dark("brick")))
    ic.add('<rect x="22" y="5" width="5" height="23" fill="%s" stroke="%s"/>' % (ic.grad("grey", False), dark("grey")))
    ic.add('<path d="M22 9 h5" stroke="#e04b3a" stroke-width="1.6"/>')
    for x in (6, 12, 18):
        ic.add('<rect x="%g" y="19" width="3" height="3" fill="#fff3b0" stroke="#8c4a25" stroke-width="0.5"/>' % x)
    ic.add('<path d="M24.5 4 c-1 -2 1 -3 3 -2 c2 -1 4 1 3 2" fill="#dfe6ec" stroke="#9fb1bd" stroke-width="0.8"/>')


def arrows_cycle(ic, cx, cy, r, color="teal"):
    ic.add('<path d="M%g %g a%g %g 0 0 1 %g %g" fill="none" stroke="%s" stroke-width="2.6" stroke-linecap="round"/>'
           % (cx - r, cy, r, r, 2 * r, 0, PAL[color][1]))
    ic.add('<path d="M%g %g l-3 -3.4 h6 z" fill="%s"/>' % (cx + r, cy + 2, PAL[color][1]))


# ---- the icons ----------------------------------------------------------------

def make(draw):
    ic = Icon()
    draw(ic)
    return ic.svg()


ICONS = {}


def icon(name):
    def deco(f):
        ICONS[name] = f
        return f
    return deco


@icon("receipts")  # Chitante
def _(ic):
    ic.add('<path d="M6 3 h17 l3 3 v22 l-2.5 -1.6 -2.5 1.6 -2.5 -1.6 -2.5 1.6 -2.5 -1.6 -2.5 1.6 -2.5 -1.6 -2.5 1.6 z" '
           'fill="%s" stroke="%s" stroke-linejoin="round"/>' % (ic.grad("paper"), dark("paper")))
    for y in (9, 12.5, 16):
        ic.add('<path d="M9 %g h12" stroke="#9db0c6" stroke-width="1.3"/>' % y)
    badge(ic, "lei", 21, 21, 6.4)


@icon("daily")  # Zilnice
def _(ic):
    calendar(ic, 3, 5, 22, 22, "red", text=None)
    ic.add('<rect x="6" y="14" width="5" height="4" fill="%s"/>' % PAL["orange"][1])
    badge(ic, "lei")


@icon("weekly")  # Saptamanale
def _(ic):
    calendar(ic, 3, 5, 22, 22, "blue", grid=False)
    ic.add('<rect x="5" y="15" width="18" height="4" rx="1" fill="%s" stroke="%s" stroke-width="0.6"/>' % (PAL["orange"][1], dark("orange")))
    ic.add('<text x="14" y="25.5" font-family="DejaVu Sans" font-weight="bold" font-size="6" text-anchor="middle" fill="#2b3a4a">7</text>')
    badge(ic, "lei")


@icon("charts")  # Grafice
def _(ic):
    axis(ic, 4, 4, 25, 24)
    bars(ic, 7, 28, [10, 16, 12, 20], w=4.2, gap=1.6)
    line_chart(ic, [(7, 17), (13, 11), (19, 14), (27, 5)], "red", 2)


@icon("balances")  # Solduri
def _(ic):
    scales(ic)


@icon("penalties")  # Majorari
def _(ic):
    page(ic, 4, 3, 20, 25)
    badge(ic, "percent", 23, 22, 7)


@icon("invoices")  # Facturi
def _(ic):
    page(ic, 5, 3, 21, 26)
    ic.add('<rect x="8" y="21" width="10" height="4" fill="%s" stroke="%s" stroke-width="0.6"/>' % (PAL["blue"][0], dark("blue")))
    badge(ic, "lei", 23.5, 23.5, 6)


@icon("adjustments")  # Regularizari
def _(ic):
    page(ic, 4, 3, 20, 25)
    badge(ic, "refresh", 23.5, 23, 6.6)


@icon("ledger")  # Fisa analitica
def _(ic):
    page(ic, 4, 3, 22, 26, lines=False)
    for y in (12, 16, 20, 24):
        ic.add('<path d="M7 %g h16" stroke="#9db0c6" stroke-width="1"/>' % y)
    ic.add('<path d="M12 10 v16 M18 10 v16" stroke="#9db0c6" stroke-width="1"/>')
    ic.add('<rect x="7" y="9" width="16" height="3" fill="%s"/>' % PAL["teal"][0])
    badge(ic, "search", 24, 24, 5.8)


@icon("statement")  # Extras cont
def _(ic):
    page(ic, 6, 2, 20, 24, color="paper")
    banknote(ic, 2, 19, 17, 10)


@icon("tenants")  # Consum locatari
def _(ic):
    building(ic, 3, 5, 15, 23, floors=5)
    person(ic, 23, 15, 0.85, "green")


@icon("gas")  # Gaze Ore
def _(ic):
    flame(ic, 13, 15, 1.05)
    badge(ic, "clock", 23.5, 24, 6.4)


@icon("allocators")  # Repartitoare Regularizari
def _(ic):
    ic.add('<rect x="3" y="8" width="17" height="19" rx="2" fill="%s" stroke="%s"/>' % (ic.grad("paper", False), dark("paper")))
    for x in (6, 10, 14, 18):
        ic.add('<path d="M%g 10 v15" stroke="#b7c4d3" stroke-width="2"/>' % (x - 0.5))
    ic.add('<rect x="18" y="4" width="10" height="15" rx="1.5" fill="%s" stroke="%s"/>' % (ic.grad("blue"), dark("blue")))
    ic.add('<rect x="19.6" y="6" width="6.8" height="4.4" fill="#e6f4d7" stroke="#1f4f96" stroke-width="0.5"/>')
    ic.add('<text x="23" y="9.6" font-family="DejaVu Sans" font-size="3.8" text-anchor="middle" fill="#2b3a4a">123</text>')
    badge(ic, "refresh", 24.5, 25, 5.6)


@icon("coefficients")  # Coeficienti
def _(ic):
    ic.add('<rect x="4" y="3" width="20" height="26" rx="2" fill="%s" stroke="%s"/>' % (ic.grad("grey"), dark("grey")))
    ic.add('<rect x="7" y="6" width="14" height="6" fill="#e6f4d7" stroke="%s" stroke-width="0.6"/>' % dark("grey"))
    ic.add('<text x="14" y="10.8" font-family="DejaVu Sans" font-size="5" text-anchor="middle" fill="#2b3a4a">0.87</text>')
    for r in range(3):
        for c in range(3):
            ic.add('<rect x="%g" y="%g" width="3.6" height="3" rx="0.6" fill="#ffffff" stroke="%s" stroke-width="0.5"/>'
                   % (7.2 + c * 5, 15 + r * 4.4, dark("grey")))
    badge(ic, "percent", 24.5, 24.5, 5.8)


@icon("motherchild")  # Abonati Mame/Pui
def _(ic):
    gauge(ic, 16, 9, 7, "teal")
    ic.add('<path d="M16 16 V20 M7 20 H25 M7 20 V22 M16 20 V22 M25 20 V22" stroke="#4f6672" stroke-width="1.3" fill="none"/>')
    for cx in (7, 16, 25):
        gauge(ic, cx, 26, 4, "green", angle=30)


@icon("contracts")  # Contracte abonati
def _(ic):
    page(ic, 4, 3, 20, 25)
    ic.add('<path d="M8 23 c2 -3 3 1 5 -1 s2 -2 4 0" fill="none" stroke="#1f4f96" stroke-width="1.2"/>')
    badge(ic, "pen", 24, 23, 6.2)


@icon("aids")  # Ajutoare Suplimente
def _(ic):
    ic.add('<path d="M3 24 c4 -4 8 -5 12 -3 l6 0 c2 0 2 2.6 0 2.6 h-6 M3 29 l6 -1 l9 0 l10 -7 c1.4 -1 -0.2 -3 -2 -2 l-6 3.6" '
           'fill="%s" stroke="%s" stroke-linejoin="round" stroke-linecap="round"/>' % (PAL["brick"][0], dark("brick")))
    ic.add('<path d="M16 17 c-7 -4.4 -7 -9.6 -3.6 -10.4 c1.6 -0.4 3 0.4 3.6 1.8 c0.6 -1.4 2 -2.2 3.6 -1.8 '
           'c3.4 0.8 3.4 6 -3.6 10.4 z" fill="%s" stroke="%s"/>' % (ic.grad("red"), dark("red")))


@icon("dossiers")  # Dosare debransari
def _(ic):
    folder(ic, 3, 6, 24, 20, "gold")
    badge(ic, "x", 24, 24, 5.8)


@icon("reports")  # Rapoarte Centralizatoare
def _(ic):
    page(ic, 9, 2, 19, 22, lines=False)
    page(ic, 4, 7, 19, 22, lines=False)
    for y in (16, 19.5, 23):
        ic.add('<path d="M7 %g h13" stroke="#9db0c6" stroke-width="1"/>' % y)
    ic.add('<path d="M11.5 14 v12 M16 14 v12" stroke="#9db0c6" stroke-width="1"/>')
    ic.add('<rect x="7" y="13" width="13" height="2.6" fill="%s"/>' % PAL["green"][0])


@icon("notices")  # Notificari debransare
def _(ic):
    envelope(ic, 3, 8, 22, 16)
    badge(ic, "excl", 24, 23.5, 6.2)


@icon("consumption")  # Consum lunar
def _(ic):
    gauge(ic, 13, 14, 11, "teal")
    badge(ic, "clock", 24.5, 24.5, 6)


@icon("history")  # Istoric consumuri
def _(ic):
    axis(ic, 4, 4, 25, 24)
    line_chart(ic, [(6, 22), (10, 18), (14, 20), (18, 12), (23, 14), (28, 7)], "teal", 2.2)
    line_chart(ic, [(6, 25), (10, 23), (14, 24), (18, 19), (23, 21), (28, 16)], "orange", 1.4)


@icon("meterlink")  # Interfata contor
def _(ic):
    monitor(ic, 2, 3, 18, 14, "teal")
    ic.add('<path d="M11 21 c0 6 6 6 9 4" fill="none" stroke="#4f6672" stroke-width="1.6"/>')
    gauge(ic, 24, 23, 7, "green")


@icon("operations")  # Evidenta operatii
def _(ic):
    gauge(ic, 13, 13, 10, "teal", angle=20)
    badge(ic, "wrench", 24, 24, 6.4)


@icon("radio")  # Radio citiri
def _(ic):
    ic.add('<path d="M16 14 L10 29 M16 14 L22 29 M12 24 h8" stroke="#4f6672" stroke-width="1.8" stroke-linecap="round" fill="none"/>')
    ic.add('<circle cx="16" cy="12" r="3" fill="%s" stroke="%s"/>' % (ic.grad("red"), dark("red")))
    for r in (6, 10):
        ic.add('<path d="M%g %g a%g %g 0 0 1 0 %g M%g %g a%g %g 0 0 0 0 %g" fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
               % (16 + r * 0.7, 12 - r * 0.7, r, r, r * 1.4, 16 - r * 0.7, 12 - r * 0.7, r, r, r * 1.4, PAL["blue"][1]))


@icon("energy")  # Bilant energetic
def _(ic):
    pie(ic, 14, 15, 11)
    flame(ic, 25, 23, 0.5)


@icon("production")  # Productie
def _(ic):
    factory(ic)


@icon("blocks")  # Debransari blocuri
def _(ic):
    building(ic, 3, 4, 17, 25, floors=6)
    badge(ic, "x", 24.5, 24.5, 6)


@icon("incidents")  # Avarii incidente
def _(ic):
    triangle(ic, 16, 17, 1.15)


@icon("water")  # Apa de adaos
def _(ic):
    drop(ic, 13, 17, 1.1)
    badge(ic, "plus", 24, 24, 6)


@icon("temperatures")  # Istoric temperaturi
def _(ic):
    thermometer(ic, 9, 3, 20)
    axis(ic, 15, 6, 14, 20)
    line_chart(ic, [(16, 22), (19, 16), (22, 18), (25, 11), (28.5, 13)], "red", 1.8)


@icon("map")  # Localizare
def _(ic):
    ic.add('<path d="M2 8 l9 -3 l10 3 l9 -3 v19 l-9 3 l-10 -3 l-9 3 z" fill="%s" stroke="%s" stroke-linejoin="round"/>'
           % (ic.grad("green"), dark("green")))
    ic.add('<path d="M11 5 v19 M21 8 v19" stroke="%s" stroke-width="0.8"/>' % dark("green"))
    ic.add('<path d="M3 17 c6 -2 9 3 14 0 s8 -3 12 -1" fill="none" stroke="%s" stroke-width="1.6"/>' % PAL["blue"][1])
    pin(ic, 17, 12, 0.85, "red")


@icon("scada")  # Monitorizare
def _(ic):
    monitor(ic, 2, 4, 28, 19, "blue")
    line_chart(ic, [(5, 17), (9, 12), (13, 15), (17, 8), (21, 12), (27, 9)], "gold", 1.8)


@icon("parameters")  # Parametri
def _(ic):
    monitor(ic, 2, 4, 28, 19, "teal")
    for i, x in enumerate((8, 16, 24)):
        ic.add('<path d="M%g 8 v11" stroke="#ffffff" stroke-width="1.4"/>' % x)
        ic.add('<rect x="%g" y="%g" width="5" height="3" rx="1" fill="%s" stroke="%s" stroke-width="0.6"/>'
               % (x - 2.5, (14, 9, 12)[i], PAL["orange"][1], dark("orange")))


@icon("hmi")  # HMI
def _(ic):
    ic.add('<rect x="4" y="3" width="24" height="26" rx="2.5" fill="#3a4a5a" stroke="#1f2a35"/>')
    ic.add('<rect x="6.5" y="5.5" width="19" height="15" fill="%s"/>' % ic.grad("blue"))
    ic.add('<rect x="9" y="8" width="6" height="4" fill="%s"/><rect x="17" y="8" width="6" height="4" fill="%s"/>'
           '<rect x="9" y="14" width="14" height="4" fill="#ffffff" opacity="0.8"/>' % (PAL["green"][1], PAL["red"][1]))
    for x in (8.5, 14, 19.5):
        ic.add('<rect x="%g" y="23" width="4" height="3.4" rx="1" fill="%s"/>' % (x, PAL["grey"][1]))


@icon("ping")  # Ping
def _(ic):
    monitor(ic, 2, 5, 18, 14, "blue")
    ic.add('<path d="M20 12 h5" stroke="#4f6672" stroke-width="1.5" stroke-dasharray="2 1.4"/>')
    building(ic, 25, 6, 5, 12, "grey", floors=3)
    badge(ic, "check", 20, 25, 5.8)


@icon("certificates")  # Certificate Urbanism
def _(ic):
    ic.add('<rect x="3" y="4" width="26" height="19" rx="1" fill="%s" stroke="%s"/>' % (ic.grad("paper"), dark("paper")))
    ic.add('<rect x="5" y="6" width="22" height="15" fill="none" stroke="%s" stroke-width="0.8"/>' % PAL["gold"][2])
    for y in (10, 13.5):
        ic.add('<path d="M8 %g h12" stroke="#9db0c6" stroke-width="1.2"/>' % y)
    ic.add('<path d="M20 20 l-2 9 l3.6 -2 l3.4 2 l-1.2 -9" fill="%s" stroke="%s" stroke-width="0.8"/>' % (PAL["red"][1], dark("red")))
    ic.add('<circle cx="22" cy="19" r="4.4" fill="%s" stroke="%s"/>' % (ic.grad("gold"), dark("gold")))


@icon("register")  # Registru debransari
def _(ic):
    book(ic, 5, 3, 19, 26, "brick")
    badge(ic, "x", 24.5, 24.5, 5.8)


@icon("staff")  # Angajati
def _(ic):
    person(ic, 11, 10, 1.0, "blue")
    person(ic, 22, 12, 0.85, "teal")


@icon("overtime")  # Ore
def _(ic):
    clock(ic, 14, 14, 11, "orange")
    badge(ic, "plus", 24.5, 24.5, 6)


@icon("overtimecal")  # Calendar
def _(ic):
    calendar(ic, 3, 5, 22, 22, "orange")
    badge(ic, "clock", 24.5, 24.5, 6)


@icon("registry")  # Registratura
def _(ic):
    book(ic, 3, 4, 18, 25, "purple")
    envelope(ic, 15, 16, 15, 11)


@icon("cameras")  # Camere supraveghere
def _(ic):
    camera(ic, 2, 6, 1.1)


@icon("dashboard")  # InfoGrafice
def _(ic):
    ic.add('<rect x="2" y="3" width="28" height="26" rx="2.5" fill="%s" stroke="%s"/>' % (ic.grad("paper"), dark("paper")))
    pie(ic, 10, 11, 5.6)
    bars(ic, 18, 17, [5, 9, 7], w=3, gap=1.2)
    ic.add('<path d="M5 25 h22" stroke="#9db0c6" stroke-width="1"/>')
    line_chart(ic, [(5, 24), (11, 21), (17, 23), (27, 19)], "blue", 1.4)


@icon("passwords")  # Parole acces
def _(ic):
    globe(ic, 12, 12, 10)
    key(ic, 15, 13, 0.7, "gold")


@icon("pdfarchive")  # Facturi platforma
def _(ic):
    page(ic, 5, 2, 20, 26)
    ic.add('<rect x="2" y="15" width="17" height="8" rx="1.5" fill="%s" stroke="%s"/>' % (ic.grad("red"), dark("red")))
    ic.add('<text x="10.5" y="21.4" font-family="DejaVu Sans" font-weight="bold" font-size="6" text-anchor="middle" fill="#ffffff">PDF</text>')


@icon("upload")  # Incarcari date
def _(ic):
    ic.add('<path d="M8 22 a5 5 0 0 1 1 -9.8 a7 7 0 0 1 13.4 -1 a5.2 5.2 0 0 1 1.6 10.8 z" fill="%s" stroke="%s"/>'
           % (ic.grad("blue"), dark("blue")))
    ic.add('<path d="M16 27 v-11 M12 19.6 l4 -4 l4 4" fill="none" stroke="#ffffff" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>')
    ic.add('<path d="M16 28 v-12" stroke="%s" stroke-width="0.6" opacity="0"/>' % dark("blue"))


@icon("repair")  # Reparare
def _(ic):
    cylinder(ic, 5, 7, 18, 19, "blue")
    badge(ic, "wrench", 24, 24, 6.4)


@icon("update")  # Actualizare
def _(ic):
    cylinder(ic, 5, 7, 18, 19, "blue")
    badge(ic, "refresh", 24, 24, 6.4)


@icon("backup")  # Back-up
def _(ic):
    ic.add('<rect x="3" y="12" width="26" height="16" rx="1" fill="%s" stroke="%s"/>' % (ic.grad("brick"), dark("brick")))
    ic.add('<rect x="2" y="8" width="28" height="5" rx="1" fill="%s" stroke="%s"/>' % (ic.grad("brick"), dark("brick")))
    ic.add('<rect x="12" y="16" width="8" height="3" rx="1.2" fill="#ffffff" stroke="%s" stroke-width="0.8"/>' % dark("brick"))
    cylinder(ic, 19, 3, 9, 9, "blue")


@icon("options")  # Optiuni
def _(ic):
    gear(ic, 13, 13, 10, "grey")
    gear(ic, 24, 23, 6, "blue")


@icon("users")  # Utilizatori
def _(ic):
    person(ic, 12, 9, 1.0, "blue")
    badge(ic, "lock", 24, 24, 6.4)


# application and program commands

@icon("logo")
def _(ic):
    ic.add('<circle cx="16" cy="16" r="14.5" fill="#ffffff" stroke="#1f4e8c" stroke-width="2"/>')
    ic.add('<path d="M16 4.5 C19.5 10 23.5 13 22.5 19.5 C21.8 24.5 18 27 16 27 C13 27 9.5 24.5 9.5 20 '
           'C9.5 16 12 14.5 13 11.5 C14.5 14.5 15 16 16.5 16.5 C17.5 13 16 8.5 16 4.5 Z" fill="%s" stroke="#b03a1e" stroke-width="0.6"/>'
           % ic.grad("orange"))
    ic.add('<rect x="7.5" y="23" width="17" height="2.5" rx="1" fill="#1f4e8c"/>')


@icon("about")
def _(ic):
    round_glyph(ic, "blue", "i")


@icon("help")
def _(ic):
    round_glyph(ic, "blue", "?")


@icon("site")
def _(ic):
    globe(ic, 16, 16, 13)


@icon("exit")
def _(ic):
    ic.add('<path d="M5 3 h14 v26 h-14 z" fill="%s" stroke="%s"/>' % (ic.grad("brick"), dark("brick")))
    ic.add('<path d="M5 3 l9 3 v26 l-9 -3 z" fill="%s" stroke="%s" stroke-linejoin="round"/>' % (ic.grad("brick", False), dark("brick")))
    ic.add('<circle cx="12" cy="18" r="1" fill="%s"/>' % dark("brick"))
    ic.add('<path d="M17 16 h12 M25 12 l4 4 l-4 4" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>'
           % PAL["red"][1])


@icon("info")  # the information pane
def _(ic):
    calendar(ic, 3, 5, 19, 19, "blue")
    round_glyph_small = '<circle cx="23" cy="23" r="7" fill="%s" stroke="%s"/>' % (ic.grad("blue"), dark("blue"))
    ic.add(round_glyph_small)
    ic.add('<text x="23" y="27" font-family="DejaVu Sans" font-weight="bold" font-size="11" text-anchor="middle" fill="#ffffff">i</text>')


@icon("collapse")
def _(ic):
    ic.add('<path d="M8 20 L16 12 L24 20" fill="none" stroke="#1f4f96" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>')


@icon("expand")
def _(ic):
    ic.add('<path d="M8 12 L16 20 L24 12" fill="none" stroke="#1f4f96" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>')


def swatch(top, bottom, edge):
    def draw(ic):
        ic.defs.append('<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                       '<stop offset="1" stop-color="%s"/></linearGradient>' % (top, bottom))
        ic.add('<rect x="3" y="5" width="26" height="22" rx="3" fill="url(#s)" stroke="%s" stroke-width="1.4"/>' % edge)
        ic.add('<rect x="3" y="5" width="26" height="6" rx="3" fill="%s"/>' % edge)
        ic.add('<rect x="7" y="15" width="8" height="8" rx="1" fill="#ffffff" opacity="0.9"/>')
        ic.add('<rect x="17" y="15" width="8" height="3" rx="1" fill="#ffffff" opacity="0.9"/>')
    return draw


ICONS["theme2007"] = swatch("#e3efff", "#afd2ff", "#6593cf")
ICONS["theme7"] = swatch("#ffffff", "#dae6f4", "#8da8c8")
ICONS["theme2010"] = swatch("#ffffff", "#d5e2f3", "#2c5faa")


def small_file(label, color):
    def draw(ic):
        page(ic, 5, 2, 20, 27, lines=False)
        ic.add('<rect x="2" y="14" width="22" height="11" rx="2" fill="%s" stroke="%s"/>' % (ic.grad(color), dark(color)))
        ic.add('<text x="13" y="22.6" font-family="DejaVu Sans" font-weight="bold" font-size="8" text-anchor="middle" fill="#ffffff">%s</text>' % label)
    return draw


ICONS["pdf"] = small_file("PDF", "red")
ICONS["xls"] = small_file("XLS", "green")


@icon("export")
def _(ic):
    page(ic, 3, 2, 19, 26)
    ic.add('<path d="M14 18 h13 M23 13.5 l4.5 4.5 l-4.5 4.5" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>'
           % PAL["green"][1])


# the information pane's buttons

@icon("masterdata")
def _(ic):
    cylinder(ic, 4, 6, 16, 20, "teal")
    page(ic, 15, 10, 14, 19, color="paper", fold=4)


@icon("calendar")
def _(ic):
    calendar(ic, 3, 5, 26, 24, "red", text="31")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in ICONS.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(make(draw))
    print(len(ICONS), "icons written to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
