/*
 * ReadHeader fills m_header from the source's first bytes, and ProveKey must follow it: it checks
 * a key against that header, then starts the record walk after the header. PassProvenHeader starts
 * the same walk from a kind and file count already known, skipping the header without reading it.
 */
#include "cipher/container_reader.h"

#include "cipher/secure_clear.h"

namespace cipher {

ContainerReader::~ContainerReader()
{
    SecureClear(&m_header, sizeof m_header);
}

HeaderVerdict ContainerReader::ReadHeader(const char* headerKey)
{
    uint8_t bytes[kContainerHeaderBytes] = {};
    const std::ptrdiff_t got = m_source.Read(bytes, sizeof bytes);
    // A failed read is reported before anything is deciphered.
    if (got < 0) return HeaderVerdict::SourceFailed;
    switch (ReadContainerHeader(bytes, static_cast<std::size_t>(got), headerKey, m_header)) {
    case HeaderCheck::TooShort:
        return HeaderVerdict::TooShort;
    case HeaderCheck::UnknownKind:
        return HeaderVerdict::UnknownKind;
    case HeaderCheck::Container:
        break;
    }
    return HeaderVerdict::Container;
}

bool ContainerReader::ProveKey(const char* key)
{
    const bool matches = key != nullptr && KeyMatchesHeader(m_header, key);
    // Wiped whether or not the key matched.
    SecureClear(m_header.KeyCheckText, sizeof m_header.KeyCheckText);
    if (matches) StartRecords(key, static_cast<int64_t>(kContainerHeaderBytes));
    return matches;
}

bool ContainerReader::PassProvenHeader(char kind, int32_t fileCount, const char* key)
{
    m_header = ContainerHeader{};
    m_header.Kind = kind;
    m_header.FileCount = fileCount;
    const int64_t header = static_cast<int64_t>(kContainerHeaderBytes);
    // A short or failed skip starts no walk.
    if (m_source.Skip(header) != header) return false;
    StartRecords(key, header);
    return true;
}

void ContainerReader::StartRecords(const char* key, int64_t consumed)
{
    // A new span reader is made at each start, and the walk counts the header's bytes as already
    // consumed.
    m_spans = KeyStreamSpanReader(m_source, key);
    m_walk.Start(m_spans, m_header.Kind, m_header.FileCount, m_size, consumed, m_narrowToUtf16);
}

}  // namespace cipher
