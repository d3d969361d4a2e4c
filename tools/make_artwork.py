#!/usr/bin/env python3
"""Regenerates all artwork of the resource script into src/resources/: the icon,
the toolbar bitmap and the busy animation. Files whose bytes do not change are
left untouched."""

import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import make_busy_animation
import make_icon
import make_toolbar_bitmap

if __name__ == '__main__':
    for generator in (make_icon, make_toolbar_bitmap, make_busy_animation):
        generator.main([generator.__file__])
