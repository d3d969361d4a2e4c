/*
 * Reads and writes the spans of a ".smk" container, each span deciphered or enciphered by itself
 * under the user's key through the buffer cipher, so the key stream starts afresh at every span's
 * first byte.
 */
#include "cipher/key_stream_layer.h"

#include "cipher/buffer_cipher.h"

namespace cipher {

SpanRead KeyStreamSpanReader::Read(uint8_t* bytes, std::size_t length, std::size_t& got)
{
    got = 0;
    if (length == 0) return SpanRead::Whole;
    const std::ptrdiff_t read = m_source->Read(bytes, length);
    if (read < 0) return SpanRead::Failed;
    got = static_cast<std::size_t>(read);
    // A short read returns Ended with the bytes it got left enciphered: only a whole span is
    // deciphered, because its key stream is tied to the span's first byte.
    if (got < length) return SpanRead::Ended;
    DecipherBuffer(bytes, static_cast<uint32_t>(length), m_key);
    return SpanRead::Whole;
}

SpanRead KeyStreamSpanReader::Skip(int64_t count, int64_t& passed)
{
    passed = 0;
    if (count <= 0) return SpanRead::Whole;
    // Skipped bytes are never deciphered, and no stream position has to be kept for them, since
    // the next span restarts the key stream.
    passed = m_source->Skip(count);
    if (passed < 0) {
        passed = 0;
        return SpanRead::Failed;
    }
    return passed < count ? SpanRead::Ended : SpanRead::Whole;
}

bool KeyStreamSpanWriter::Write(uint8_t* bytes, std::size_t length)
{
    static uint8_t nothing = 0;
    if (bytes == nullptr && length != 0) {
        m_cipherRefused = true;
        return false;
    }
    if (bytes == nullptr) bytes = &nothing;  // an empty span is still one (empty) write
    // On a nonzero result nothing reaches the sink.
    if (EncipherBuffer(bytes, static_cast<uint32_t>(length), m_key) != 0) {
        m_cipherRefused = true;
        return false;
    }
    return m_sink.Write(bytes, length);
}

}  // namespace cipher
