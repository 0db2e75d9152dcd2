#!/usr/bin/env python3
"""Generates src/game/level-data.cpp, the terrain height table.

Usage: python3 tools/make_level_data.py [output]   (default: src/game/level-data.cpp)
Deterministic: the seed is fixed, and only random.random() and shuffle() are
used, whose sequences Python keeps stable.

The shape comes from hand-placed keyframes (hills, the mountain range, the
valleys and the landing pads), joined by a monotone cubic and roughened by
value noise that is pinned to zero at every keyframe. A fix-up pass then
tunes the number of small ledges (runs of equal values) and the script
refuses to write anything that breaks the table's invariants.
"""

import math
import os
import random
import sys

SIZE = 1049
VMIN, VMAX = 43, 350
SEED = 19790
TARGET_RUNS = 118          # runs of two or more equal neighbours
LONG_RUN = 10              # runs this long are landing pads, and only these

# Landing pads: (first entry, last entry, value). The only runs of 10 or more.
PADS = [
    (85, 98, 193),
    (200, 214, 72),
    (385, 394, 350),
    (582, 645, 44),
    (702, 712, 129),
    (762, 788, 50),
    (811, 841, 43),
    (917, 931, 165),
    (974, 983, 228),
]

# Shape between the pads: (entry, value, roughness in value steps).
# Roughness is the noise amplitude on the stretch that ends at that keyframe.
KEYS = [
    (3, 115, 0),
    (22, 128, 5), (41, 150, 7), (52, 141, 5), (68, 168, 7),
    (85, 193, 5),
    (98, 193, 0),
    (118, 210, 6), (131, 204, 5), (150, 166, 8), (171, 124, 8), (186, 96, 6),
    (200, 72, 4),
    (214, 72, 0),
    (236, 118, 6), (251, 142, 7), (266, 131, 6), (289, 196, 9),
    (303, 188, 6), (322, 246, 10), (338, 232, 8), (356, 292, 10),
    (370, 318, 8), (385, 350, 5),
    (394, 350, 0),
    (404, 318, 6), (414, 337, 7), (428, 286, 9), (446, 298, 8),
    (468, 226, 12), (488, 239, 9), (514, 164, 12), (531, 152, 7),
    (552, 96, 9), (571, 58, 5), (582, 44, 2),
    (645, 44, 0),
    (661, 71, 5), (678, 94, 6), (690, 117, 5), (702, 129, 3),
    (712, 129, 0),
    (726, 104, 5), (739, 96, 4), (752, 66, 4), (762, 50, 2),
    (788, 50, 0),
    (796, 47, 1), (802, 48, 1), (811, 43, 1),
    (841, 43, 0),
    (852, 49, 2), (868, 86, 6), (884, 112, 7), (897, 108, 5), (917, 165, 6),
    (931, 165, 0),
    (947, 190, 6), (958, 187, 5), (974, 228, 5),
    (983, 228, 0),
    (996, 204, 6), (1008, 196, 5), (1022, 151, 7), (1036, 126, 5),
    (1047, 115, 3),
    (1048, 116, 0),
]

# Where steeper neighbours are fine: the flanks of the mountain range.
STEEP_FROM, STEEP_TO = 300, 560
MAX_STEP, MAX_STEP_STEEP = 6, 10


def pchip(xs, ys):
    """Monotone cubic through (xs, ys): no overshoot, so keyframes stay peaks."""
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    d = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    m = [0.0] * n
    for k in range(1, n - 1):
        if d[k - 1] * d[k] > 0:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k])
    # Ends keep the slope of their neighbouring secant so pads get a crisp edge.
    m[0], m[-1] = d[0], d[-1]

    def at(x):
        k = 0
        while k < n - 2 and x > xs[k + 1]:
            k += 1
        t = (x - xs[k]) / h[k]
        t2, t3 = t * t, t * t * t
        return ((2 * t3 - 3 * t2 + 1) * ys[k] + (t3 - 2 * t2 + t) * h[k] * m[k]
                + (-2 * t3 + 3 * t2) * ys[k + 1] + (t3 - t2) * h[k] * m[k + 1])
    return at


def value_noise(rng):
    """Octaves of lattice noise, roughly in [-1, 1]. The middle octaves are
    ridged (folded at zero) so slopes meet in creases instead of round humps."""
    octaves = []
    for period, weight, ridged in ((64, 0.42, False), (29, 0.30, True),
                                   (13, 0.20, True), (6, 0.08, False)):
        lattice = [rng.random() * 2 - 1 for _ in range(SIZE // period + 3)]
        octaves.append((period, weight, ridged, lattice))

    def at(x):
        total = 0.0
        for period, weight, ridged, lattice in octaves:
            p = x / period
            k = int(p)
            t = p - k
            t = t * t * (3 - 2 * t)
            n = lattice[k] * (1 - t) + lattice[k + 1] * t
            total += weight * ((1 - 2 * abs(n)) if ridged else n)
        return total
    return at


def runs(v):
    """(first, last, value) for every maximal run of equal neighbours."""
    out, start = [], 0
    for i in range(1, len(v) + 1):
        if i == len(v) or v[i] != v[start]:
            out.append((start, i - 1, v[start]))
            start = i
    return out


def build_shape(rng):
    noise = value_noise(rng)
    v = [0] * SIZE
    pad_at = {s: (e, val) for s, e, val in PADS}
    i = 0
    while i < len(KEYS) - 1:
        # One stretch runs from a pad (or the map edge) to the next one.
        j = i + 1
        while j < len(KEYS) - 1 and KEYS[j][0] not in pad_at:
            j += 1
        xs = [k[0] for k in KEYS[i:j + 1]]
        ys = [k[1] for k in KEYS[i:j + 1]]
        curve = pchip(xs, ys)
        for a in range(i, j):
            x0, x1, amp = KEYS[a][0], KEYS[a + 1][0], KEYS[a + 1][2]
            n0, n1 = noise(x0), noise(x1)
            for x in range(x0, x1 + 1):
                t = (x - x0) / (x1 - x0)
                bump = noise(x) - (n0 * (1 - t) + n1 * t)
                v[x] = curve(x) + amp * bump * 3.0
        if KEYS[j][0] in pad_at:
            e, val = pad_at[KEYS[j][0]]
            for x in range(KEYS[j][0], e + 1):
                v[x] = val
            i = next(k for k in range(j, len(KEYS)) if KEYS[k][0] == e)
        else:
            i = j
    v[0:3] = [KEYS[0][1]] * 3
    return [int(math.floor(x + 0.5)) for x in v]


def protected(v):
    """Entries the fix-ups must not touch: pads, their edges and the end rows."""
    keep = set(range(0, 5)) | {SIZE - 2, SIZE - 1}
    for s, e, _ in PADS:
        keep |= set(range(s - 2, e + 2))
    return keep


def settle_edges(v):
    """Pads must end where they are drawn and must not follow another run."""
    pads = {(s, e) for s, e, _ in PADS}
    for i in range(SIZE):
        inside = any(s <= i <= e for s, e in pads)
        if not inside:
            v[i] = min(max(v[i], VMIN + 1), VMAX - 1)
    for s, e, val in PADS:
        for edge, away in ((s - 1, s - 2), (e + 1, e + 2)):
            if v[edge] == val:
                v[edge] += 1 if v[away] >= val else -1
        # A pad right after the end of another run gets split by the level builder.
        if v[s - 2] == v[s - 1]:
            step = 1 if v[s - 3] > v[s - 2] else -1
            v[s - 2] += step
    if v[4] == v[3]:
        v[4] += 1  # the opening ledge is exactly four long


def is_spike(v, i):
    a, b = v[i] - v[i - 1], v[i] - v[i + 1]
    return a * b > 0 and min(abs(a), abs(b)) >= 3


def ok_locally(v, i):
    lo, hi = max(1, i - 2), min(SIZE - 2, i + 2)
    if any(is_spike(v, k) for k in range(lo, hi + 1)):
        return False
    if not VMIN < v[i] < VMAX:
        return False
    limit = MAX_STEP_STEEP if STEEP_FROM <= i <= STEEP_TO else MAX_STEP
    return abs(v[i] - v[i - 1]) <= limit and abs(v[i + 1] - v[i]) <= limit


def short_run_count(v):
    return sum(1 for s, e, _ in runs(v) if e > s)


def tune_runs(v, rng):
    """Adds or removes small ledges one at a time until the count is right."""
    keep = protected(v)
    for _ in range(2000):
        have = short_run_count(v)
        if have == TARGET_RUNS:
            return
        order = list(range(2, SIZE - 2))
        rng.shuffle(order)
        for i in order:
            if i in keep or i + 1 in keep or i - 1 in keep:
                continue
            old = v[i]
            if have > TARGET_RUNS:
                # Break a two-long ledge by leaning its second entry downhill.
                if not (v[i - 1] == v[i] and v[i - 2] != v[i] and v[i + 1] != v[i]):
                    continue
                if abs(v[i + 1] - v[i]) < 2:
                    continue
                v[i] += 1 if v[i + 1] > v[i] else -1
            else:
                # Flatten a gentle slope into a two-long ledge.
                if not (v[i - 1] != v[i] and v[i + 1] != v[i] and v[i - 2] != v[i - 1]):
                    continue
                if not (v[i - 1] < v[i] < v[i + 1] or v[i - 1] > v[i] > v[i + 1]):
                    continue
                if abs(v[i] - v[i - 1]) > 2 or v[i + 1] == v[i - 1]:
                    continue
                v[i] = v[i - 1]
            if ok_locally(v, i) and short_run_count(v) == have + (
                    -1 if have > TARGET_RUNS else 1):
                break
            v[i] = old
        else:
            raise SystemExit("cannot reach %d runs (stuck at %d)" % (TARGET_RUNS, have))
    raise SystemExit("run tuning did not settle")


def check(v):
    """Every fact the game relies on; the table is not written if one fails."""
    errors = []

    def need(cond, what):
        if not cond:
            errors.append(what)

    need(len(v) == SIZE, "size")
    need(all(VMIN <= x <= VMAX for x in v), "bounds")
    need(v.index(VMAX) == 385, "first maximum at %d" % v.index(VMAX))
    need(v.index(VMIN) == 811, "first minimum at %d" % v.index(VMIN))
    need(v[0:4] == [115] * 4 and v[4] != 115, "opening rows")
    need(v[1047] == 115 and v[1048] == 116, "closing rows")
    rs = runs(v)
    need(short_run_count(v) == TARGET_RUNS, "run count %d" % short_run_count(v))
    need([r for r in rs if r[1] - r[0] + 1 >= LONG_RUN] == PADS, "long runs")
    for s, _, _ in PADS:
        need(v[s - 2] != v[s - 1], "pad at %d follows a run" % s)
    for i in range(1, SIZE - 1):
        need(not is_spike(v, i), "spike at %d" % i)
    for i in range(1, SIZE):
        limit = MAX_STEP_STEEP if STEEP_FROM <= i <= STEEP_TO else MAX_STEP
        need(abs(v[i] - v[i - 1]) <= limit, "slope %d at %d" % (v[i] - v[i - 1], i))
    if errors:
        raise SystemExit("level data rejected:\n  " + "\n  ".join(errors[:30]))


def render(v):
    lines = [
        "// Terrain profile, generated by tools/make_level_data.py (seed %d)." % SEED,
        "// Do not edit by hand: change the keyframes there and run",
        "//   python3 tools/make_level_data.py",
        "",
        '#include "level-data.h"',
        "",
        "const int level_array_data[kLevelArraySize] = {",
    ]
    for k in range(0, SIZE, 16):
        row = ", ".join("%3d" % x for x in v[k:k + 16])
        lines.append("    " + row + ",")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "game", "level-data.cpp")
    rng = random.Random(SEED)
    v = build_shape(rng)
    settle_edges(v)
    tune_runs(v, rng)
    check(v)
    with open(out, "w") as f:
        f.write(render(v))
    print("wrote %s: %d entries, %d runs of 2+" % (out, SIZE, short_run_count(v)))


if __name__ == "__main__":
    main()
