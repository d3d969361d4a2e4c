// The byte layer under the record sequence of a container. The reader and writer of
// records (record_walk.h, container_writer.h) deal in plain spans: an entry header,
// a path string, a base string, a content chunk. How such a span is stored is this
// layer's business alone:
//   - in a ".smk" container every span is enciphered by itself under the user's key
//     (key_stream_layer.h), one stored span per plain span;
//   - another format can lay the same plain spans into a stream of its own (for
//     example sealed chunks that carry many spans each) by implementing these two
//     classes over its stream; the record walk does not change.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipher {

// What became of one span read or passed over.
enum class SpanRead {
    Whole,   // every byte asked for
    Ended,   // the bytes ended before the span did (also at its first byte)
    Failed,  // the source could not be read; it keeps why
};

class SpanReader {
public:
    virtual ~SpanReader() = default;
    // The next `length` bytes in plain form into `bytes`; `got` receives how many stored
    // bytes were taken (fewer than `length` only when the span did not come whole).
    // A span of 0 bytes is Whole and reads nothing.
    virtual SpanRead Read(uint8_t* bytes, std::size_t length, std::size_t& got) = 0;
    // Moves past `count` plain bytes without giving them; `passed` as `got` above.
    virtual SpanRead Skip(int64_t count, int64_t& passed) = 0;
};

class SpanWriter {
public:
    virtual ~SpanWriter() = default;
    // Stores one span given in plain form; `bytes` may be changed in place (the caller
    // gives a copy it no longer needs). False when it could not be stored.
    virtual bool Write(uint8_t* bytes, std::size_t length) = 0;
};

}  // namespace cipher
