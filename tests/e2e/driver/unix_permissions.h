// Folders that refuse new files to the account running the scenario, as Windows
// refuses a standard user new files in the root of a drive and in Program Files.
//
// Wine keeps no read-only state of its own for folders (it ignores the read-only
// attribute on them); it honours the Unix permissions of the folder behind a drive.
// Run by an ordinary Unix account (root may write anywhere), a create in a folder
// without write permission fails with ERROR_ACCESS_DENIED, the error Windows gives.
#pragma once

#include <string>

namespace e2e {

// The Unix path behind a Wine path (C:\..., D:\..., Z:\...), through Wine's own
// translation; throws std::runtime_error when Wine knows none.
std::string UnixPathOf(const std::wstring& winePath);

// True when a new file in `folder` is refused with ERROR_ACCESS_DENIED. A file that
// could be created is deleted again when its handle closes.
bool RefusesNewFiles(const std::wstring& folder);

// Gives the folder behind `folder` the Unix permissions r-xr-xr-x (readOnly) or adds
// the owner's write permission back, and waits until Wine refuses, or allows, a new
// file there. Throws std::runtime_error when that does not happen in time: a folder
// made read-only still takes files when the scenario runs as root.
void SetFolderReadOnly(const std::wstring& folder, bool readOnly);

// While it lives, `folder` refuses new files; afterwards its owner may write in it
// again, so that it can be removed. Folders below it keep their own permissions.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::wstring folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const std::wstring& Path() const { return m_folder; }

private:
    std::wstring m_folder;
};

// While it lives, the account may not list `folder` (Unix mode 000), as a standard
// user may not list another account's folder on Windows: Wine then refuses a listing
// there with ERROR_ACCESS_DENIED. Throws std::runtime_error when the listing still
// works (the scenario runs as root). Afterwards the owner may list, read and write
// it again, so that it can be removed.
class UnlistableFolder {
public:
    explicit UnlistableFolder(std::wstring folder);
    ~UnlistableFolder();
    UnlistableFolder(const UnlistableFolder&) = delete;
    UnlistableFolder& operator=(const UnlistableFolder&) = delete;

private:
    std::wstring m_folder;
};

}  // namespace e2e
