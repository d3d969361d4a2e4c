/*
 * Decides where the running program lies: the temporary folder, a removable, optical or network
 * drive, or a lasting place. PlaceOfProgram takes the path's long form and its drive type, then
 * ClassifyProgramPlace checks the temporary folder first, so it wins over any drive type.
 */
#include "os/program_place.h"

#include "os/file_services.h"
#include "os/path_split.h"
#include "os/volume_root.h"

namespace os {

bool IsAtOrBelow(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring base = WithoutTrailingBackslash(folder);
    // An empty temporary folder matches nothing, rather than every path.
    if (base.empty() || !StartsWithIgnoringCase(path, base)) return false;
    // "C:\Temp" holds "C:\Temp\x" but not "C:\Temporary\x".
    return path.size() == base.size() || path[base.size()] == L'\\';
}

ProgramPlace ClassifyProgramPlace(const std::wstring& programPath, const std::wstring& tempFolder, UINT driveType)
{
    if (IsAtOrBelow(programPath, tempFolder)) return ProgramPlace::TemporaryFolder;
    switch (driveType) {
    case DRIVE_REMOVABLE:
        return ProgramPlace::RemovableDrive;
    case DRIVE_CDROM:
        return ProgramPlace::OpticalDrive;
    case DRIVE_REMOTE:
        return ProgramPlace::NetworkDrive;
    default:
        return ProgramPlace::Lasting;
    }
}

ProgramPlace PlaceOfProgram(const std::wstring& programPath, const std::wstring& tempFolder)
{
    // The program may have been started by its short name ("C:\Users\TARO~1\...");
    // the temporary folder is kept in its long form.
    const std::wstring longForm = LongPathOf(programPath.c_str());
    // When the long form cannot be formed, the path is used as given.
    const std::wstring path = longForm.empty() ? programPath : longForm;
    const std::wstring root = VolumeRootOf(path);
    // A "\\" path that is not extended is a network share, decided without asking the system;
    // "\\?\" paths go to GetDriveTypeW through their volume root.
    const UINT driveType = path.rfind(L"\\\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0
                               ? static_cast<UINT>(DRIVE_REMOTE)
                               : GetDriveTypeW(root.c_str());
    return ClassifyProgramPlace(path, tempFolder, driveType);
}

}  // namespace os
