// Writing the enciphered spans of a container: every span is enciphered by its own
// call and written with one write, and a failed or short write is reported with the
// line that names the container.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cipher/container_records.h"
#include "cipher/record_codec.h"

namespace state {
struct InputEntry;
}

namespace encrypt {

// Writes `length` bytes. On a failed write appends "Error：<text> ---> <subject>",
// on a short one "Error：書き込んだサイズが正しくありません。---> <subject>", and
// returns false.
bool WriteBytes(HANDLE container, const void* bytes, DWORD length, const std::wstring& subject);

// Enciphers `bytes` in place under `key` as one span, then WriteBytes. A failure of
// the cipher is a failed write ("Error：<text of ERROR_INVALID_PARAMETER> ---> <subject>"):
// nothing is written.
bool WriteSpan(HANDLE container, void* bytes, DWORD length, const char* key, const std::wstring& subject);

// The stored bytes of a container header under HeaderKey with the CurrentKey's
// check text. False when the key cannot be recorded in a header.
bool MakeHeader(char kind, int32_t fileCount, int64_t byteTotal, uint8_t (&bytes)[cipher::kContainerHeaderBytes]);

// One 49-byte write of a header built by MakeHeader.
bool WriteHeader(HANDLE container, char kind, int32_t fileCount, int64_t byteTotal, const std::wstring& subject);

// The entry header (the last 69 bytes of `entry`), then the path string and the
// base string, each enciphered under CurrentKey as its own span: the wide strings
// when the entry's names are stored wide, else the narrow ones. The entry is not
// changed.
bool WriteEntryRecord(HANDLE container, const state::InputEntry& entry, const std::wstring& subject);

// Flushes the container's buffers to the disk; a failure is reported like a failed
// write, since the chunk may then not be on the disk.
bool FlushContainer(HANDLE container, const std::wstring& subject);

}  // namespace encrypt
