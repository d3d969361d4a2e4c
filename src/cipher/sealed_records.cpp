/*
 * Connects opening a sealed container to the record walk. Open runs OpenSealedContainer and maps
 * its verdict, then stacks a plain-span reader on the verified chunk stream. It reads the 16 facts
 * bytes first and starts the walk with the kind, the count and the offset just past header and
 * facts. EncodeSealedFacts and DecodeSealedFacts fix the facts layout: kind at 0, zeros at 1–3,
 * the count at 4 and the total at 8.
 */
#include "cipher/sealed_records.h"

#include "cipher/container_records.h"
#include "cipher/little_endian.h"

namespace cipher {

namespace {

// Maps the opening verdicts one to one.
SealedRecordsVerdict VerdictOf(SealedOpenVerdict verdict)
{
    switch (verdict) {
    case SealedOpenVerdict::Opened:
        return SealedRecordsVerdict::Opened;
    case SealedOpenVerdict::NotSealed:
        return SealedRecordsVerdict::NotSealed;
    case SealedOpenVerdict::NewerVersion:
        return SealedRecordsVerdict::NewerVersion;
    case SealedOpenVerdict::OutOfBounds:
        return SealedRecordsVerdict::OutOfBounds;
    case SealedOpenVerdict::KeyRefused:
        return SealedRecordsVerdict::KeyRefused;
    case SealedOpenVerdict::ReadFailed:
        return SealedRecordsVerdict::ReadFailed;
    case SealedOpenVerdict::LibraryFailed:
        return SealedRecordsVerdict::LibraryFailed;
    }
    return SealedRecordsVerdict::NotSealed;
}

// Any fault other than a read or library failure, None included, is reported as ChangedOrDamaged.
SealedRecordsVerdict VerdictOf(SealedStreamFault fault)
{
    switch (fault) {
    case SealedStreamFault::ReadFailed:
        return SealedRecordsVerdict::ReadFailed;
    case SealedStreamFault::LibraryFailed:
        return SealedRecordsVerdict::LibraryFailed;
    default:
        return SealedRecordsVerdict::ChangedOrDamaged;
    }
}

}  // namespace

bool EncodeSealedFacts(char kind, int32_t fileCount, int64_t byteTotal, uint8_t (&facts)[kSealedFactsBytes])
{
    // The input is checked before `facts` is touched, so on false the array is left as it was
    // given.
    if ((kind != kGatheredKind && kind != kSingleFileKind) || fileCount < 0 || byteTotal < 0) return false;
    // Zeroing first makes bytes 1–3 the zero padding that DecodeSealedFacts demands.
    for (uint8_t& byte : facts) byte = 0;
    facts[0] = static_cast<uint8_t>(kind);
    // For example, a fileCount of 3 stores 03 00 00 00 in bytes 4–7.
    StoreLe32(facts + 4, static_cast<uint32_t>(fileCount));
    StoreLe64(facts + 8, static_cast<uint64_t>(byteTotal));
    return true;
}

bool DecodeSealedFacts(const uint8_t (&facts)[kSealedFactsBytes], char& kind, int32_t& fileCount, int64_t& byteTotal)
{
    // The outputs are written even when false is returned, so a caller must check the result
    // before using them.
    kind = static_cast<char>(facts[0]);
    fileCount = static_cast<int32_t>(LoadLe32(facts + 4));
    byteTotal = static_cast<int64_t>(LoadLe64(facts + 8));
    if (facts[1] != 0 || facts[2] != 0 || facts[3] != 0) return false;
    if (kind != kGatheredKind && kind != kSingleFileKind) return false;
    // A single-file container must carry exactly one file, so 'N' with a count of 0 is refused.
    if (kind == kSingleFileKind && fileCount != 1) return false;
    // Stored values of 2^31 or 2^63 and above turn negative in the casts and are refused here.
    return fileCount >= 0 && byteTotal >= 0;
}

SealedRecordsVerdict SealedContainerReader::Open(RunKeySource& keys)
{
    SealedOpening opening = OpenSealedContainer(m_source, keys);
    // The header is copied even when opening fails, so Header() shows what was read.
    m_header = opening.header;
    if (opening.verdict != SealedOpenVerdict::Opened) return VerdictOf(opening.verdict);
    m_stream = std::move(opening.stream);
    m_spans = std::make_unique<PlainSpanReader>(*m_stream);
    uint8_t facts[kSealedFactsBytes] = {};
    std::size_t got = 0;
    const SpanRead read = m_spans->Read(facts, sizeof facts, got);
    // Failed asks the stream why; Ended (fewer than 16 bytes) falls through to ChangedOrDamaged
    // below.
    if (read == SpanRead::Failed) return VerdictOf(m_stream->Fault());
    // The stream verified, so a writer of this program wrote these bytes: facts that are
    // none came from a writer that is not this program's.
    if (read != SpanRead::Whole || !DecodeSealedFacts(facts, m_kind, m_fileCount, m_byteTotal)) {
        return SealedRecordsVerdict::ChangedOrDamaged;
    }
    // The walk's offset is where the first record stands in the container: header bytes plus the
    // 16 facts bytes.
    m_walk.Start(*m_spans, m_kind, m_fileCount, kSizeUnknown, static_cast<int64_t>(kSealedHeaderBytes + sizeof facts),
                 m_narrowToUtf16);
    return SealedRecordsVerdict::Opened;
}

}  // namespace cipher
