#!/usr/bin/env python3
"""Writes the four bundled model files (ThreeD, Crystal, AirPlane, StarWars) into models/.

The .SB files in the repository are this script's output; edit the shapes here and run
    python3 tools/modelgen/make_models.py [OUTPUT_DIR]
Records use the exact fixed columns the loader reads, with CR LF line ends.
Model y grows downwards on the screen, so "up" is negative y.
"""

import math
import os
import sys


class Model:
    """Numbered points and the edges between them, written as Point and Line records."""

    def __init__(self, name, title, radius_limit):
        self.name = name
        self.title = title
        self.radius_limit = radius_limit
        self.points = []  # (x, y, z), numbered from 1 in order
        self.index = {}
        self.lines = []
        self.line_set = set()

    def point(self, x, y, z):
        key = tuple(round(v, 2) + 0.0 for v in (x, y, z))
        if key not in self.index:
            self.points.append(key)
            self.index[key] = len(self.points)
        return self.index[key]

    def line(self, a, b):
        if a == b:
            return
        key = (min(a, b), max(a, b))
        if key not in self.line_set:
            self.line_set.add(key)
            self.lines.append((a, b))

    def path(self, numbers, closed=False):
        for a, b in zip(numbers, numbers[1:]):
            self.line(a, b)
        if closed and len(numbers) > 2:
            self.line(numbers[-1], numbers[0])

    def ring(self, coords):
        """A closed polygon through the given points; returns their numbers."""
        numbers = [self.point(*c) for c in coords]
        self.path(numbers, closed=True)
        return numbers

    def fit(self, radius):
        """Scales the whole model about the origin so its farthest point lies at `radius`."""
        k = radius / max(math.sqrt(sum(v * v for v in p)) for p in self.points)
        self.points = [tuple(round(v * k, 1) + 0.0 for v in p) for p in self.points]
        return self

    def check(self):
        if len(set(self.points)) != len(self.points):
            raise ValueError(f"{self.name}: two points have the same coordinates")
        if len(self.points) > 999:
            raise ValueError(f"{self.name}: {len(self.points)} points do not fit 3 columns")
        for p in self.points:
            r = math.sqrt(sum(v * v for v in p))
            if r > self.radius_limit:
                raise ValueError(f"{self.name}: point {p} lies {r:.1f} from the origin")
            for v in p:
                if len(number_text(v)) > 7:
                    raise ValueError(f"{self.name}: coordinate {v} is wider than 7 characters")

    def records(self):
        yield f"{self.name}.SB: {self.title}"
        yield f"{len(self.points)} points, {len(self.lines)} edges; made by tools/modelgen/make_models.py"
        yield ""
        for n, (x, y, z) in enumerate(self.points, start=1):
            yield "Point" + " " * 5 + f"{n:>3}" + "".join(f"{number_text(v):>10}" for v in (x, y, z))
        yield ""
        for a, b in self.lines:
            yield "Line" + " " * 7 + f"{a:>3}" + " " * 6 + f"{b:>3}"

    def write(self, directory):
        self.check()
        path = os.path.join(directory, f"{self.name}.SB")
        with open(path, "wb") as f:
            f.write("".join(r + "\r\n" for r in self.records()).encode("ascii"))
        return path


def number_text(v):
    """The shortest decimal text for v with at most two decimals: 12, -3.5, 0.25."""
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def extrude(model, outline, z_front, z_back):
    """A flat outline as a solid slab: front and back outlines joined at every corner."""
    front = model.ring([(x, y, z_front) for x, y in outline])
    back = model.ring([(x, y, z_back) for x, y in outline])
    for a, b in zip(front, back):
        model.line(a, b)


def placed(outline, dx, dy=0.0, k=1.0):
    return [((x + dx) * k, (y + dy) * k) for x, y in outline]


# ---------------------------------------------------------------- ThreeD

# Block glyphs 90 wide and 130 high, strokes 26 wide, in glyph units; y down (top is -65).
GLYPH_3 = [
    (0, -65), (76, -65), (90, -51), (90, -10), (81, 0), (90, 10), (90, 51), (76, 65),
    (0, 65), (0, 39), (64, 39), (64, 13), (22, 13), (22, -13), (64, -13), (64, -39),
    (0, -39),
]
GLYPH_D_OUTER = [(0, -65), (62, -65), (90, -37), (90, 37), (62, 65), (0, 65)]
GLYPH_D_INNER = [(26, -39), (51, -39), (64, -26), (64, 26), (51, 39), (26, 39)]


def three_d():
    m = Model("ThreeD", 'the figure "3D" in extruded block characters', 140)
    k = 1.1  # glyph units to model units
    depth = 24
    left_3 = -103  # "3" spans -103..-13, a gap of 26, then "D" spans 13..103
    left_d = 13
    extrude(m, placed(GLYPH_3, left_3, k=k), -depth, depth)
    extrude(m, placed(GLYPH_D_OUTER, left_d, k=k), -depth, depth)
    extrude(m, placed(GLYPH_D_INNER, left_d, k=k), -depth, depth)
    return m


# ---------------------------------------------------------------- Crystal


def rotate_z(p, angle):
    x, y, z = p
    c, s = math.cos(angle), math.sin(angle)
    return (x * c - y * s, x * s + y * c, z)


def rotate_x(p, angle):
    x, y, z = p
    c, s = math.cos(angle), math.sin(angle)
    return (x, y * c - z * s, y * s + z * c)


def add(p, q):
    return tuple(a + b for a, b in zip(p, q))


def hex_crystal(m, radius, half_length, tip, tilt_z=0.0, tilt_x=0.0, offset=(0, 0, 0)):
    """A double-terminated hexagonal prism along y: a six-sided column with a pointed
    six-faced pyramid at each end."""

    def place(p):
        return add(rotate_x(rotate_z(p, tilt_z), tilt_x), offset)

    corners = [(radius * math.cos(a), radius * math.sin(a))
               for a in (math.pi / 6 + i * math.pi / 3 for i in range(6))]
    top = m.ring([place((x, -half_length, z)) for x, z in corners])
    bottom = m.ring([place((x, half_length, z)) for x, z in corners])
    apex_top = m.point(*place((0, -tip, 0)))
    apex_bottom = m.point(*place((0, tip, 0)))
    for t, b in zip(top, bottom):
        m.line(t, b)
        m.line(t, apex_top)
        m.line(b, apex_bottom)


def crystal():
    m = Model("Crystal", "a cluster of three double-terminated hexagonal crystals", 140)
    hex_crystal(m, 40, 58, 124)
    # The two smaller ones grow out of the lower half, leaning outwards and apart in depth.
    hex_crystal(m, 22, 34, 66, tilt_z=math.radians(33), tilt_x=math.radians(-14),
                offset=(46, 24, 12))
    hex_crystal(m, 17, 26, 52, tilt_z=math.radians(-41), tilt_x=math.radians(18),
                offset=(-42, 36, -10))
    return m


# ---------------------------------------------------------------- AirPlane


def body_section(x, half_width, half_height, y_centre=0.0, z_centre=0.0):
    """Four points around a body at station x: top, right, bottom, left (right is +z)."""
    return [(x, y_centre - half_height, z_centre), (x, y_centre, z_centre + half_width),
            (x, y_centre + half_height, z_centre), (x, y_centre, z_centre - half_width)]


def lofted_body(m, sections, nose=None, tail=None):
    """A body through four-point cross-sections joined lengthwise, closed by end points."""
    rings = [m.ring(s) for s in sections]
    for a, b in zip(rings, rings[1:]):
        for p, q in zip(a, b):
            m.line(p, q)
    for end, ring in ((nose, rings[0]), (tail, rings[-1])):
        if end is not None:
            tip = m.point(*end)
            for p in ring:
                m.line(tip, p)
    return rings


def mirrored(outline):
    return [(x, y, -z) for x, y, z in outline]


def airplane():
    m = Model("AirPlane", "a twin-engined airliner: fuselage, swept wings, engines, tail", 110)
    # Fuselage along x, nose at +x, its underside sweeping up into the tail.
    lofted_body(m, [body_section(80, 7, 6, 1), body_section(64, 10, 10),
                    body_section(-38, 10, 10), body_section(-66, 7, 7, -3),
                    body_section(-86, 3, 3, -6)], nose=(95, 0, 3), tail=(-94, 0, -7))
    for side in (1, -1):
        flip = (lambda o: o) if side > 0 else mirrored
        # Swept low wing with dihedral: the tip is higher, so its y is smaller.
        m.ring(flip([(24, 6, 9), (-14, 6, 9), (-44, -2, 90), (-33, -2, 90)]))
        # Engine pod under the wing on a short pylon.
        z = 36 * side
        lofted_body(m, [body_section(30, 5, 5, 13, z), body_section(17, 6, 6, 13, z),
                        body_section(2, 5, 5, 13, z)])
        m.path([m.point(17, 7, z), m.point(4, 3.4, z), m.point(2, 8, z)])
        # Tailplane.
        m.ring(flip([(-68, -5, 5), (-84, -6, 3), (-98, -9, 36), (-89, -9, 36)]))
    # Fin, raked back.
    m.ring([(-60, -10, 0), (-86, -9, 0), (-102, -44, 0), (-90, -44, 0)])
    return m.fit(106)


# ---------------------------------------------------------------- StarWars


def starfighter():
    # Its box is centred 44 pixels from the screen's right edge: at the demo's half size, a
    # fighter within 88 units of its centre is never cut off there.
    m = Model("StarWars", "a space fighter: arrow hull, canopy, delta wings, canards, fins, cannons",
              88)
    # Hull: a long arrowhead, nose at +x, through diamond-shaped sections.
    lofted_body(m, [body_section(60, 9, 6), body_section(10, 15, 9), body_section(-52, 17, 10)],
                nose=(100, 0, 1))
    # Engine block at the back.
    lofted_body(m, [body_section(-52, 17, 10), body_section(-64, 13, 8)])
    # Canopy: a bubble on the hull's top ridge.
    top_front = m.point(48, -7.5, 0)
    top_back = m.point(8, -9, 0)
    ridge = [m.point(38, -16, 0), m.point(20, -17, 0)]
    sides = [m.point(30, -7.6, 7), m.point(30, -7.6, -7)]
    m.path([top_front, ridge[0], ridge[1], top_back])
    for s in sides:
        m.path([top_front, s, top_back])
        m.line(s, ridge[0])
        m.line(s, ridge[1])
    for side in (1, -1):
        flip = (lambda o: o) if side > 0 else mirrored
        # Broad delta wing, its tip bent down below the hull.
        wing = flip([(14, 2, 15), (-52, 2, 17), (-66, 12, 64), (-30, 12, 64)])
        m.ring(wing)
        # Panel lines: a rib across the middle of the wing.
        m.line(m.point(-8, 7, 39.5 * side), m.point(-59, 7, 40.5 * side))
        # Canard near the nose.
        m.ring(flip([(56, 1, 7), (42, 1, 8), (34, 3, 25), (40, 3, 25)]))
        # Cannon pod on the wing tip, its barrel reaching forward.
        z = 66 * side
        lofted_body(m, [body_section(-68, 3, 3, 12, z), body_section(-30, 4, 4, 12, z),
                        body_section(-4, 3, 3, 12, z)])
        m.path([m.point(-4, 12, z), m.point(30, 12, z)])
        # Fin on the engine block, leaning outwards.
        m.ring(flip([(-36, -9, 10), (-62, -8, 9), (-76, -36, 24), (-62, -36, 24)]))
    return m.fit(87.9)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "models")
    os.makedirs(out, exist_ok=True)
    for make in (three_d, crystal, airplane, starfighter):
        print(make().write(out))


if __name__ == "__main__":
    main()
