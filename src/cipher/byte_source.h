// The reading side of SpanSink (container_writing.h): gives a container's stored bytes
// in order, wherever they come from (a file read off the window's thread, a memory
// buffer in a test). A reader of the format asks only for the next bytes and never
// needs to know the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cipher {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills up to `length` bytes and returns how many: all of them, or fewer only
    // where the bytes end (0 at the end), and -1 when they could not be read (the
    // source keeps why, for its caller's message). A reader takes a short count as the
    // end, so a source over a pipe reads on until it has `length` bytes or the end.
    // Each call of the reader asks for one whole span, so a source over a file makes
    // exactly one file read per span.
    virtual std::ptrdiff_t Read(void* bytes, std::size_t length) = 0;

    // Moves past `count` bytes (count >= 0) and returns how many it passed: `count`, or
    // fewer only where the bytes end, or -1 when it failed (kept as by Read). A source
    // that can move its position (a file) overrides it; this one reads and drops.
    virtual std::int64_t Skip(std::int64_t count)
    {
        constexpr std::size_t kDropBytes = 64 * 1024;
        const auto drop = std::make_unique<unsigned char[]>(kDropBytes);
        std::int64_t passed = 0;
        while (passed < count) {
            const std::int64_t due = count - passed;
            const std::size_t want = due < std::int64_t(kDropBytes) ? std::size_t(due) : kDropBytes;
            const std::ptrdiff_t got = Read(drop.get(), want);
            if (got < 0) return -1;
            passed += got;
            if (std::size_t(got) < want) break;
        }
        return passed;
    }
};

}  // namespace cipher
