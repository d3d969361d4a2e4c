// A gathered sealed container whose facts no longer tell its records.
//
// A sealed stream states its facts (kind, file count, byte total) once, at its start,
// and sealed bytes cannot be written again. The gathered run writes them as the scan
// counted; a file skipped while the run wrote (gone, in the recycle bin) or one whose
// size changed since the scan leaves records that the facts do not tell, and a reader
// would refuse, or misread, such a container. So the finished container is read back,
// every chunk verified, and its plain records are sealed into a new container of the
// same run with the facts of the records really written. Nothing is read from the
// sources again: what the new container holds is what the first one verifiably held.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "cipher/sealed_run.h"

namespace encrypt {

// Reads the finished container open under `from` (read access, from its first byte;
// its position is moved), verifies every chunk, and writes into `to` (empty, write
// access) a new container of `run` whose facts are `kind`, `fileCount` and `byteTotal`
// and whose records are those of `from`. False, with an "Error：" line naming
// `subject`, when a read or write failed or `from` did not verify to its last chunk
// (ERROR_FILE_CORRUPT).
bool CopyWithFacts(const cipher::SealedRun& run, HANDLE from, HANDLE to, char kind, int32_t fileCount,
                   int64_t byteTotal, const std::wstring& subject);

}  // namespace encrypt
