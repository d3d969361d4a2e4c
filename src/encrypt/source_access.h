// Reading a source without changing it: the file system's encryption (and the
// read-only attribute that would block its removal) is lifted for the reading and
// put back afterwards, and a source that another program holds open is read from a
// copy in the temporary folder.
#pragma once

#include <windows.h>

#include <string>

#include "os/file_services.h"

namespace encrypt {

// The source's attributes as the run read them before lifting anything.
struct SourceProtection {
    std::wstring path;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;  // unknown: nothing is lifted or put back

    bool Encrypted() const;
    bool ReadOnly() const;
};

// A source encrypted by the file system is decrypted in place, its read-only
// attribute cleared first. Results are not examined: a source that stays encrypted
// is still read through the file system.
void LiftProtection(const SourceProtection& source);
// Encrypts it again and, when it was read-only, sets its attributes back.
void RestoreProtection(const SourceProtection& source);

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
