"""Writers for the Windows picture formats the resources use: icon files with
32-bit entries and 8-bit palette bitmaps. Device-independent bitmaps store their
rows bottom-up, each padded to a multiple of four bytes. Icon images of 256 pixels
are stored as PNG, as Windows expects them (a 32-bit DIB of that size would take
256 KiB)."""

import struct
import zlib

BI_RGB = 0
BI_RLE8 = 1


def bitmap_info_header(width, height, bit_count, compression=BI_RGB, size_image=0, colours_used=0):
    """The 40-byte BITMAPINFOHEADER."""
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bit_count, compression,
                       size_image, 0, 0, colours_used, 0)


def rgb_quads(palette):
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)


def _padded(row_bytes):
    return row_bytes + b'\0' * (-len(row_bytes) % 4)


def _icon_image(rows):
    """One icon entry: header (height doubled for the mask), BGRA pixels, AND mask."""
    size = len(rows)
    pixels = b''.join(bytes(v for r, g, b, a in row for v in (b, g, r, a)) for row in reversed(rows))
    mask = b''
    for row in reversed(rows):
        bits = bytearray((size + 7) // 8)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # fully transparent also where alpha is ignored
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += _padded(bytes(bits))
    return bitmap_info_header(size, size * 2, 32, size_image=len(pixels) + len(mask)) + pixels + mask


def _png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_file(rows):
    """A PNG file (8-bit RGBA, not interlaced) from rows of (r, g, b, a), top row first.

    Each row is filtered with "Up" (the difference to the row above), which suits
    drawings made of flat areas and vertical gradients; the output is deterministic.
    """
    width, height = len(rows[0]), len(rows)
    raw = bytearray()
    previous = bytes(4 * width)
    for row in rows:
        current = bytes(v for pixel in row for v in pixel)
        raw.append(2)  # filter type Up
        raw.extend((c - p) & 0xFF for c, p in zip(current, previous))
        previous = current
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _png_chunk(b'IHDR', header) +
            _png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + _png_chunk(b'IEND', b''))


# Icon images of this size and larger are PNG entries.
PNG_ICON_SIZE = 256


def icon_file(images):
    """An .ico file from square RGBA pictures (rows of (r, g, b, a)), smallest first.

    Images of PNG_ICON_SIZE pixels become PNG entries, the others 32-bit DIBs with
    an AND mask. The directory stores a size of 256 as 0.
    """
    entries = [png_file(rows) if len(rows) >= PNG_ICON_SIZE else _icon_image(rows) for rows in images]
    directory = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for rows, data in zip(images, entries):
        size = len(rows)
        directory += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b''.join(entries)


def bitmap8_file(palette, indexed_rows):
    """A .bmp file with 8-bit palette indices, uncompressed."""
    height, width = len(indexed_rows), len(indexed_rows[0])
    pixels = b''.join(_padded(bytes(row)) for row in reversed(indexed_rows))
    colours = rgb_quads(palette)
    info = bitmap_info_header(width, height, 8, size_image=len(pixels), colours_used=len(palette))
    offset = 14 + len(info) + len(colours)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return file_header + info + colours + pixels


def write_if_changed(path, data):
    """Writes the file only when its bytes differ, so that the build does not redo work."""
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    with open(path, 'wb') as f:
        f.write(data)
    return True
