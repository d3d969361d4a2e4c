"""8-bit run-length encoding (BI_RLE8) and a RIFF AVI writer for one video stream.

The Windows animation control plays only clips with a single video stream that
is uncompressed or RLE8, so the file is kept to the plain layout:

    RIFF 'AVI '
      LIST 'hdrl'
        'avih'  main header
        LIST 'strl'
          'strh'  stream header ('vids', handler 'RLE ')
          'strf'  BITMAPINFOHEADER (BI_RLE8) + palette
      LIST 'movi'
        '00dc' * frames   every frame a complete picture (a key frame)
      'idx1'  one entry per frame, offsets relative to the 'movi' four-cc
"""

import struct

from bitmap_files import BI_RLE8, bitmap_info_header, rgb_quads

AVIF_HASINDEX = 0x10
AVIIF_KEYFRAME = 0x10


# ---------------------------------------------------------------------------
# RLE8. Only encoded runs (count, index) are written: no absolute runs and no
# delta jumps, so every frame decodes on its own, with any decoder.

def encode_rle8(indexed_rows):
    """Encodes a top-down picture of palette indices; the stream runs bottom-up."""
    out = bytearray()
    rows = list(reversed(indexed_rows))
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        if y != len(rows) - 1:
            out += b'\0\0'  # end of line
    out += b'\0\1'  # end of bitmap
    return bytes(out)


def decode_rle8(data, width, height):
    """Decodes a BI_RLE8 stream into top-down rows (unset pixels are 0).

    Used to prove the encoder's output before it is written.
    """
    pixels = [[0] * width for _ in range(height)]
    x, y, i = 0, 0, 0  # y counts from the bottom row
    while i + 1 < len(data):
        count, value = data[i], data[i + 1]
        i += 2
        if count:
            for _ in range(count):
                pixels[height - 1 - y][x] = value
                x += 1
        elif value == 0:
            x, y = 0, y + 1
        elif value == 1:
            return pixels
        elif value == 2:
            x, y = x + data[i], y + data[i + 1]
            i += 2
        else:
            for k in range(value):
                pixels[height - 1 - y][x] = data[i + k]
                x += 1
            i += value + (value & 1)
    raise ValueError('RLE8 stream has no end-of-bitmap mark')


# ---------------------------------------------------------------------------
# RIFF.

def chunk(four_cc, payload):
    data = four_cc + struct.pack('<I', len(payload)) + payload
    return data + (b'\0' if len(payload) % 2 else b'')


def riff_list(kind, list_type, payloads):
    return chunk(kind, list_type + b''.join(payloads))


def avi_file(frames, palette, width, height, microseconds_per_frame):
    """A complete AVI file from frames of palette indices (top-down rows)."""
    encoded = []
    for frame in frames:
        data = encode_rle8(frame)
        if decode_rle8(data, width, height) != frame:
            raise AssertionError('RLE8 round trip failed')
        encoded.append(data)

    image_size = width * height  # an uncompressed 8-bit frame (48 is a multiple of 4)
    largest = max(len(d) for d in encoded)
    if largest > image_size:
        raise ValueError('a frame does not compress; simplify the artwork')
    buffer_size = image_size  # a reader may fetch this much for every frame
    frame_count = len(frames)
    rate = 1_000_000 // microseconds_per_frame

    main_header = struct.pack('<10I4I',
                              microseconds_per_frame,
                              buffer_size * rate,   # max bytes per second
                              0,                    # padding granularity
                              AVIF_HASINDEX,
                              frame_count,
                              0,                    # initial frames
                              1,                    # streams
                              buffer_size,
                              width, height,
                              0, 0, 0, 0)
    stream_header = struct.pack('<4s4sIHHIIIIIIIIhhhh',
                                b'vids', b'RLE ',
                                0,                  # flags
                                0, 0,               # priority, language
                                0,                  # initial frames
                                1, rate,            # scale, rate: `rate` frames a second
                                0, frame_count,     # start, length
                                buffer_size,
                                0xFFFFFFFF,         # quality: default
                                0,                  # sample size: varies per frame
                                0, 0, width, height)
    stream_format = bitmap_info_header(width, height, 8, BI_RLE8, image_size,
                                       len(palette)) + rgb_quads(palette)

    header_list = riff_list(b'LIST', b'hdrl', [
        chunk(b'avih', main_header),
        riff_list(b'LIST', b'strl', [chunk(b'strh', stream_header), chunk(b'strf', stream_format)]),
    ])

    frame_chunks = [chunk(b'00dc', d) for d in encoded]
    index = b''
    offset = 4  # just behind the 'movi' list type
    for data, framed in zip(encoded, frame_chunks):
        index += struct.pack('<4sIII', b'00dc', AVIIF_KEYFRAME, offset, len(data))
        offset += len(framed)
    movie_list = riff_list(b'LIST', b'movi', frame_chunks)

    return riff_list(b'RIFF', b'AVI ', [header_list, movie_list, chunk(b'idx1', index)])
