/*
 * Stores a container's spans along one of two paths fixed at construction. An ordinary writer
 * enciphers each span through a fresh key-stream writer under the user's key, and the header under
 * the header key. A writer for a sealed stream passes spans unchanged to a plain writer and writes
 * the stream's facts where the header would go. Every public call clears m_refused on its way, so
 * Refused describes only the latest false: Refuse sets it, and a failed key-stream write takes the
 * span writer's own CipherRefused.
 */
#include "cipher/container_writing.h"

#include <vector>

#include "cipher/container_header.h"
#include "cipher/content_spans.h"
#include "cipher/key_stream_layer.h"
#include "cipher/plain_span_layer.h"
#include "cipher/sealed_records.h"
#include "cipher/secure_clear.h"

namespace cipher {

namespace {

// The stored form of a header; false when it cannot record the key.
bool StoredHeaderBytes(const char* key, const char* headerKey, char kind, int32_t fileCount, int64_t byteTotal,
                       uint8_t (&bytes)[kContainerHeaderBytes])
{
    ContainerHeader header{};
    // A false from BuildContainerHeader is passed on before anything is enciphered, so `bytes`
    // stays unused and the caller writes nothing.
    if (!BuildContainerHeader(key, headerKey, kind, fileCount, byteTotal, header)) return false;
    EncipherContainerHeader(header, headerKey, bytes);
    SecureClear(&header, sizeof header);  // it holds the key's check text in plain form
    return true;
}

}  // namespace

bool ContainerWriter::Refuse()
{
    m_refused = true;
    return false;
}

bool ContainerWriter::WriteSpan(SpanSink& sink, uint8_t* bytes, std::size_t length)
{
    // A sealed stream takes the span as it is; no key stream is made and m_refused is left as the
    // caller set it.
    if (m_plain) return PlainSpanWriter(sink).Write(bytes, length);
    // A new key-stream writer for each span makes every span enciphered by itself, so a reader
    // must cut the stored bytes at the same span boundaries.
    KeyStreamSpanWriter spans(sink, m_key);
    if (spans.Write(bytes, length)) return true;
    // Only here can the cipher layer report a refusal; otherwise the false comes from the sink and
    // m_refused stays false.
    m_refused = spans.CipherRefused();
    return false;
}

bool ContainerWriter::WriteHeader(char kind, int32_t fileCount, int64_t byteTotal)
{
    if (m_plain) {
        // In a sealed stream the encoded facts take the header's place: an encoding refusal is
        // marked, a sink failure is not.
        m_refused = false;
        uint8_t facts[kSealedFactsBytes];
        if (!EncodeSealedFacts(kind, fileCount, byteTotal, facts)) return Refuse();
        return m_sink.Write(facts, sizeof facts);
    }
    return RestateHeader(m_sink, kind, fileCount, byteTotal);
}

bool ContainerWriter::RestateHeader(SpanSink& atStart, char kind, int32_t fileCount, int64_t byteTotal)
{
    m_refused = false;
    // Sealed bytes cannot be written again, so a plain writer refuses every restated header.
    if (m_plain) return Refuse();
    uint8_t bytes[kContainerHeaderBytes];
    if (!StoredHeaderBytes(m_key, m_headerKey, kind, fileCount, byteTotal, bytes)) return Refuse();
    return atStart.Write(bytes, sizeof bytes);
}

bool ContainerWriter::RestateEntryHeader(SpanSink& atRecord, const EntryHeader& header)
{
    m_refused = false;
    // A plain writer takes an entry header only into its own stream, as WriteRecord passes it; any
    // other sink would mean rewriting sealed bytes.
    if (m_plain && &atRecord != &m_sink) return Refuse();
    uint8_t bytes[kEntryHeaderBytes];
    EncodeEntryHeader(header, bytes);
    return WriteSpan(atRecord, bytes, sizeof bytes);
}

bool ContainerWriter::WriteRecord(const EntryHeader& header, std::span<const uint8_t> path,
                                  std::span<const uint8_t> base)
{
    if (!RestateEntryHeader(m_sink, header)) return false;
    // WriteSpan takes mutable bytes that the layer may change in place, so the strings are copied
    // to leave the caller's unchanged.
    std::vector<uint8_t> pathCopy(path.begin(), path.end());
    std::vector<uint8_t> baseCopy(base.begin(), base.end());
    // The && stops at the first failing span, so the base string is not written after the path
    // failed.
    return WriteSpan(m_sink, pathCopy.data(), pathCopy.size()) && WriteSpan(m_sink, baseCopy.data(), baseCopy.size());
}

bool ContainerWriter::WriteRecord(const EntryHeader& header, const StoredNames& names)
{
    // The names' bytes are handed to the span overload as they are, without conversion.
    const auto* path = reinterpret_cast<const uint8_t*>(names.path.data());
    const auto* base = reinterpret_cast<const uint8_t*>(names.base.data());
    return WriteRecord(header, {path, names.path.size()}, {base, names.base.size()});
}

bool ContainerWriter::WriteChunk(uint8_t* chunk, uint32_t length)
{
    m_refused = false;
    // A chunk longer than kChunkSize is refused before any byte reaches the sink.
    if (length > kChunkSize) return Refuse();
    return WriteSpan(m_sink, chunk, length);
}

}  // namespace cipher
