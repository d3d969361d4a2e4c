// The life of a gathered container, from its work file to its place under the name
// the user chose.
//
// The run writes the container to a work file beside GatherPath, with a first
// header that counts every plain file of the scan. Once every entry is written, the
// file is rewound, the header is written again with the entries really stored, and
// the work file takes GatherPath's place in one move. Whatever fails on the way, the
// work file is removed and a file the container was to replace stays whole: the
// chosen name holds the complete container or what it held before, never a part.
//
// A sealed container (".smkx") states the scan's counts once, at the start of its
// sealed stream; at the end its last chunk is sealed, and when the records written
// differ from those counts it is copied into a new work file with the right ones
// (sealed_recount.h), which then takes GatherPath's place instead.
#pragma once

namespace encrypt {

struct EncryptRun;

// Records whether a file stands at GatherPath now (the Save-As dialog asked about
// replacing it), creates a work file of a free name beside it and writes the first
// header. On failure appends "Error：<text> ---> <container name>" (or the short-write
// line) and leaves nothing behind.
bool OpenGatheredContainer(EncryptRun& run);

// After the last entry: rewinds the work file, writes the header with the entries
// written and the sum of their sizes, flushes it, closes it and moves it to
// GatherPath. The move replaces a file there only when one stood there when the run
// began, never one that appeared since. On failure appends the error line that names
// the container, then discards it (DiscardGatheredContainer).
bool CompleteGatheredContainer(EncryptRun& run);

// Closes the container and deletes its work file (never the file GatherPath names),
// then appends "処理を中止したため、作成した暗号ファイルを削除しました。", or, when the
// work file stays, the line that names it with the system's text
// (LogContainersNotRemoved). Nothing happens when the run has no work file.
void DiscardGatheredContainer(EncryptRun& run);

}  // namespace encrypt
