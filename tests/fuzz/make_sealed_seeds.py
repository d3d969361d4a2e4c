#!/usr/bin/env python3
"""Writes the seeds of the sealed reader (sealed_reading.h) into corpus/, as recipes: a
first byte for the chunk size and the piece size, then one control byte per chunk
(1 last, 2 number + 1, 4/8 length: full, next byte, empty, 16 a byte appended, 32 tag
flipped, 64 number - 2). Run again after changing a seed."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

SEEDS = {
    "sealed_recipe_honest": bytes([0x00, 0x00, 0x00, 0x01]),
    "sealed_recipe_short_last": bytes([0x05, 0x00, 0x05, 0x40]),
    "sealed_recipe_empty": bytes([0x02, 0x09]),
    "sealed_recipe_no_last": bytes([0x00, 0x00, 0x00, 0x00]),
    "sealed_recipe_swapped": bytes([0x01, 0x02, 0x40, 0x01]),
    "sealed_recipe_appended": bytes([0x00, 0x00, 0x11]),
    "sealed_recipe_last_in_middle": bytes([0x00, 0x01, 0x00, 0x01]),
    "sealed_recipe_tag_flipped": bytes([0x03, 0x00, 0x20, 0x01]),
}


def main():
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
