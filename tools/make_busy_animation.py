#!/usr/bin/env python3
"""Draws the searching dialog's busy animation ("AVI" 136) into src/resources/busy.avi:
a magnifying glass circling over an open folder. 8 frames of 48 x 45 pixels,
RLE8 with a 64-colour palette, 5 frames a second."""

import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from avi_rle8 import avi_file
from bitmap_files import write_if_changed
from palette import quantise
from raster import (Layer, circle, diagonal_gradient, polygon, rect, ring, rounded_rect,
                    render, segment, union, flatten, vertical_gradient)

WIDTH, HEIGHT = 48, 45
FRAMES = 8
MICROSECONDS_PER_FRAME = 200_000
PALETTE_SIZE = 64
# The dialog face colour. The control takes the top-left pixel's colour as the
# transparent one; edges are blended towards it so they sit cleanly on the dialog.
BACKGROUND = (240, 240, 240)

FOLDER_EDGE = (122, 78, 10)
INK = (44, 46, 58)


def folder_layers():
    back = union(rounded_rect(5, 13, 41, 39, 2), rounded_rect(5, 10, 18, 16, 1.5))
    paper = rect(9, 15, 37, 31)
    front = polygon([(3, 21), (43, 21), (40.5, 39), (5.5, 39)])
    front_edge = polygon([(1.8, 20), (44.2, 20), (41.4, 40), (4.6, 40)])
    back_edge = union(rounded_rect(4, 12, 42, 40, 3), rounded_rect(4, 9, 19, 17, 2.5))
    return [
        Layer(back_edge, FOLDER_EDGE),
        Layer(back, (214, 156, 44)),
        Layer(rect(8, 14, 38, 32), (150, 150, 150)),
        Layer(paper, (252, 252, 246)),
        Layer(union(*[rect(12, 18 + 3 * k, 33, 19 + 3 * k) for k in range(3)]), (150, 170, 205)),
        Layer(front_edge, FOLDER_EDGE),
        Layer(front, vertical_gradient(21, (255, 216, 104), 39, (232, 164, 44))),
    ]


def glass_layers(frame):
    """The glass for one frame: its lens centre walks an ellipse, 45 degrees a frame."""
    angle = 2 * math.pi * frame / FRAMES
    cx, cy = 24 + 8 * math.cos(angle), 22 + 6 * math.sin(angle)
    dx = dy = math.sqrt(0.5)  # the handle points down and to the right
    handle = segment(cx + 7.5 * dx, cy + 7.5 * dy, cx + 13 * dx, cy + 13 * dy, 2.2)
    handle_edge = segment(cx + 7 * dx, cy + 7 * dy, cx + 13 * dx, cy + 13 * dy, 3.2)
    lens = diagonal_gradient(cx - 6, cy - 6, (214, 236, 255), cx + 6, cy + 6, (120, 180, 236))
    return [
        Layer(handle_edge, INK),
        Layer(handle, (120, 70, 40)),
        Layer(circle(cx, cy, 9.2), INK),
        Layer(ring(cx, cy, 6.2, 8.2), (168, 176, 192)),
        Layer(circle(cx, cy, 6.2), lens, 0.7),
        Layer(circle(cx - 2.4, cy - 2.4, 1.8), (255, 255, 255), 0.85),
    ]


def frame_picture(frame):
    rows = render(WIDTH, HEIGHT, folder_layers() + glass_layers(frame), samples=6)
    return flatten(rows, BACKGROUND)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'src', 'resources', 'busy.avi')
    pictures = [frame_picture(k) for k in range(FRAMES)]
    palette, frames = quantise(pictures, PALETTE_SIZE, fixed=[BACKGROUND])
    palette += [(0, 0, 0)] * (PALETTE_SIZE - len(palette))  # the clip declares 64 colours
    for frame in frames:
        if frame[0][0] != 0:
            raise AssertionError('the top-left pixel must be the background')
    data = avi_file(frames, palette, WIDTH, HEIGHT, MICROSECONDS_PER_FRAME)
    changed = write_if_changed(target, data)
    print(('wrote ' if changed else 'unchanged ') + os.path.normpath(target))


if __name__ == '__main__':
    main(sys.argv)
