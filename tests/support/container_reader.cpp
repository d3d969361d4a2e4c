/*
 * Parses a container for tests. A fixed-size header is deciphered under the header key, and the
 * entries after it under the user's key, with every span deciphered on its own. ReadContainer
 * throws std::runtime_error on any structural problem. TryReadContainerFile reads a whole file and
 * turns such a failure into a StoredContainer with readable left false and the message in problem.
 * HeaderKeyInEffect picks the header key that tests use, and DecodeBase64 is a strict decoder.
 */
#include "container_reader.h"

#include "cipher/buffer_cipher.h"
#include "narrow_code_page.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <stdexcept>

namespace test_support {

namespace {

constexpr size_t kHeaderBytes = 49;
constexpr size_t kEntryHeaderBytes = 69;
constexpr size_t kChunkBytes = 1048576;

// Copies sizeof(T) bytes in host order with no bounds check; callers pass offsets inside headers
// already read at full length.
template <typename T> T LittleEndian(const std::string& bytes, size_t offset)
{
    T value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Walks through the file span by span; each span is deciphered on its own, as the
// format restarts the key stream for every span.
class SpanReader {
public:
    SpanReader(const std::string& bytes, std::string key) : m_bytes(bytes), m_key(std::move(key)) {}

    std::string Next(size_t length, const char* what)
    {
        // The remaining length is compared rather than position + length, and m_position never
        // passes the size, so the check cannot wrap.
        if (m_bytes.size() - m_position < length)
            throw std::runtime_error(std::string("container cut short in ") + what);
        std::string span = m_bytes.substr(m_position, length);
        m_position += length;
        if (length != 0) cipher::DecipherBuffer(span.data(), static_cast<uint32_t>(length), m_key.c_str());
        return span;
    }

    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    // A reference: the reader must not outlive the string. In ReadContainer, `body` is a local
    // that lives as long as `reader`.
    const std::string& m_bytes;
    std::string m_key;
    size_t m_position = 0;
};

// The first call sizes the result and rejects invalid sequences; the second converts. An empty
// name returns early, because a zero-length conversion would return 0 and look like a failure.
std::wstring NarrowToWide(const std::string& narrow)
{
    if (narrow.empty()) return {};
    const int length = MultiByteToWideChar(kNarrowCodePage, MB_ERR_INVALID_CHARS, narrow.data(),
                                           static_cast<int>(narrow.size()), nullptr, 0);
    if (length <= 0) throw std::runtime_error("narrow name is not valid Shift-JIS");
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kNarrowCodePage, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), length);
    return wide;
}

// A wide name is raw UTF-16LE copied byte for byte into a wstring, which relies on the 2-byte
// wchar_t of Windows.
std::wstring StoredName(const std::string& bytes, bool wide)
{
    if (!wide) return NarrowToWide(bytes);
    if (bytes.size() % 2 != 0) throw std::runtime_error("wide name of odd byte length");
    std::wstring name(bytes.size() / 2, L'\0');
    std::memcpy(name.data(), bytes.data(), bytes.size());
    return name;
}

StoredEntry ReadEntry(SpanReader& reader, bool withContent)
{
    const std::string header = reader.Next(kEntryHeaderBytes, "an entry header");
    StoredEntry entry;
    const uint8_t wideFlag = static_cast<uint8_t>(header[0]);
    if (wideFlag > 1) throw std::runtime_error("entry header with a wide-names flag other than 0 or 1");
    entry.wideNames = wideFlag == 1;
    const uint32_t pathBytes = LittleEndian<uint32_t>(header, 1);
    const uint32_t baseBytes = LittleEndian<uint32_t>(header, 5);
    entry.pathBytes = pathBytes;
    entry.attributes = LittleEndian<uint32_t>(header, 9);
    entry.device = LittleEndian<uint32_t>(header, 13);
    entry.modeBits = LittleEndian<uint16_t>(header, 19);
    entry.size = LittleEndian<int64_t>(header, 37);
    entry.accessTime = LittleEndian<int64_t>(header, 45);
    entry.writeTime = LittleEndian<int64_t>(header, 53);
    entry.creationTime = LittleEndian<int64_t>(header, 61);
    entry.path = StoredName(reader.Next(pathBytes, "a path string"), entry.wideNames);
    entry.base = StoredName(reader.Next(baseBytes, "a base string"), entry.wideNames);
    // Folder entries are read without content, so their size field never makes the reader skip
    // bytes.
    if (!withContent) return entry;
    if (entry.size < 0) throw std::runtime_error("entry with a negative size");
    // Content follows in spans of at most kChunkBytes, each with the key restarted: a 2.5 MiB file
    // reads as 1 MiB, 1 MiB, then 0.5 MiB.
    for (int64_t due = entry.size; due > 0;) {
        const size_t chunk = static_cast<size_t>(due < static_cast<int64_t>(kChunkBytes) ? due : kChunkBytes);
        entry.content += reader.Next(chunk, "a content chunk");
        due -= static_cast<int64_t>(chunk);
    }
    return entry;
}

std::string TextWithin(const std::string& bytes, size_t offset, size_t width)
{
    // A field with no NUL is kept at its full width, since find returns npos and substr(0, npos)
    // takes everything.
    const std::string field = bytes.substr(offset, width);
    return field.substr(0, field.find('\0'));
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// The environment override is used only when it is exactly 8 characters long; any other value
// falls back to TEST_HEADER_KEY.
std::string HeaderKeyInEffect()
{
    const char* overrideText = std::getenv("VORNAKEL_HEADER_KEY");
    if (overrideText && std::strlen(overrideText) == 8) return overrideText;
    return TEST_HEADER_KEY;
}

// Strict decoding: the length must be a multiple of 4, '=' may appear only at positions 2 or 3 of
// the last group, and nothing but '=' may follow it. For "TQ==", T=19 and Q=16 give bits 0x4D0000,
// and padding 2 keeps only the byte 0x4D.
std::string DecodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0) throw std::runtime_error("Base64 text of a length not a multiple of 4");
    std::string decoded;
    for (size_t group = 0; group < text.size(); group += 4) {
        uint32_t bits = 0;
        int padding = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = text[group + i];
            const bool last = group + 4 == text.size();
            if (c == '=' && last && i >= 2) {
                ++padding;
                bits <<= 6;
                continue;
            }
            const int value = Base64Value(c);
            if (value < 0 || padding != 0) throw std::runtime_error("malformed Base64 text");
            bits = (bits << 6) | static_cast<uint32_t>(value);
        }
        decoded += static_cast<char>((bits >> 16) & 0xFF);
        if (padding < 2) decoded += static_cast<char>((bits >> 8) & 0xFF);
        if (padding < 1) decoded += static_cast<char>(bits & 0xFF);
    }
    return decoded;
}

StoredContainer ReadContainer(const std::string& bytes, const std::string& headerKey, const std::string& key)
{
    SpanReader headerReader(bytes, headerKey);
    const std::string header = headerReader.Next(kHeaderBytes, "the container header");
    StoredContainer container;
    // Only 'Y' containers carry folder entries after the files; any other kind byte is refused.
    container.kind = header[36];
    if (container.kind != 'Y' && container.kind != 'N')
        throw std::runtime_error("not a container of this format (kind byte is neither Y nor N)");
    container.keyCheckText = TextWithin(header, 0, 24);
    container.headerKeyText = TextWithin(header, 24, 12);
    container.fileCount = LittleEndian<int32_t>(header, 37);
    container.byteTotal = LittleEndian<int64_t>(header, 41);

    // The body starts right after the header, under the user's key.
    const std::string body = bytes.substr(kHeaderBytes);
    SpanReader reader(body, key);
    // A negative fileCount reads no files.
    for (int32_t i = 0; i < container.fileCount; ++i) container.files.push_back(ReadEntry(reader, true));
    if (container.kind == 'Y') {
        while (!reader.AtEnd()) container.folders.push_back(ReadEntry(reader, false));
    }
    // In effect only 'N' containers reach this with bytes left, since the folder loop of a 'Y'
    // container reads to the end or throws.
    if (!reader.AtEnd()) throw std::runtime_error("bytes left over after the last entry");
    return container;
}

StoredContainer TryReadContainerFile(const std::wstring& path, const std::string& headerKey, const std::string& key)
{
    std::string bytes;
    // A file that cannot be opened leaves `bytes` empty, which fails as a header cut short, so it
    // comes back unreadable instead of throwing.
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char block[65536];
        for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
        std::fclose(file);
    }
    try {
        StoredContainer container = ReadContainer(bytes, headerKey, key);
        container.readable = true;
        return container;
    } catch (const std::exception& failure) {
        StoredContainer unreadable;
        unreadable.problem = failure.what();
        return unreadable;
    }
}

}  // namespace test_support
