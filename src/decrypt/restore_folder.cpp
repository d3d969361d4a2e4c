/*
 * Makes the folder of one folder record below the destination and gives it the stored compression
 * and encryption. The path is checked for length, its volume is asked through the shared
 * `volumes`, and a file at the path is refused before the folder is opened or made. Compression
 * goes through the open handle and encryption by path once that handle is closed. A failed volume
 * query, open or attribute change returns Stop; other failures return Next.
 */
#include "decrypt/restore_folder.h"

#include "state/job_state.h"
#include "decrypt/output_volume.h"
#include "decrypt/restore_file.h"
#include "os/folder_chain.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

constexpr size_t kLongestPath = kPathCapacity - 1;

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder opened for changing its compression, made first (with the folders
// above it) when it does not exist.
os::FileHandle OpenOrMakeFolder(const std::wstring& path)
{
    os::FileHandle folder(os::OpenFolderForChange(path.c_str()));
    // Only a missing folder or path leads to the chain being made; any other failure is returned
    // with its code left for the caller's Error line.
    if (folder.IsOpen() || !IsMissing(os::LastError())) return folder;
    os::CreateFolderChain(path.c_str());
    return os::FileHandle(os::OpenFolderForChange(path.c_str()));
}

bool IsFileInTheWay(const std::wstring& path)
{
    const DWORD attributes = os::ReadAttributes(path.c_str());
    // Nothing readable at the path is not in the way: the open that follows decides.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & os::kAttrFolder) == 0;
}

}  // namespace

FolderOutcome RestoreFolder(const StoredRecord& record, const std::wstring& destination, OutputVolumes& volumes)
{
    const std::wstring path = OutputPathOf(destination, record);
    if (path.size() > kLongestPath) {
        dialogs::LogError(ERROR_FILENAME_EXCED_RANGE, path);
        return FolderOutcome::Next;
    }
    os::VolumeInfo volume;
    if (!volumes.Query(path, &volume)) {
        dialogs::LogError(os::LastError(), path);
        return FolderOutcome::Stop;
    }
    if (IsFileInTheWay(path)) {
        dialogs::LogError(ERROR_DIRECTORY, path);
        return FolderOutcome::Next;
    }
    os::FileHandle folder = OpenOrMakeFolder(path);
    if (!folder.IsOpen()) {
        dialogs::LogError(os::LastError(), path);
        return FolderOutcome::Stop;
    }
    const DWORD attributes = record.header.Attributes;
    if (WantsCompression(attributes, volume) && !os::SetCompression(folder.Get())) {
        dialogs::LogError(os::LastError(), OutputNameOf(path));
        return FolderOutcome::Stop;
    }
    folder.Reset();
    if (WantsEncryption(attributes, volume) && !os::EncryptInPlace(path.c_str())) {
        dialogs::LogError(os::LastError(), OutputNameOf(path));
        return FolderOutcome::Stop;
    }
    return FolderOutcome::Next;
}

}  // namespace decrypt
