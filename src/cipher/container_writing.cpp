#include "cipher/container_writing.h"

#include <string>

#include "cipher/buffer_cipher.h"
#include "cipher/container_header.h"
#include "cipher/content_spans.h"
#include "cipher/secure_clear.h"

namespace cipher {

namespace {

bool WriteEnciphered(SpanSink& sink, uint8_t* bytes, std::size_t length, const char* key)
{
    if (EncipherBuffer(bytes, static_cast<uint32_t>(length), key) != 0) return false;
    return sink.Write(bytes, length);
}

}  // namespace

bool StoredHeaderBytes(const char* key, const char* headerKey, char kind, int32_t fileCount, int64_t byteTotal,
                       uint8_t (&bytes)[kContainerHeaderBytes])
{
    ContainerHeader header{};
    if (!BuildContainerHeader(key, headerKey, kind, fileCount, byteTotal, header)) return false;
    EncipherContainerHeader(header, headerKey, bytes);
    SecureClear(&header, sizeof header);  // it holds the key's check text in plain form
    return true;
}

bool WriteHeaderSpan(SpanSink& sink, const char* key, const char* headerKey, char kind, int32_t fileCount,
                     int64_t byteTotal)
{
    uint8_t bytes[kContainerHeaderBytes];
    if (!StoredHeaderBytes(key, headerKey, kind, fileCount, byteTotal, bytes)) return false;
    return sink.Write(bytes, sizeof bytes);
}

bool WriteRecordSpans(SpanSink& sink, const EntryHeader& header, const StoredNames& names, const char* key)
{
    uint8_t headerBytes[kEntryHeaderBytes];
    EncodeEntryHeader(header, headerBytes);
    if (!WriteEnciphered(sink, headerBytes, sizeof headerBytes, key)) return false;
    std::string path = names.path;
    std::string base = names.base;
    return WriteEnciphered(sink, reinterpret_cast<uint8_t*>(path.data()), path.size(), key) &&
           WriteEnciphered(sink, reinterpret_cast<uint8_t*>(base.data()), base.size(), key);
}

bool WriteContentChunk(SpanSink& sink, uint8_t* chunk, uint32_t length, const char* key)
{
    if (length > kChunkSize) return false;
    return WriteEnciphered(sink, chunk, length, key);
}

}  // namespace cipher
