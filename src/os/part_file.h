// Writing a file under a temporary name and moving it into place when it is whole.
//
// A container or a restored file is written as "<final name>.vkpart" in the folder of
// its final name and gets that name only when its content is on the disk and its
// times and attributes are set. A run that ends in the middle (a kill, a crash, a
// power cut) leaves at most a ".vkpart" file, which neither the scan nor the
// decryption job takes for a result; a file under its final name is always whole.
// The move never replaces: a name that appeared meanwhile stays as it is.
#pragma once

#include <windows.h>

#include <string>

#include "os/file_services.h"

namespace os {

// The ending of every temporary a run writes.
inline constexpr wchar_t kPartEnding[] = L".vkpart";

// The temporary of `finalPath`: "<finalPath>.vkpart", or "<finalPath>.<n>.vkpart"
// for n >= 1; where that would not fit a path of 259 characters, "~vk<n>.vkpart" in
// the same folder.
std::wstring PartPathOf(const std::wstring& finalPath, int number);

// How a part file is opened.
enum class PartAccess : uint8_t {
    Write,      // write access, others may read (a container)
    ReadWrite,  // read and write access, shared with nobody (a restored file)
};

// Creates the temporary of `finalPath` as a new file. A "<finalPath>.vkpart" left by
// an earlier run that ended in the middle is this program's own and is removed first;
// when it cannot be (another program holds it), a numbered name is taken. Returns
// the handle (INVALID_HANDLE_VALUE with the error in the last error) and the name in
// `partPath`.
HANDLE CreatePartFile(const std::wstring& finalPath, PartAccess access, std::wstring* partPath);

enum class Placement : uint8_t {
    Placed,     // the part file now has the final name
    NameTaken,  // something appeared under the final name meanwhile; it is untouched
    Failed,     // the move failed otherwise; the error is in the last error
};

// Moves the closed part file to `finalPath` without replacing anything.
Placement PutInPlace(const std::wstring& partPath, const std::wstring& finalPath);

// The same for a part file still open under `file` (PartAccess::ReadWrite): renamed
// through its handle, which spares the system a second search for the final name,
// and flushed, so that the new name is on the disk when it returns. The handle stays
// open for the caller to close.
Placement PutOpenFileInPlace(HANDLE file, const std::wstring& finalPath);

// Removes a part file, also one whose attributes were already set read-only. False
// with the error in the last error when it stays.
bool RemovePartFile(const std::wstring& partPath);

}  // namespace os
