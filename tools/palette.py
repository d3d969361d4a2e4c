"""Reduces RGB pictures to a small shared palette (for 8-bit bitmaps and RLE8 video).

Weighted k-means over the distinct colours, seeded deterministically, with some
colours fixed in place (the transparent background must keep its exact value and
its index).
"""

from collections import Counter


def _distance2(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2


def _nearest(colour, palette):
    best, best_d = 0, None
    for i, entry in enumerate(palette):
        d = _distance2(colour, entry)
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def _seed_centres(counts, wanted):
    """Most frequent colour first, then repeatedly the colour farthest from all chosen."""
    colours = sorted(counts, key=lambda c: (-counts[c], c))
    centres = [colours[0]]
    nearest_d = {c: _distance2(c, centres[0]) for c in colours}
    while len(centres) < wanted:
        far = max(colours, key=lambda c: (nearest_d[c] * counts[c] ** 0.5, c))
        if nearest_d[far] == 0:
            break
        centres.append(far)
        for c in colours:
            nearest_d[c] = min(nearest_d[c], _distance2(c, far))
    return centres


def _kmeans(counts, centres, fixed, iterations=12):
    movable = list(centres)
    for _ in range(iterations):
        sums = [[0, 0, 0, 0] for _ in movable]
        all_centres = list(fixed) + movable
        for colour, n in counts.items():
            i = _nearest(colour, all_centres) - len(fixed)
            if i < 0:
                continue
            s = sums[i]
            s[0] += colour[0] * n
            s[1] += colour[1] * n
            s[2] += colour[2] * n
            s[3] += n
        movable = [(round(s[0] / s[3]), round(s[1] / s[3]), round(s[2] / s[3])) if s[3] else c
                   for s, c in zip(sums, movable)]
    return movable


def quantise(images, size, fixed=(), avoid=()):
    """Returns (palette, indexed images) for a list of images (rows of RGB tuples).

    The palette has at most `size` entries, starts with the `fixed` colours in
    their order, and holds none of the `avoid` colours except where fixed (the
    toolbar loader re-maps some greys). Every pixel maps to its nearest entry.
    """
    fixed = [tuple(c) for c in fixed]
    counts = Counter(tuple(p) for image in images for row in image for p in row)
    for c in fixed:
        counts.pop(c, None)
    room = size - len(fixed)
    if len(counts) <= room:
        free = sorted(counts)
    else:
        free = _kmeans(counts, _seed_centres(counts, room), fixed)
    free = [_nudge(c, avoid) for c in free]
    palette = fixed + sorted(set(free) - set(fixed))
    lookup = {}
    indexed = []
    for image in images:
        out = []
        for row in image:
            out_row = []
            for p in row:
                p = tuple(p)
                if p not in lookup:
                    lookup[p] = _nearest(p, palette)
                out_row.append(lookup[p])
            out.append(out_row)
        indexed.append(out)
    return palette, indexed


def _nudge(colour, avoid):
    while colour in avoid:
        colour = (colour[0], colour[1], min(255, colour[2] + 1) if colour[2] < 255 else 254)
    return colour
