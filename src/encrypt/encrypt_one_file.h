// Steps of the encryption run for one plain source: its output name, progress,
// the recycle-bin rule, reading it unchanged, and writing its entry (and in
// single-file mode its own container).
#pragma once

class CStringArray;
namespace state {
struct InputEntry;
}

namespace encrypt {

struct EncryptRun;

enum class FileResult {
    Next,  // encrypted, skipped or warned about: go on with the next file
    Stop,  // an error line has been appended; the run must be rolled back
};

// Handles the table entry `tableEntry` (a plain file). Every way out leaves the
// source closed, its temporary copy deleted where the run goes on, and its
// file-system encryption and read-only attribute as they were. Single-file
// containers are listed in `createdContainers` just before they are created.
FileResult EncryptOneFile(EncryptRun& run, const state::InputEntry& tableEntry, CStringArray& createdContainers);

}  // namespace encrypt
