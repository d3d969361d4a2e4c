// Writing a file under a temporary name and moving it into place when it is whole.
//
// A container or a restored file is written as "<final name>.vkpart" in the folder of
// its final name and gets that name only when its content is on the disk and its
// times and attributes are set. A run that ends in the middle (a kill, a crash, a
// power cut) leaves at most a ".vkpart" file, which neither the scan nor the
// decryption job takes for a result; a file under its final name is always whole.
// The move never replaces: a name that appeared meanwhile stays as it is.
//
// The program removes only what it made. Every temporary it creates is entered in the
// per-user record of temporaries (temporary_record.h) until it is placed or removed;
// a file under a temporary's name is removed only when that record proves it a
// leftover of a run that ended. Any other file there (a user's own "x.vkpart", a
// file restored earlier in the same run) stays, and the next free name is taken.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "os/file_services.h"

namespace os {

// The ending of every temporary a run writes.
inline constexpr wchar_t kPartEnding[] = L".vkpart";

// The temporary of `finalPath`: "<finalPath>.vkpart", or "<finalPath>.<n>.vkpart" for
// n >= 1; where that name would be longer than a file name may be (255 characters),
// "~vk<n>.vkpart" in the same folder. A path of 260 characters or more comes in its
// extended form (reachable_path.h), so a temporary never fails where its final name
// would not.
std::wstring PartPathOf(const std::wstring& finalPath, int number);

// How a part file is opened.
enum class PartAccess : uint8_t {
    Write,      // write access, others may read (a container)
    ReadWrite,  // read and write access, shared with nobody (a restored file)
};

// Creates the temporary of `finalPath` as a new file under the first name of
// PartPathOf that is free, and records it (temporary_record.h). A name that is taken
// by a leftover the record proves the program's own (of a run that ended) is freed and
// taken; any other taken name is passed over. Returns the handle (INVALID_HANDLE_VALUE
// with the error in the last error) and the name in `partPath`. Files that stood under
// a passed-over name and that nothing proves the program's are appended to
// `keptLeftovers`, each only the first time this process meets it, for a result line
// that lets the user decide.
HANDLE CreatePartFile(const std::wstring& finalPath, PartAccess access, std::wstring* partPath,
                      std::vector<std::wstring>* keptLeftovers);

// Forgets the kept leftovers met so far, so that each is named again, as a new start
// of the program would: for tests that stop a job at a chosen call and run it again
// in the same process (with TreatRecordedRunsAsEnded, temporary_record.h).
void ForgetLeftoversMet();

enum class Placement : uint8_t {
    Placed,     // the part file now has the final name
    NameTaken,  // something appeared under the final name meanwhile; it is untouched
    Failed,     // the move failed otherwise; the error is in the last error
};

// Moves the closed part file to `finalPath` without replacing anything.
Placement PutInPlace(const std::wstring& partPath, const std::wstring& finalPath);

// The same for the part file `partPath` still open under `file` (PartAccess::ReadWrite):
// renamed through its handle, which spares the system a second search for the final
// name, and flushed, so that the new name is on the disk when it returns. The handle
// stays open for the caller to close.
Placement PutOpenFileInPlace(HANDLE file, const std::wstring& partPath, const std::wstring& finalPath);

// Removes a part file this run created, also one whose attributes were already set
// read-only. False with the error in the last error when it stays.
bool RemovePartFile(const std::wstring& partPath);

}  // namespace os
