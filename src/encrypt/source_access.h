// Reading a source without changing it: a source that another program holds open is
// read from a copy in the temporary folder. A source under the file system's
// encryption is read as it is (its owner can read it), never decrypted in place: a
// stop in between would leave it plain.
#pragma once

#include <windows.h>

#include <string>

#include "os/file_services.h"

namespace encrypt {

// Copies `source` into `tempFolder` under a name that no file or folder there has:
// "<name><ext>", else "<name> (2)<ext>", "<name> (3)<ext>" and so on. The copy never
// replaces anything (a name taken meanwhile moves on to the next). Returns the
// copy's path, or an empty text with the failing call's error in `error`.
std::wstring CopyToFreeTempName(const std::wstring& source, const std::wstring& tempFolder, const std::wstring& name,
                                const std::wstring& extension, DWORD* error);

// Deletes a copy this run made (its read-only attribute, copied from the source,
// would refuse the deletion) and empties `tempCopy`, so that the name is never
// deleted twice.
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

// Opens `path` for reading; when another program holds it (sharing or lock
// violation) copies it with CopyToFreeTempName, records the copy in `tempCopy` and
// opens the copy instead.
OpenedSource OpenSource(const std::wstring& path, const std::wstring& tempFolder, const std::wstring& name,
                        const std::wstring& extension, std::wstring& tempCopy);

}  // namespace encrypt
