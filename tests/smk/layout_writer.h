// A writer of containers for the tool's tests, made from the layout alone and sharing
// nothing with the tool but the buffer cipher: the 49-byte header under the header
// key, then span by span under the user's key each 69-byte entry header (little-endian
// fields at their fixed offsets), the path and base strings, and a file's content in
// chunks of 1,048,576 bytes, each enciphered by its own call. Stored fields can be set
// to anything, so that hostile and damaged containers are as easy to make as sound ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"

namespace smk_test {

struct Record {
    std::string path;  // stored bytes as they stand (code page 932, or UTF-16LE when wide)
    std::string base;
    bool wide = false;
    bool folder = false;
    std::string content;
    uint32_t attributes = 0x20;
    uint16_t mode = 0x81B6;
    uint32_t drive = 25;
    int64_t accessTime = 1600000000;
    int64_t writeTime = 1600000000;
    int64_t creationTime = 1600000000;
    std::optional<int64_t> size;  // a stored size other than the content's
    // Stored fields other than what the strings say, for damaged records.
    std::optional<uint8_t> namesForm;  // the first byte: 0 narrow, 1 wide
    std::optional<uint32_t> pathBytes;
    std::optional<uint32_t> baseBytes;
};

inline void StoreLe(std::string& bytes, std::size_t offset, uint64_t value, std::size_t width)
{
    for (std::size_t k = 0; k < width; ++k) bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

inline std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

class LayoutWriter {
public:
    LayoutWriter(std::string key, std::string headerKey) : key_(std::move(key)), headerKey_(std::move(headerKey)) {}

    void Header(char kind, int32_t fileCount, int64_t byteTotal)
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string check;
        for (std::size_t at = 0; at < key_.size(); at += 3) {
            uint32_t group = static_cast<uint8_t>(key_[at]) << 16;
            if (at + 1 < key_.size()) group |= static_cast<uint8_t>(key_[at + 1]) << 8;
            if (at + 2 < key_.size()) group |= static_cast<uint8_t>(key_[at + 2]);
            check += alphabet[(group >> 18) & 63];
            check += alphabet[(group >> 12) & 63];
            check += at + 1 < key_.size() ? alphabet[(group >> 6) & 63] : '=';
            check += at + 2 < key_.size() ? alphabet[group & 63] : '=';
        }
        std::string header(49, '\0');
        header.replace(0, check.size(), check);
        header.replace(24, headerKey_.size(), headerKey_);
        header[36] = kind;
        StoreLe(header, 37, static_cast<uint32_t>(fileCount), 4);
        StoreLe(header, 41, static_cast<uint64_t>(byteTotal), 8);
        Span(header, headerKey_);
    }

    void Entry(const Record& record)
    {
        std::string header(69, '\0');
        header[0] = static_cast<char>(record.namesForm.value_or(record.wide ? 1 : 0));
        StoreLe(header, 1, record.pathBytes.value_or(static_cast<uint32_t>(record.path.size())), 4);
        StoreLe(header, 5, record.baseBytes.value_or(static_cast<uint32_t>(record.base.size())), 4);
        StoreLe(header, 9, record.attributes, 4);
        StoreLe(header, 13, record.drive, 4);
        StoreLe(header, 19, record.mode, 2);
        StoreLe(header, 21, 1, 2);
        StoreLe(header, 29, record.drive, 4);
        StoreLe(header, 37, static_cast<uint64_t>(record.size.value_or(record.content.size())), 8);
        StoreLe(header, 45, static_cast<uint64_t>(record.accessTime), 8);
        StoreLe(header, 53, static_cast<uint64_t>(record.writeTime), 8);
        StoreLe(header, 61, static_cast<uint64_t>(record.creationTime), 8);
        Span(header, key_);
        Span(record.path, key_);
        Span(record.base, key_);
        for (std::size_t at = 0; at < record.content.size(); at += 1048576)
            Span(record.content.substr(at, 1048576), key_);
    }

    void Raw(const std::string& bytes) { bytes_ += bytes; }
    const std::string& Bytes() const { return bytes_; }

    static std::string Gathered(const std::string& key, const std::string& headerKey, const std::vector<Record>& files,
                                const std::vector<Record>& folders = {})
    {
        LayoutWriter writer(key, headerKey);
        int64_t total = 0;
        for (const Record& file : files) total += static_cast<int64_t>(file.content.size());
        writer.Header('Y', static_cast<int32_t>(files.size()), total);
        for (const Record& file : files) writer.Entry(file);
        for (const Record& folder : folders) writer.Entry(folder);
        return writer.Bytes();
    }

    static std::string Single(const std::string& key, const std::string& headerKey, const Record& file)
    {
        LayoutWriter writer(key, headerKey);
        writer.Header('N', 1, static_cast<int64_t>(file.content.size()));
        writer.Entry(file);
        return writer.Bytes();
    }

private:
    void Span(std::string span, const std::string& key)
    {
        cipher::EncipherBuffer(span.data(), static_cast<uint32_t>(span.size()), key.c_str());
        bytes_ += span;
    }

    std::string key_;
    std::string headerKey_;
    std::string bytes_;
};

}  // namespace smk_test
