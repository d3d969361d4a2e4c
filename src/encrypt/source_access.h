// Reading a source without changing it: a source that another program holds open is
// read from a copy in the temporary folder, which cannot outlive the process. A
// source under the file system's encryption is read as it is (its owner can read
// it), never decrypted in place: a stop in between would leave it plain.
#pragma once

#include <windows.h>

#include <string>

#include "os/file_services.h"

namespace encrypt {

// A copy of a source in the temporary folder, open for reading from its first byte.
// The system deletes the copy when `handle` is closed, and also when the process
// ends without closing it (killed, crashed): a plain copy of the user's file never
// stays behind.
struct TempCopy {
    std::wstring path;  // empty when no copy could be made
    os::FileHandle handle;
    DWORD error = 0;  // when no copy could be made: the failing call's error
};

// Copies `source`, which another program may hold open for writing, into
// `tempFolder` under a name that no file or folder there has: "<name><ext>", else
// "<name> (2)<ext>", "<name> (3)<ext>" and so on. The copy is created as a new file,
// so it never replaces anything (a name taken meanwhile moves on to the next). A copy
// that fails half-way is gone with its handle.
TempCopy CopyToFreeTempName(const std::wstring& source, const std::wstring& tempFolder, const std::wstring& name,
                            const std::wstring& extension);

// Forgets the copy this run made once the handle reading it is closed, which has
// deleted it. Nothing is deleted by name: a file that took the name since is not
// the run's.
void DeleteTempCopy(std::wstring& tempCopy);

enum class SourceOpen {
    Opened,    // `handle` reads the source or its copy
    Vanished,  // the source no longer exists (error 2)
    Failed,    // any other failure; `error` holds its code
};

struct OpenedSource {
    SourceOpen result = SourceOpen::Failed;
    DWORD error = 0;
    os::FileHandle handle;
};

// Opens `path` for reading, sharing reading only, so that nobody changes the source
// while it is read. When another program holds it (sharing or lock violation), copies
// it with CopyToFreeTempName, records the copy's path in `tempCopy` and gives the
// copy's handle instead: closing that handle removes the copy.
OpenedSource OpenSource(const std::wstring& path, const std::wstring& tempFolder, const std::wstring& name,
                        const std::wstring& extension, std::wstring& tempCopy);

}  // namespace encrypt
