#!/usr/bin/env python3
"""Writes the seed corpus: small containers in deciphered form, well-formed and
hostile, each one file in corpus/. Run again after changing a seed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def header(kind, count, total, check=b"a2V5", header_key=b"VornaKey"):
    return (check.ljust(24, b"\0") + header_key.ljust(12, b"\0") + kind
            + struct.pack("<iq", count, total))


def record(path, base, size=0, wide=False, attributes=0x20, mode=0x81B6):
    encode = (lambda s: s.encode("utf-16-le")) if wide else (lambda s: s.encode("cp932"))
    p, b = encode(path), encode(base)
    stat = struct.pack("<IHHhhh2sI4sqqqq", 2, 0, mode, 1, 0, 0, b"\0\0", 2, b"\0" * 4,
                       size, 1_600_000_000, 1_600_000_000, 1_600_000_000)
    return struct.pack("<BIII", 1 if wide else 0, len(p), len(b), attributes) + stat + p + b + b"x" * size


SEEDS = {
    "single_narrow": header(b"N", 1, 3) + record("C:\\dir\\a.txt", "C:\\dir", 3),
    "single_wide": header(b"N", 1, 4) + record("C:\\フォルダ\\名前.txt", "C:\\フォルダ", 4, wide=True),
    "gathered_two_files_folder": header(b"Y", 2, 5)
        + record("C:\\top\\a.txt", "C:\\top", 2)
        + record("C:\\top\\sub\\b.txt", "C:\\top\\", 3)
        + record("C:\\top\\sub", "C:\\top", 0, attributes=0x10, mode=0x41FF),
    "gathered_wide_deep": header(b"Y", 1, 1)
        + record("D:\\r\\" + "\\".join(["深い"] * 20) + "\\f", "D:\\r", 1, wide=True),
    "hostile_dotdot": header(b"Y", 1, 1) + record("C:\\b\\..\\..\\evil.txt", "C:\\b", 1),
    "hostile_device": header(b"Y", 1, 1) + record("C:\\b\\con.txt", "C:\\b", 1, wide=True),
    "hostile_rooted_short_base": header(b"Y", 1, 1) + record("C:\\x\\Windows\\evil.dll", "", 1),
    "hostile_stream": header(b"N", 1, 1) + record("C:\\b\\a.txt:ads", "C:\\b", 1),
    "hostile_huge_size": header(b"N", 1, 1) + record("C:\\b\\a.txt", "C:\\b", 0)[:37]
        + struct.pack("<q", 2**62) + record("C:\\b\\a.txt", "C:\\b", 0)[45:],
    "hostile_long_name": header(b"Y", 1, 0) + record("C:\\b\\" + "n" * 300, "C:\\b", 0),
    "too_short": b"abc",
    "key_check_full": header(b"N", 0, 0, check=b"MTIzNDU2Nzg5MDEyMzQ1Njc4"),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
