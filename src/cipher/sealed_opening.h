// Opening a sealed container: its header read and proven against the passphrase (through
// the run key source) before anything else, then its stream ready to give verified plain
// record bytes.
#pragma once

#include <memory>

#include "cipher/byte_source.h"
#include "cipher/sealed_chunk_source.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_key_cache.h"

namespace cipher {

enum class SealedOpenVerdict {
    Opened,
    NotSealed,      // too short for a header, or not this format's magic
    NewerVersion,   // a version or key derivation this program does not know
    OutOfBounds,    // a count or chunk size no container of this program has: crafted
    KeyRefused,     // the passphrase does not open the header, or the header was changed
    ReadFailed,     // the source failed (it keeps why)
    LibraryFailed,  // the cryptographic library failed
};

struct SealedOpening {
    SealedOpenVerdict verdict = SealedOpenVerdict::NotSealed;
    SealedHeader header;
    // Set only when the verdict is Opened; reads from the source given to the opening,
    // which must outlive it.
    std::unique_ptr<SealedChunkSource> stream;
};

// Reads the header from `in`, gets the run key from `keys` (only for a header within the
// reader's bounds), proves the header's MAC and sets up the stream after it.
SealedOpening OpenSealedContainer(ByteSource& in, RunKeySource& keys);

}  // namespace cipher
