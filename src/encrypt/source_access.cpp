#include "encrypt/source_access.h"

namespace encrypt {

namespace {

// Enough numbered names for any temporary folder; a folder that has them all taken
// is reported as full rather than searched without end.
constexpr int kTempNameAttempts = 10000;

std::wstring TempName(const std::wstring& tempFolder, const std::wstring& name, const std::wstring& extension,
                      int number)
{
    const std::wstring suffix = number == 1 ? std::wstring() : L" (" + std::to_wstring(number) + L")";
    return tempFolder + L"\\" + name + suffix + extension;
}

bool NameTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

std::wstring CopyToFreeTempName(const std::wstring& source, const std::wstring& tempFolder, const std::wstring& name,
                                const std::wstring& extension, DWORD* error)
{
    *error = ERROR_FILE_EXISTS;
    for (int number = 1; number <= kTempNameAttempts; ++number) {
        const std::wstring candidate = TempName(tempFolder, name, extension, number);
        if (os::Exists(candidate.c_str())) continue;
        if (os::CopyFileTo(source.c_str(), candidate.c_str(), os::IfExists::Fail)) {
            *error = 0;
            return candidate;
        }
        *error = os::LastError();
        if (!NameTaken(*error)) break;
    }
    return std::wstring();
}

void DeleteTempCopy(std::wstring& tempCopy)
{
    if (tempCopy.empty()) return;
    os::WriteAttributes(tempCopy.c_str(), FILE_ATTRIBUTE_NORMAL);
    os::RemoveFile(tempCopy.c_str());
    tempCopy.clear();
}

OpenedSource OpenSource(const std::wstring& path, const std::wstring& tempFolder, const std::wstring& name,
                        const std::wstring& extension, std::wstring& tempCopy)
{
    OpenedSource opened;
    opened.handle = os::FileHandle(os::OpenForReading(path.c_str()));
    if (opened.handle.IsOpen()) {
        opened.result = SourceOpen::Opened;
        return opened;
    }
    opened.error = os::LastError();
    if (opened.error == ERROR_FILE_NOT_FOUND) {
        opened.result = SourceOpen::Vanished;
        return opened;
    }
    if (opened.error != ERROR_SHARING_VIOLATION && opened.error != ERROR_LOCK_VIOLATION) return opened;

    DWORD copyError = 0;
    tempCopy = CopyToFreeTempName(path, tempFolder, name, extension, &copyError);
    if (tempCopy.empty()) {
        // The copy's own failure says more than the missing copy's open would.
        opened.error = copyError;
        return opened;
    }
    opened.handle = os::FileHandle(os::OpenForReading(tempCopy.c_str()));
    if (opened.handle.IsOpen()) {
        opened.result = SourceOpen::Opened;
        opened.error = 0;
    } else {
        opened.error = os::LastError();
    }
    return opened;
}

}  // namespace encrypt
