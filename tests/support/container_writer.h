// A writer of container files for the tests, made from the layout alone and sharing
// nothing with the program's encryption job but the buffer cipher: the 49-byte
// header under the header key, then span by span under the user's key each entry
// header of 69 bytes (little-endian fields at their fixed offsets), the path and
// base strings, and a file's content in chunks of 1,048,576 bytes, each enciphered
// by its own call. Every stored field can be set to a value of the test's choosing,
// so that damaged and hostile containers are as easy to make as sound ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "narrow_code_page.h"

namespace test_support {

// One stored file or folder.
struct WrittenEntry {
    std::wstring path;  // stored path (narrow in the ANSI code page unless `wide`)
    std::wstring base;  // stored base folder
    bool wide = false;
    std::string content;  // a file's content
    uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE;
    int64_t accessTime = 1600000000;
    int64_t writeTime = 1600000000;
    int64_t creationTime = 1600000000;
    // Overrides of stored fields, for damaged records.
    std::optional<uint8_t> wideNamesByte;
    std::optional<uint32_t> pathBytes;  // the stored length; the string is written as it is
    std::optional<uint32_t> baseBytes;
    std::optional<int64_t> size;         // the stored size; the content is written as it is
    std::optional<std::string> rawPath;  // stored path bytes as they stand (before enciphering)

    static WrittenEntry File(std::wstring path, std::wstring base, std::string content)
    {
        WrittenEntry entry;
        entry.path = std::move(path);
        entry.base = std::move(base);
        entry.content = std::move(content);
        return entry;
    }

    static WrittenEntry Folder(std::wstring path, std::wstring base)
    {
        WrittenEntry entry;
        entry.path = std::move(path);
        entry.base = std::move(base);
        entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
        return entry;
    }
};

class ContainerWriter {
public:
    static constexpr size_t kChunk = 1048576;

    ContainerWriter(std::string key, std::string headerKey) : key_(std::move(key)), headerKey_(std::move(headerKey)) {}

    // The header: the Base64 text of the key, the header key text, the kind and the
    // counts. `keyCheckKey` replaces the key whose check text is stored.
    void Header(char kind, int32_t fileCount, int64_t byteTotal = 0, std::optional<std::string> keyCheckKey = {})
    {
        std::string header(49, '\0');
        const std::string check = Base64(keyCheckKey ? *keyCheckKey : key_);
        header.replace(0, std::min<size_t>(check.size(), 24), check.substr(0, 24));
        header.replace(24, headerKey_.size(), headerKey_);
        header[36] = kind;
        StoreLe(header, 37, static_cast<uint32_t>(fileCount), 4);
        StoreLe(header, 41, static_cast<uint64_t>(byteTotal), 8);
        Enciphered(header, headerKey_);
    }

    void Entry(const WrittenEntry& entry, bool withContent)
    {
        const std::string path = entry.rawPath ? *entry.rawPath : Stored(entry.path, entry.wide);
        const std::string base = Stored(entry.base, entry.wide);
        std::string header(69, '\0');
        header[0] = static_cast<char>(entry.wideNamesByte ? *entry.wideNamesByte : (entry.wide ? 1 : 0));
        StoreLe(header, 1, entry.pathBytes ? *entry.pathBytes : static_cast<uint32_t>(path.size()), 4);
        StoreLe(header, 5, entry.baseBytes ? *entry.baseBytes : static_cast<uint32_t>(base.size()), 4);
        StoreLe(header, 9, entry.attributes, 4);
        const bool folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        StoreLe(header, 13 + 6, folder ? 0x41FFu : 0x81B6u, 2);  // mode bits
        StoreLe(header, 13 + 8, 1, 2);                           // link count
        const int64_t size = entry.size ? *entry.size : static_cast<int64_t>(entry.content.size());
        StoreLe(header, 37, static_cast<uint64_t>(size), 8);
        StoreLe(header, 45, static_cast<uint64_t>(entry.accessTime), 8);
        StoreLe(header, 53, static_cast<uint64_t>(entry.writeTime), 8);
        StoreLe(header, 61, static_cast<uint64_t>(entry.creationTime), 8);
        Enciphered(header, key_);
        Enciphered(path, key_);
        Enciphered(base, key_);
        if (!withContent) return;
        for (size_t at = 0; at < entry.content.size(); at += kChunk) {
            Enciphered(entry.content.substr(at, kChunk), key_);
        }
    }

    // Bytes as they stand, for tails and garbage.
    void Raw(const std::string& bytes) { bytes_ += bytes; }

    const std::string& Bytes() const { return bytes_; }

    // A sound container: kind 'Y' with all files then all folders, or kind 'N' with
    // its one file.
    static std::string Gathered(const std::string& key, const std::string& headerKey,
                                const std::vector<WrittenEntry>& files, const std::vector<WrittenEntry>& folders = {})
    {
        ContainerWriter writer(key, headerKey);
        writer.Header('Y', static_cast<int32_t>(files.size()));
        for (const WrittenEntry& file : files) writer.Entry(file, true);
        for (const WrittenEntry& folder : folders) writer.Entry(folder, false);
        return writer.Bytes();
    }

    static std::string Single(const std::string& key, const std::string& headerKey, const WrittenEntry& file)
    {
        ContainerWriter writer(key, headerKey);
        writer.Header('N', 1, static_cast<int64_t>(file.content.size()));
        writer.Entry(file, true);
        return writer.Bytes();
    }

    // The stored form of a name: UTF-16LE, or the narrow code page.
    static std::string Stored(const std::wstring& text, bool wide)
    {
        if (wide) return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return Narrow(text);
    }

private:
    static void StoreLe(std::string& bytes, size_t offset, uint64_t value, size_t width)
    {
        for (size_t k = 0; k < width; ++k) bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }

    static std::string Base64(const std::string& bytes)
    {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text;
        for (size_t at = 0; at < bytes.size(); at += 3) {
            uint32_t group = static_cast<uint8_t>(bytes[at]) << 16;
            if (at + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 1]) << 8;
            if (at + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 2]);
            text += alphabet[(group >> 18) & 63];
            text += alphabet[(group >> 12) & 63];
            text += at + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
            text += at + 2 < bytes.size() ? alphabet[group & 63] : '=';
        }
        return text;
    }

    void Enciphered(std::string span, const std::string& key)
    {
        cipher::EncipherBuffer(span.data(), static_cast<uint32_t>(span.size()), key.c_str());
        bytes_ += span;
    }

    std::string key_;
    std::string headerKey_;
    std::string bytes_;
};

}  // namespace test_support
