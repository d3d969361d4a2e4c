// The byte layer of ".smk" containers: every span a record is made of is enciphered
// by itself under the user's key (buffer_cipher.h), its key stream starting afresh,
// and stored as one span of the same length. A reader must therefore read span by
// span as the writer wrote: one source read per span, deciphered alone.
#pragma once

#include "cipher/byte_source.h"
#include "cipher/container_writing.h"
#include "cipher/span_layer.h"

namespace cipher {

class KeyStreamSpanReader : public SpanReader {
public:
    // `key` is the user's key text; it must outlive this reader.
    KeyStreamSpanReader(ByteSource& source, const char* key) : m_source(&source), m_key(key) {}
    SpanRead Read(uint8_t* bytes, std::size_t length, std::size_t& got) override;
    SpanRead Skip(int64_t count, int64_t& passed) override;

private:
    ByteSource* m_source;
    const char* m_key;
};

class KeyStreamSpanWriter : public SpanWriter {
public:
    KeyStreamSpanWriter(SpanSink& sink, const char* key) : m_sink(sink), m_key(key) {}
    // A cipher that refuses (no key) leaves the span unwritten; CipherRefused then
    // tells that from a sink that failed.
    bool Write(uint8_t* bytes, std::size_t length) override;
    bool CipherRefused() const { return m_cipherRefused; }

private:
    SpanSink& m_sink;
    const char* m_key;
    bool m_cipherRefused = false;
};

}  // namespace cipher
