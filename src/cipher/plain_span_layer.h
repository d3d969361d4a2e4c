// The byte layer of a format whose stream below already protects its bytes (the sealed
// stream, sealed_chunk_source.h / sealed_chunk_sink.h): every span of a record is stored
// as it is, one after the other. The stream below decides how the bytes are cut and
// sealed; the record walk and the writer see the same spans as in ".smk".
#pragma once

#include "cipher/byte_source.h"
#include "cipher/container_writing.h"
#include "cipher/span_layer.h"

namespace cipher {

class PlainSpanReader : public SpanReader {
public:
    // `source` must outlive this reader.
    explicit PlainSpanReader(ByteSource& source) : m_source(&source) {}
    // Reads on until the span is whole: a stream below may give a span in pieces (the
    // sealed stream gives one chunk's bytes at a time).
    SpanRead Read(uint8_t* bytes, std::size_t length, std::size_t& got) override;
    SpanRead Skip(int64_t count, int64_t& passed) override;

private:
    ByteSource* m_source;
};

class PlainSpanWriter : public SpanWriter {
public:
    explicit PlainSpanWriter(SpanSink& sink) : m_sink(sink) {}
    bool Write(uint8_t* bytes, std::size_t length) override { return m_sink.Write(bytes, length); }

private:
    SpanSink& m_sink;
};

}  // namespace cipher
