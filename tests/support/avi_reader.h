// Walks the RIFF chunks of an AVI file as the busy animation stores it: the main and
// stream headers and the frames in index order, checked against the file's own index.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A little-endian value at `offset` of `data`; zero when it does not fit.
template <typename T> T ReadAt(std::string_view data, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= data.size()) std::memcpy(&value, data.data() + offset, sizeof(T));
    return value;
}

struct RiffChunk {
    std::string id;  // four-cc; for RIFF and LIST the list type follows in `listType`
    std::string listType;
    std::string_view payload;
    size_t offset;  // of the chunk header in the file
};

// The chunks directly inside `data` (which starts at `base` in the file); fails the
// running test when they do not fill `data` exactly.
std::vector<RiffChunk> ReadChunks(std::string_view data, size_t base);

struct AviClip {
    std::string_view mainHeader;
    std::string_view streamHeader;
    std::string_view streamFormat;
    std::vector<std::string_view> frames;  // in index order
};

// The clip in `file` (views into it). Fails the running test on a file that is not
// one RIFF AVI with hdrl, movi and idx1, or whose index misses a frame chunk or
// marks a frame as not standing on its own.
AviClip ReadClip(std::string_view file);

}  // namespace test_support
