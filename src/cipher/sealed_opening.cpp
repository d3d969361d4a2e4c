/*
 * Opens a sealed container in a fixed order: it reads the header bytes from the source and judges
 * their fields, then gets the run key, derives the container keys from the field bytes and checks
 * the header's MAC with the header key. Only after all of that does it set up a chunk source over
 * the same byte source with the stream key. Each failing step returns at once with its own verdict
 * and leaves the stream null. The opening still carries whatever header fields were read, so a
 * caller can see them.
 */
#include "cipher/sealed_opening.h"

#include <array>

#include "cipher/sealed_keys.h"

namespace cipher {
namespace {

// Folds the finer header checks into opening verdicts: both TooShort and NotSealed become
// NotSealed, and UnknownKdf joins NewerVersion. The return after the switch covers a value outside
// the listed enumerators.
SealedOpenVerdict VerdictOf(SealedHeaderCheck check)
{
    switch (check) {
    case SealedHeaderCheck::Recognised:
        return SealedOpenVerdict::Opened;
    case SealedHeaderCheck::TooShort:
    case SealedHeaderCheck::NotSealed:
        return SealedOpenVerdict::NotSealed;
    case SealedHeaderCheck::NewerVersion:
    case SealedHeaderCheck::UnknownKdf:
        return SealedOpenVerdict::NewerVersion;
    case SealedHeaderCheck::OutOfBounds:
        return SealedOpenVerdict::OutOfBounds;
    }
    return SealedOpenVerdict::NotSealed;
}

// Reads the header's bytes; how many it got, or -1 when the source failed.
std::ptrdiff_t ReadHeader(ByteSource& in, std::array<uint8_t, kSealedHeaderBytes>& stored)
{
    // Reads until the array is full or the source reports its end with 0. A short header is
    // returned as its count, not as an error, so the field check can call it TooShort.
    std::size_t filled = 0;
    while (filled < stored.size()) {
        const std::ptrdiff_t got = in.Read(stored.data() + filled, stored.size() - filled);
        if (got < 0) return -1;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    return std::ptrdiff_t(filled);
}

}  // namespace

SealedOpening OpenSealedContainer(ByteSource& in, RunKeySource& keys)
{
    SealedOpening opening;
    std::array<uint8_t, kSealedHeaderBytes> stored{};
    const std::ptrdiff_t got = ReadHeader(in, stored);
    if (got < 0) {
        opening.verdict = SealedOpenVerdict::ReadFailed;
        return opening;
    }
    // Only the `got` bytes are passed on: if the source ends after 10 bytes, the fields are judged
    // from a 10-byte span.
    opening.verdict = VerdictOf(ReadSealedHeaderFields(std::span(stored).first(std::size_t(got)), opening.header));
    if (opening.verdict != SealedOpenVerdict::Opened) return opening;

    crypto::Key256 runKey;
    ContainerKeys containerKeys;
    bool failed = false;
    // Only the first kSealedFieldBytes bytes, the written fields, feed the key derivation; a
    // missing run key is reported as LibraryFailed.
    if (!keys.RunKeyFor(opening.header.run, runKey) ||
        !DeriveContainerKeys(runKey, std::span(stored).first<kSealedFieldBytes>(), containerKeys)) {
        opening.verdict = SealedOpenVerdict::LibraryFailed;
        return opening;
    }
    if (!SealedHeaderVerifies(containerKeys.header, stored, failed)) {
        // `failed` separates a library failure from a MAC that does not match; a wrong passphrase
        // and a changed header both give KeyRefused.
        opening.verdict = failed ? SealedOpenVerdict::LibraryFailed : SealedOpenVerdict::KeyRefused;
        return opening;
    }
    // ReadHeader has already consumed the header, so the chunk source starts at the first byte
    // after it.
    opening.stream = std::make_unique<SealedChunkSource>(in, containerKeys.stream,
                                                         SealedChunkBytes(opening.header.run.chunkExponent));
    return opening;
}

}  // namespace cipher
