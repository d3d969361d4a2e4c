"""Small supersampling rasteriser for the program's artwork.

A picture is a list of layers painted in order, each a shape (a predicate on a
point in design units) and a paint (a colour, or a function of the point giving
one). Every pixel is sampled on an n x n grid, so edges come out smooth at any
output size. Pure Python, deterministic, no third-party modules.
"""

import math

RGB_WHITE = (255, 255, 255)


# ---------------------------------------------------------------------------
# Shapes: functions (x, y) -> bool in design units.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_inner, r_outer):
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        return r_inner * r_inner <= d2 <= r_outer * r_outer
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        # Distance to the inner rectangle whose corners are the arcs' centres.
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def segment(x0, y0, x1, y1, half_width):
    """A line of the given half width with round ends."""
    vx, vy = x1 - x0, y1 - y0
    length2 = vx * vx + vy * vy

    def inside(x, y):
        t = ((x - x0) * vx + (y - y0) * vy) / length2 if length2 else 0.0
        t = min(1.0, max(0.0, t))
        px, py = x0 + t * vx - x, y0 + t * vy - y
        return px * px + py * py <= half_width * half_width
    return inside


def polygon(points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y):
                cross_x = xi + (y - yi) * (xj - xi) / (yj - yi)
                if x < cross_x:
                    result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def intersection(*shapes):
    return lambda x, y: all(s(x, y) for s in shapes)


def difference(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


# ---------------------------------------------------------------------------
# Paints: a colour tuple, or functions (x, y) -> colour.

def vertical_gradient(y0, top, y1, bottom):
    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return paint


def diagonal_gradient(x0, y0, first, x1, y1, last):
    vx, vy = x1 - x0, y1 - y0
    length2 = vx * vx + vy * vy

    def paint(x, y):
        t = ((x - x0) * vx + (y - y0) * vy) / length2
        t = min(1.0, max(0.0, t))
        return tuple(a + (b - a) * t for a, b in zip(first, last))
    return paint


class Layer:
    """One filled shape; opacity below 1 lets the layers beneath show through."""

    def __init__(self, shape, paint, opacity=1.0):
        self.shape = shape
        self.paint = paint
        self.opacity = opacity

    def colour_at(self, x, y):
        return self.paint(x, y) if callable(self.paint) else self.paint


def render(width, height, layers, design_width=None, design_height=None, samples=4):
    """Renders the layers into rows of (r, g, b, a) tuples, 0..255 each.

    The design space spans design_width x design_height units (the pixel size
    when not given); a pixel is the mean of samples x samples points.
    """
    design_width = design_width or width
    design_height = design_height or height
    sx, sy = design_width / width, design_height / height
    offsets = [(i + 0.5) / samples for i in range(samples)]
    count = samples * samples
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc_r = acc_g = acc_b = acc_a = 0.0
            for oy in offsets:
                y = (py + oy) * sy
                for ox in offsets:
                    x = (px + ox) * sx
                    r, g, b, a = _composite_point(layers, x, y)
                    acc_r += r * a
                    acc_g += g * a
                    acc_b += b * a
                    acc_a += a
            row.append(_unpremultiply(acc_r, acc_g, acc_b, acc_a, count))
        rows.append(row)
    return rows


def _composite_point(layers, x, y):
    """Paints the layers at one point, back to front ("over" operator)."""
    r = g = b = a = 0.0
    for layer in layers:
        if not layer.shape(x, y):
            continue
        lr, lg, lb = layer.colour_at(x, y)
        la = layer.opacity
        out_a = la + a * (1.0 - la)
        if out_a > 0.0:
            r = (lr * la + r * a * (1.0 - la)) / out_a
            g = (lg * la + g * a * (1.0 - la)) / out_a
            b = (lb * la + b * a * (1.0 - la)) / out_a
        a = out_a
    return r, g, b, a


def _unpremultiply(acc_r, acc_g, acc_b, acc_a, count):
    if acc_a <= 0.0:
        return (0, 0, 0, 0)
    return (_channel(acc_r / acc_a), _channel(acc_g / acc_a), _channel(acc_b / acc_a),
            _channel(255.0 * acc_a / count))


def _channel(value):
    return max(0, min(255, int(math.floor(value + 0.5))))


def flatten(rows, background):
    """Composites RGBA rows over an opaque background colour: rows of (r, g, b).

    Pixels that no shape touches keep the background colour exactly, which the
    toolbar and the animation rely on to find their transparent parts.
    """
    flat = []
    for row in rows:
        out = []
        for r, g, b, a in row:
            if a == 0:
                out.append(tuple(background))
                continue
            t = a / 255.0
            out.append((_channel(r * t + background[0] * (1 - t)),
                        _channel(g * t + background[1] * (1 - t)),
                        _channel(b * t + background[2] * (1 - t))))
        flat.append(out)
    return flat


def outlined(shape_for_grow, paint, outline_colour, grow):
    """Two layers: the shape grown by `grow` units in the outline colour, then the shape."""
    return [Layer(shape_for_grow(grow), outline_colour), Layer(shape_for_grow(0.0), paint)]
