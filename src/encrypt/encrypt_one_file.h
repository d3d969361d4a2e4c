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

// The progress caption's stage for a file: the usual one, and the one for a file a
// sync client keeps online only, whose reads wait for its download.
inline constexpr wchar_t kEncryptingStage[] = L"暗号処理中...";
inline constexpr wchar_t kDownloadingStage[] = L"ダウンロード待ち...";

enum class FileResult {
    Next,  // encrypted, skipped or warned about: go on with the next file
    Stop,  // an error line has been appended; the run must be rolled back
};

// Handles the table entry `tableEntry` (a plain file). Every way out leaves the
// source closed, its temporary copy deleted where the run goes on, and its
// file-system encryption and read-only attribute as they were. Single-file
// containers are listed in `createdContainers` just before they are created. For a
// file whose data is fetched from elsewhere, a Cancel pressed during the file is
// asked about after each chunk (Yes: the cancel line, and Stop).
FileResult EncryptOneFile(EncryptRun& run, const state::InputEntry& tableEntry, CStringArray& createdContainers);

}  // namespace encrypt
