/*
 * Proposes the folder and name of a gathered container from the first input path. A file path is
 * split by SplitPath and rejoined without its extension; a folder path is cut at its last
 * backslash, and a drive root takes its letter as name. All results are cut to kPathCapacity.
 */
#include "scan/gather_names.h"

#include <cwchar>

#include "os/path_split.h"

namespace scan {

void GatherNamesForFile(const wchar_t* path, GatherText& gatherFolder, GatherText& gatherName)
{
    wchar_t drive[os::kSplitDriveCapacity];
    wchar_t folder[kPathCapacity];
    wchar_t name[kPathCapacity];
    wchar_t extension[kPathCapacity];
    os::SplitPath(path, drive, folder, name, extension);  // all parts empty when it fails
    _snwprintf_s(gatherFolder, kPathCapacity, _TRUNCATE, L"%s%s", drive, folder);
    _snwprintf_s(gatherName, kPathCapacity, _TRUNCATE, L"%s%s%s", drive, folder, name);
}

void GatherNamesForFolder(const wchar_t* path, GatherText& gatherFolder, GatherText& gatherName)
{
    wcsncpy_s(gatherFolder, path, _TRUNCATE);
    wchar_t* lastBackslash = std::wcsrchr(gatherFolder, L'\\');
    if (lastBackslash == nullptr) return;
    *lastBackslash = L'\0';
    wcsncpy_s(gatherName, path, _TRUNCATE);

    const size_t folderLength = std::wcslen(gatherFolder);
    const size_t nameLength = std::wcslen(gatherName);
    // "D:\" is cut to "D:", which ends in ':', while the name ends in '\', giving "D:\D"; "D:\x"
    // also cuts to "D:" but its name ends in 'x', so it stays.
    const bool driveRoot = folderLength > 0 && gatherFolder[folderLength - 1] == L':' && nameLength > 0 &&
                           gatherName[nameLength - 1] == L'\\';
    // A whole drive has no name of its own: its letter stands in ("D:\\D").
    if (driveRoot) _snwprintf_s(gatherName, kPathCapacity, _TRUNCATE, L"%s\\%c", gatherFolder, gatherFolder[0]);
}

}  // namespace scan
