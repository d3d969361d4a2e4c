// The encryption job's side of the format's writer (cipher/container_writing.h): the
// container file as its sink, one write per span, and the job's result lines for what
// went wrong. A failed or short write is reported with the line that names the
// container; a span the format refuses (no key, a header that cannot record it) is
// reported like a failed write, and nothing of it is written.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace state {
struct InputEntry;
}

namespace encrypt {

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
