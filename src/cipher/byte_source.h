// The reading side of SpanSink (container_writing.h): gives a container's stored bytes
// in order, wherever they come from (a file read off the window's thread, a memory
// buffer in a test). A reader of the format asks only for the next bytes and never
// needs to know the size.
#pragma once

#include <cstddef>

namespace cipher {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `length` bytes and returns how many; 0 only at the end of the
    // bytes, and -1 when they could not be read (the source keeps why, for its
    // caller's message).
    virtual std::ptrdiff_t Read(void* bytes, std::size_t length) = 0;
};

}  // namespace cipher
