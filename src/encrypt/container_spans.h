// The encryption job's side of the format's writer (cipher/container_writing.h): the
// container file as its sink, one write per span, and the job's result lines for what
// went wrong. A failed or short write is reported with the line that names the
// container; a span the format refuses (no key, a header that cannot record it) is
// reported like a failed write, and nothing of it is written.
//
// A sealed container (".smkx") takes the same records through its sealed stream
// (sealed_container.h): the calls that take a ContainerOut write there when it names
// one, and straight into the file under CurrentKey when it does not.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "cipher/container_writing.h"

namespace state {
struct InputEntry;
}

namespace encrypt {

class SealedContainer;

// The container file as the writer's sink: each write one WriteBytes under the subject
// named last, which writes its own line when it fails.
class ContainerFileSink final : public cipher::SpanSink {
public:
    ContainerFileSink(HANDLE container, const std::wstring& subject) : m_container(container), m_subject(subject) {}
    // The name the failure lines give from now on.
    void Name(const std::wstring& subject) { m_subject = subject; }
    bool Write(const void* bytes, std::size_t length) override;
    // True once a write failed (its line is written).
    bool Failed() const { return m_failed; }

private:
    HANDLE m_container;
    std::wstring m_subject;
    bool m_failed = false;
};

// Where a container's records go: its file, and in a sealed run the sealed stream
// over that file (null for ".smk").
struct ContainerOut {
    HANDLE file = nullptr;
    SealedContainer* sealed = nullptr;
};

// Writes `length` bytes. On a failed write appends "Error：<text> ---> <subject>",
// on a short one "Error：書き込んだサイズが正しくありません。---> <subject>", and
// returns false.
bool WriteBytes(HANDLE container, const void* bytes, DWORD length, const std::wstring& subject);

// One content chunk (at most cipher::kChunkSize bytes), enciphered in place under
// `key` by the writer, then WriteBytes. A failure of the cipher is a failed write
// ("Error：<text of ERROR_INVALID_PARAMETER> ---> <subject>"): nothing is written.
bool WriteSpan(HANDLE container, void* bytes, DWORD length, const char* key, const std::wstring& subject);

// One 49-byte write of the header under HeaderKey with CurrentKey's check text. A
// header that cannot record the key is refused like a failed write.
bool WriteHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject);

// As WriteSpan, WriteHeader and WriteEntryRecord, into `out`: in a sealed container the
// content chunk and the record go into its stream as they are, and the header is the
// stream's 16 bytes of facts, written once. A chunk that cannot be sealed is reported
// like a failed write ("Error：<text of ERROR_ENCRYPTION_FAILED> ---> <subject>").
bool WriteSpan(ContainerOut out, void* bytes, DWORD length, const std::wstring& subject);
bool WriteHeader(ContainerOut out, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject);
bool WriteEntryRecord(ContainerOut out, const state::InputEntry& entry, const std::wstring& subject);

// The header again, with the counts known at the end, written from the container's
// first byte (the caller has rewound it): as WriteHeader.
bool RestateHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject);

// The entry header (the last 69 bytes of `entry`), then the path string and the
// base string, each enciphered under CurrentKey as its own span: the wide strings
// when the entry's names are stored wide, else the narrow ones. The entry is not
// changed.
bool WriteEntryRecord(HANDLE container, const state::InputEntry& entry, const std::wstring& subject);

// Flushes the container's buffers to the disk; a failure is reported like a failed
// write, since the chunk may then not be on the disk.
bool FlushContainer(HANDLE container, const std::wstring& subject);

}  // namespace encrypt
