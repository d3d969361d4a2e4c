#!/usr/bin/env python3
"""Draws the program icon (resource 128): a padlock with a keyhole, at 16, 32, 48,
64 and 256 pixels, into src/resources/vornakel.ico. The two large sizes keep the
icon sharp where Windows draws it large: at 150 % and more, and in Explorer's large
icon views; 256 is stored as PNG."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from bitmap_files import icon_file, write_if_changed
from raster import (Layer, circle, difference, intersection, polygon, rect, ring,
                    rounded_rect, render, union, vertical_gradient)

DESIGN = 48.0  # the drawing is made on a 48 x 48 grid and scaled
SIZES = (16, 32, 48, 64, 256)

OUTLINE_STEEL = (55, 60, 75)
OUTLINE_BRASS = (105, 62, 8)


def shackle(grow):
    """The bow of the lock: the upper half of a ring and two legs into the body."""
    inner, outer = 8.0 - grow, 13.0 + grow
    bow = intersection(ring(24, 19, inner, outer), rect(0, 0, DESIGN, 19))
    left = rect(11 - grow, 19, 16 + grow, 27)
    right = rect(32 - grow, 19, 37 + grow, 27)
    return union(bow, left, right)


def body(grow):
    return rounded_rect(6 - grow, 22 - grow, 42 + grow, 45 + grow, 4 + grow)


def keyhole():
    return union(circle(24, 31, 3.6), polygon([(22.2, 32), (25.8, 32), (27, 40.5), (21, 40.5)]))


def padlock_layers(size):
    # Small icons get a thicker outline, so the shape survives the scaling.
    line = 1.4 if size >= 32 else 2.2
    steel = vertical_gradient(5, (232, 236, 244), 27, (128, 136, 156))
    brass = vertical_gradient(22, (255, 214, 96), 45, (214, 132, 18))
    return [
        Layer(shackle(line), OUTLINE_STEEL),
        Layer(shackle(0.0), steel),
        Layer(body(line), OUTLINE_BRASS),
        Layer(body(0.0), brass),
        # A soft highlight along the top of the body.
        Layer(difference(rounded_rect(9, 24.5, 39, 28.5, 2), keyhole()), (255, 250, 225), 0.45),
        Layer(keyhole(), (72, 40, 6)),
    ]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'src', 'resources', 'vornakel.ico')
    images = [render(size, size, padlock_layers(size), DESIGN, DESIGN, samples=8) for size in SIZES]
    changed = write_if_changed(target, icon_file(images))
    print(('wrote ' if changed else 'unchanged ') + os.path.normpath(target))


if __name__ == '__main__':
    main(sys.argv)
