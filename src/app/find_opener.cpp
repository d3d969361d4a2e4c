/*
 * Decides from the file's extension whether the file runs itself or needs the program associated
 * with it, splitting the path to read the extension, and copies the chosen path into the caller's
 * buffer only when it fits.
 */
#include "app/find_opener.h"

#include <shellapi.h>

#include <cwchar>

#include "os/path_split.h"

namespace app {

namespace {

// Whether the extension of `path` (with its dot) is `wanted`, letter case ignored.
bool HasExtension(const wchar_t* path, const wchar_t* wanted)
{
    wchar_t drive[os::kSplitDriveCapacity];
    wchar_t folder[os::kSplitLongPartCapacity];
    wchar_t name[os::kSplitLongPartCapacity];
    wchar_t extension[os::kSplitLongPartCapacity];
    // A path that cannot be split never matches any extension.
    if (os::SplitPathLong(path, drive, folder, name, extension) != 0) return false;
    return _wcsicmp(extension, wanted) == 0;
}

int CopyIfFits(const wchar_t* path, wchar_t* output, int capacity)
{
    // The terminator takes one place, so a capacity of 10 holds at most 9 characters.
    if (std::wcslen(path) >= static_cast<size_t>(capacity)) return kOpenerTooLong;
    wcscpy_s(output, static_cast<size_t>(capacity), path);
    return kOpenerFound;
}

}  // namespace

int FindOpener(const wchar_t* file, wchar_t* output, int capacity)
{
    if (output == nullptr || capacity <= 0) return kOpenerNoOutput;
    // Cleared first, so every failing return below leaves an empty string.
    output[0] = L'\0';
    if (HasExtension(file, L".cmd") || HasExtension(file, L".bat")) return CopyIfFits(file, output, capacity);
    if (HasExtension(file, L".exe")) {
        DWORD binaryType = 0;
        if (!GetBinaryTypeW(file, &binaryType)) return kOpenerNotRunnable;
        return CopyIfFits(file, output, capacity);
    }

    wchar_t program[1024] = {};
    const auto found = reinterpret_cast<INT_PTR>(FindExecutableW(file, nullptr, program));
    // FindExecutableW reports success with a value above 32.
    if (found <= 32) return kOpenerNoAssociation;
    const int copied = CopyIfFits(program, output, capacity);
    if (copied != kOpenerFound) return copied;
    if (!HasExtension(output, L".exe")) {
        // The associated program was already copied, so it is erased again to keep the output
        // empty on failure.
        output[0] = L'\0';
        return kOpenerNotAProgram;
    }
    return kOpenerFound;
}

}  // namespace app
