// A small reader of container files for the tests, written from the layout alone
// and not through the writer's code: the 49-byte header under the header key, then
// span by span under the user's key an entry header of 69 bytes, the path and base
// strings, and for a file its content in chunks of 1,048,576 bytes, each deciphered
// by its own call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/container_records.h"
#include "scratch_folder.h"

namespace testing_support {

struct StoredEntry {
    cipher::EntryHeader header{};
    std::string path;       // the stored bytes (narrow, or UTF-16LE when WideNames is 1)
    std::string base;
    std::string content;
    // Counts the content spans read. For example, a Size of 2,097,153 gives chunks of 1,048,576,
    // 1,048,576 and 1 byte, so the count is 3.
    size_t chunkCount = 0;

    std::wstring WidePath() const { return Wide(path); }
    std::wstring WideBase() const { return Wide(base); }

private:
    // With WideNames set, the bytes are taken as UTF-16 with size / 2 characters, so an odd last
    // byte is dropped. Otherwise they are converted from the ANSI code page: the first call
    // measures and the second fills.
    std::wstring Wide(const std::string& stored) const
    {
        if (header.WideNames) {
            return std::wstring(reinterpret_cast<const wchar_t*>(stored.data()), stored.size() / 2);
        }
        const int length = MultiByteToWideChar(CP_ACP, 0, stored.data(), static_cast<int>(stored.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, stored.data(), static_cast<int>(stored.size()), wide.data(), length);
        return wide;
    }
};

struct StoredContainer {
    bool readable = false;
    std::string problem;            // why it could not be read to its end
    cipher::ContainerHeader header{};
    std::vector<StoredEntry> files;
    std::vector<StoredEntry> folders;
};

// Walks m_bytes with the cursor m_at. Each successful Take moves it forward, so reads must follow
// the file's layout order exactly: header, file entries, then folder entries.
class ContainerReader {
public:
    static constexpr size_t kChunk = 1048576;

    static StoredContainer Read(const std::wstring& file, const char* key, const char* headerKey)
    {
        ContainerReader reader(ScratchFolder::ReadFile(file), key);
        return reader.ReadAll(headerKey);
    }

private:
    ContainerReader(std::string bytes, const char* key) : m_bytes(std::move(bytes)), m_key(key) {}

    // Compares against the bytes remaining rather than computing m_at + length, so a huge length
    // from a damaged header cannot wrap around. On failure the cursor stays where it was.
    bool Take(size_t length, std::string& out)
    {
        if (m_bytes.size() - m_at < length) return false;
        out.assign(m_bytes, m_at, length);
        m_at += length;
        return true;
    }

    // Each span gets its own DecipherBuffer call, and its result is not checked. A span read with
    // other boundaries than the writer's would therefore not come back as written.
    bool Span(size_t length, const char* key, std::string& out)
    {
        if (!Take(length, out)) return false;
        cipher::DecipherBuffer(out.data(), static_cast<uint32_t>(out.size()), key);
        return true;
    }

    // The path and base lengths come from the just-deciphered header. Only file entries carry
    // content.
    bool Entry(StoredEntry& entry, bool withContent)
    {
        std::string raw;
        if (!Span(sizeof(cipher::EntryHeader), m_key, raw)) return false;
        std::memcpy(&entry.header, raw.data(), sizeof entry.header);
        if (!Span(entry.header.PathBytes, m_key, entry.path) || !Span(entry.header.BaseBytes, m_key, entry.base)) {
            return false;
        }
        if (!withContent) return true;
        // A Size of zero or less reads no chunk and leaves chunkCount at 0.
        for (int64_t due = entry.header.Stat.Size; due > 0;) {
            const size_t length = due < static_cast<int64_t>(kChunk) ? static_cast<size_t>(due) : kChunk;
            std::string chunk;
            if (!Span(length, m_key, chunk)) return false;
            entry.content += chunk;
            ++entry.chunkCount;
            due -= static_cast<int64_t>(length);
        }
        return true;
    }

    // Kind 'Y' means FileCount file entries followed by folder entries up to the end. Kind 'N'
    // means exactly one file entry. Any other kind stops before any entry is read.
    StoredContainer ReadAll(const char* headerKey)
    {
        StoredContainer result;
        std::string raw;
        if (!Span(sizeof(cipher::ContainerHeader), headerKey, raw)) {
            result.problem = "shorter than a header";
            return result;
        }
        std::memcpy(&result.header, raw.data(), sizeof result.header);
        const bool gathered = result.header.Kind == 'Y';
        if (!gathered && result.header.Kind != 'N') {
            result.problem = "unknown kind";
            return result;
        }
        const int32_t fileCount = gathered ? result.header.FileCount : 1;
        for (int32_t i = 0; i < fileCount; ++i) {
            StoredEntry entry;
            if (!Entry(entry, true)) {
                result.problem = "file entry " + std::to_string(i) + " cut short";
                return result;
            }
            result.files.push_back(entry);
        }
        // Folder entries have no content and fill whatever a gathered container has left.
        while (gathered && m_at < m_bytes.size()) {
            StoredEntry entry;
            if (!Entry(entry, false)) {
                result.problem = "folder entry cut short";
                return result;
            }
            result.folders.push_back(entry);
        }
        // Only a single container can reach this with bytes left, since the gathered loop runs to
        // the end or fails.
        if (m_at != m_bytes.size()) {
            result.problem = "bytes after the last entry";
            return result;
        }
        // Set only when every byte was consumed by a complete entry.
        result.readable = true;
        return result;
    }

    std::string m_bytes;
    const char* m_key;
    size_t m_at = 0;
};

}  // namespace testing_support
