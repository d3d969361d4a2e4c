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
    passed = 0;
    if (count <= 0) return SpanRead::Whole;
    passed = m_source->Skip(count);
    if (passed < 0) {
        passed = 0;
        return SpanRead::Failed;
    }
    return passed < count ? SpanRead::Ended : SpanRead::Whole;
}

}  // namespace cipher
