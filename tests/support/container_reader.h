// The tests' one reader of ".smk" containers, written from the layout of the format
// alone: it shares nothing with the program's writer or restorer except the buffer
// cipher (cipher::DecipherBuffer), so a fault in how the program lays out or divides
// its spans shows up here as a damaged container or as wrong bytes. The Wine tests
// and the end-to-end scenarios both use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One file or folder as a container stores it.
struct StoredEntry {
    bool wideNames = false;
    uint32_t pathBytes = 0;  // stored byte length of the path string
    uint32_t attributes = 0;
    uint32_t device = 0;  // drive number of the source: 0 for A:, 2 for C:
    uint16_t modeBits = 0;
    int64_t size = 0;
    int64_t accessTime = 0;  // seconds since 1970-01-01 UTC
    int64_t writeTime = 0;
    int64_t creationTime = 0;
    std::wstring path;
    std::wstring base;
    std::string content;  // files only
};

struct StoredContainer {
    char kind = 0;  // 'Y' gathered, 'N' single-file
    int32_t fileCount = 0;
    int64_t byteTotal = 0;
    std::string keyCheckText;   // Base64 of the key, read within its 24 bytes
    std::string headerKeyText;  // the text at offsets 24..35 up to its first NUL
    std::vector<StoredEntry> files;
    std::vector<StoredEntry> folders;  // gathered containers only

    // Set by TryReadContainerFile: whether the whole file was read, and if not why.
    bool readable = false;
    std::string problem;
};

// The header key the program under test uses: VORNAKEL_HEADER_KEY when it holds
// exactly 8 characters, otherwise the value the build was configured with.
std::string HeaderKeyInEffect();

// RFC 4648 Base64 with padding; throws std::runtime_error on a malformed text.
std::string DecodeBase64(std::string_view text);

// Reads a whole container: the header under `headerKey`, every entry, its strings and
// its content chunk by chunk under `key`. Throws std::runtime_error when the header is
// not one of this format, a span is cut short, or bytes are left over.
StoredContainer ReadContainer(const std::string& bytes, const std::string& headerKey, const std::string& key);

// Reads the container file at `path` the same way, without throwing: a container that
// cannot be read to its end comes back with `readable` false and the reason in
// `problem` (a file that cannot be opened counts as empty).
StoredContainer TryReadContainerFile(const std::wstring& path, const std::string& headerKey, const std::string& key);

}  // namespace test_support
