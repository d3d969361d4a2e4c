#include "cipher/plain_span_layer.h"

namespace cipher {

SpanRead PlainSpanReader::Read(uint8_t* bytes, std::size_t length, std::size_t& got)
{
    got = 0;
    while (got < length) {
        const std::ptrdiff_t read = m_source->Read(bytes + got, length - got);
        if (read < 0) return SpanRead::Failed;
        if (read == 0) return SpanRead::Ended;
        got += static_cast<std::size_t>(read);
    }
    return SpanRead::Whole;
}

SpanRead PlainSpanReader::Skip(int64_t count, int64_t& passed)
{
    // Read and dropped here rather than by the source's Skip: a stream below may give
    // fewer bytes than asked before its end (one chunk at a time), which a source's Skip
    // would take for the end.
    constexpr std::size_t kDropBytes = 64 * 1024;
    uint8_t drop[kDropBytes];
    passed = 0;
    while (passed < count) {
        const int64_t due = count - passed;
        const std::size_t want = due < int64_t(kDropBytes) ? std::size_t(due) : kDropBytes;
        std::size_t got = 0;
        const SpanRead read = Read(drop, want, got);
        passed += static_cast<int64_t>(got);
        if (read != SpanRead::Whole) return read;
    }
    return SpanRead::Whole;
}

}  // namespace cipher
