// Ends an encryption run early, after a confirmed cancel or an error in the file
// loop, and removes what the run created, so that a stopped run leaves no partial
// container behind. The sources are never touched.
#pragma once

class CStringArray;

namespace encrypt {

struct EncryptRun;

// Closes the run's source and container, deletes the copy of a locked source, and
// then deletes the gathered container (DiscardGatheredContainer in
// gathered_container.h), or every single-file container listed in
// `createdContainers` (those the run put in place) and the temporary of the one it
// was writing, with the progress dialog counting the deletions and its Cancel
// button disabled. The folders that held those files are collected in
// `rollbackFolders`, each once, and removed from the last to the first when they are
// empty, were created by this run and are not the destination folder itself. A file
// that cannot be deleted does not stop the roll-back. When all were removed, appends
// "処理を中止したため、作成した暗号ファイルを削除しました。" to ResultLog, so the Success lines
// above it are not taken for containers that exist; when some stay, the line of
// LogContainersNotRemoved names each by its full path with the system's text instead.
void AbortRun(EncryptRun& run, const CStringArray& createdContainers, CStringArray& rollbackFolders);

}  // namespace encrypt
