#!/usr/bin/env python3
"""Draws the toolbar's button images (BITMAP 128) into src/resources/toolbar.bmp:
three 32 x 32 pictures side by side, in the toolbar's button order: list clear,
encrypt, about. 8-bit with a palette; RGB(192,192,192) is the button face, the
colour the toolbar makes transparent."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from bitmap_files import bitmap8_file, write_if_changed
from palette import quantise
from raster import (Layer, circle, intersection, rect, ring, rounded_rect, render, segment,
                    union, flatten, vertical_gradient)

BUTTON = 32
BUTTON_FACE = (192, 192, 192)
# Greys that the system's 3-D colour mapping replaces in a toolbar bitmap.
MAPPED_GREYS = ((128, 128, 128), (223, 223, 223))

INK = (40, 44, 56)
PAPER = (252, 252, 248)
LINE_BLUE = (92, 120, 170)


def sheet_layers():
    """A sheet of paper with list rows: the common ground of the first two buttons."""
    layers = [Layer(rect(4.5, 2.5, 23.5, 29.5), INK), Layer(rect(5.7, 3.7, 22.3, 28.3), PAPER)]
    for k in range(4):
        top = 7.5 + 5 * k
        layers.append(Layer(rect(8.5, top, 19.5, top + 1.6), LINE_BLUE))
    return layers


def list_clear_layers():
    """The list sheet crossed out with a red X."""
    def cross(grow):
        return union(segment(17, 16, 28, 27, 2.0 + grow), segment(28, 16, 17, 27, 2.0 + grow))
    return sheet_layers() + [Layer(cross(1.2), (110, 12, 12)), Layer(cross(0.0), (226, 42, 36))]


def encrypt_layers():
    """The sheet with a small padlock over its lower right corner."""
    cx, top, bottom = 21.5, 19.0, 29.8  # centre line, body top and bottom

    def bow(grow):
        return intersection(ring(cx, top - 2, 3.2 - grow, 6.2 + grow), rect(0, 0, BUTTON, top - 2))

    def legs(grow):
        return union(rect(cx - 6.2 - grow, top - 2, cx - 3.2 + grow, top + 1.5),
                     rect(cx + 3.2 - grow, top - 2, cx + 6.2 + grow, top + 1.5))

    def body(grow):
        return rounded_rect(cx - 8.5 - grow, top - grow, cx + 8.5 + grow, bottom + grow, 2 + grow)

    steel = vertical_gradient(top - 8, (236, 240, 248), top + 2, (120, 128, 150))
    brass = vertical_gradient(top, (255, 216, 100), bottom, (210, 128, 16))
    return sheet_layers() + [
        Layer(union(bow(1.1), legs(1.1)), INK),
        Layer(union(bow(0.0), legs(0.0)), steel),
        Layer(body(1.1), (96, 56, 6)),
        Layer(body(0.0), brass),
        Layer(union(circle(cx, top + 4.5, 1.7), rect(cx - 0.8, top + 4.5, cx + 0.8, top + 8.3)), (70, 38, 4)),
    ]


def about_layers():
    """A blue disc with a white letter i."""
    disc = vertical_gradient(3, (96, 160, 236), 29, (22, 70, 160))
    return [
        Layer(circle(16, 16, 14), (16, 40, 96)),
        Layer(circle(16, 16, 12.8), disc),
        Layer(circle(16, 9.2, 2.3), PAPER),
        Layer(union(rounded_rect(14, 13, 18, 24.5, 1), rect(12.5, 22.5, 19.5, 24.5),
                    rect(12.5, 13, 18, 14.8)), PAPER),
    ]


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'src', 'resources', 'toolbar.bmp')
    pictures = [flatten(render(BUTTON, BUTTON, layers(), samples=8), BUTTON_FACE)
                for layers in (list_clear_layers, encrypt_layers, about_layers)]
    palette, indexed = quantise(pictures, 256, fixed=[BUTTON_FACE], avoid=MAPPED_GREYS)
    strip = [sum((image[y] for image in indexed), []) for y in range(BUTTON)]
    changed = write_if_changed(target, bitmap8_file(palette, strip))
    print(('wrote ' if changed else 'unchanged ') + os.path.normpath(target))


if __name__ == '__main__':
    main(sys.argv)
