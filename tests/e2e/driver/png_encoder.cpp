/*
 * Encodes an Image as PNG bytes and writes them to a file. EncodePng checks the picture, then
 * appends the signature and three chunks through PutChunk: IHDR from the size, IDAT from Scanlines
 * wrapped by ZlibStored, and an empty IEND. PutChunk ends each chunk with a CRC-32 over its type
 * and data. ZlibStored ends its stream with the Adler-32 of the scanlines. Both checksums are
 * public and can be chained by passing an earlier result back in.
 */
#include "png_encoder.h"

#include "text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace e2e {

namespace {

// The largest stored deflate block, since a block's length field holds 16 bits.
constexpr size_t kMaxStoredBlock = 65535;

// Builds the 256-entry table once: each entry is its byte value run through eight shift-and-xor
// steps, so Crc32 handles a whole byte per lookup.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value)
{
    // Most significant byte first, the order PNG uses for every multi-byte number.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data)
{
    // The length counts the data only, not the type or the CRC.
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    // Only the four letters go in; the literal's terminating NUL is left out.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and its data.
    PutBigEndian32(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

// Scanlines with filter type 0 (none) in front of every row.
std::vector<uint8_t> Scanlines(const Image& image)
{
    std::vector<uint8_t> raw;
    // One filter byte plus three bytes per pixel for each row: a 2 by 3 picture gives 3 * (1 + 6)
    // = 21 bytes.
    raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * static_cast<size_t>(image.width)));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.At(x, y);
            // Bits 16 to 23, 8 to 15 and 0 to 7 of the pixel become red, green and blue; any
            // higher bits are dropped.
            raw.push_back(static_cast<uint8_t>(pixel >> 16));
            raw.push_back(static_cast<uint8_t>(pixel >> 8));
            raw.push_back(static_cast<uint8_t>(pixel));
        }
    }
    return raw;
}

// A zlib stream of stored deflate blocks: header, blocks of at most 65535 bytes each
// with its length and the length's complement, and the Adler-32 of the raw data.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    do {
        // 70000 raw bytes give a first block of 65535 and a last one of 4465, which alone gets
        // BFINAL set.
        const size_t length = std::min(kMaxStoredBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length));
        out.push_back(static_cast<uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<ptrdiff_t>(offset),
                   raw.begin() + static_cast<ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    PutBigEndian32(out, Adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    // Inverting on entry and on exit lets one call's result be passed as crc to continue over more
    // data.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler)
{
    constexpr uint32_t kModulus = 65521;
    // a is the running byte sum and b the sum of those sums; the default of 1 starts a at 1 and b
    // at 0.
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % kModulus;
        b = (b + a) % kModulus;
    }
    return b << 16 | a;
}

std::vector<uint8_t> EncodePng(const Image& image)
{
    // Rejects a zero or negative size and a pixel count other than width times height.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        throw std::invalid_argument("a PNG needs a non-empty picture whose pixels match its size");
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    PutBigEndian32(header, static_cast<uint32_t>(image.width));
    PutBigEndian32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter set 0, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(Scanlines(image)));
    PutChunk(png, "IEND", {});
    return png;
}

void SavePng(const Image& image, const std::wstring& path)
{
    const std::vector<uint8_t> png = EncodePng(image);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + WideToUtf8(path));
    DWORD written = 0;
    const BOOL ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    // The handle is closed before the result is checked, so a failed write does not leak it.
    CloseHandle(file);
    if (!ok || written != png.size()) throw std::runtime_error("cannot write " + WideToUtf8(path));
}

}  // namespace e2e
