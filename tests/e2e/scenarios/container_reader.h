// A reader of ".smk" containers for the scenarios, written from the layout of the
// format alone: it shares nothing with the program's writer except the buffer cipher
// (cipher::DecipherBuffer), so a fault in how the writer lays out or divides its spans
// shows up here as a damaged container or as wrong bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e::scenario {

// One file or folder as a container stores it.
struct StoredEntry {
    bool wideNames = false;
    uint32_t attributes = 0;
    uint16_t modeBits = 0;
    int64_t size = 0;
    int64_t accessTime = 0;     // seconds since 1970-01-01 UTC
    int64_t writeTime = 0;
    int64_t creationTime = 0;
    std::wstring path;
    std::wstring base;
    std::string content;        // files only
};

struct StoredContainer {
    char kind = 0;              // 'Y' gathered, 'N' single-file
    int32_t fileCount = 0;
    int64_t byteTotal = 0;
    std::string keyCheckText;   // Base64 of the key, read within its 24 bytes
    std::string headerKeyText;  // the text at offsets 24..35 up to its first NUL
    std::vector<StoredEntry> files;
    std::vector<StoredEntry> folders;  // gathered containers only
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

}  // namespace e2e::scenario
