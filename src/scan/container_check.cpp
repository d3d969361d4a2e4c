#include "scan/container_check.h"

#include <windows.h>

#include <cwchar>

#include "cipher/container_header.h"
#include "cipher/container_records.h"
#include "cipher/record_codec.h"
#include "os/file_services.h"
#include "os/path_split.h"

namespace scan {

namespace {

constexpr int kUpperCaseBufferLength = 1024;

wchar_t UpperCaseAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

bool HasContainerExtension(const wchar_t* path)
{
    wchar_t upper[kUpperCaseBufferLength];
    wcsncpy_s(upper, path, _TRUNCATE);
    for (wchar_t* c = upper; *c != L'\0'; ++c) *c = UpperCaseAscii(*c);

    wchar_t drive[os::kSplitDriveCapacity];
    wchar_t folder[kPathCapacity];
    wchar_t name[kPathCapacity];
    wchar_t extension[kPathCapacity];
    if (os::SplitPath(upper, drive, folder, name, extension) != 0) return false;
    return std::wcsstr(extension, L"SMK") != nullptr;
}

HeaderCheckResult CheckContainerHeader(const wchar_t* path, const char* headerKey, int32_t* fileCount)
{
    os::FileHandle file(os::OpenForReading(path));
    if (!file.IsOpen()) return HeaderCheckResult::OpenFailed;

    uint8_t bytes[cipher::kContainerHeaderBytes];
    DWORD moved = 0;
    if (!os::Read(file.Get(), bytes, sizeof bytes, &moved)) return HeaderCheckResult::ReadFailed;

    cipher::ContainerHeader header;
    switch (cipher::ReadContainerHeader(bytes, moved, headerKey, header)) {
    case cipher::HeaderCheck::TooShort:
        return HeaderCheckResult::TooShort;
    case cipher::HeaderCheck::UnknownKind:
        return HeaderCheckResult::UnknownKind;
    case cipher::HeaderCheck::Container:
        break;
    }
    *fileCount = header.FileCount;
    return HeaderCheckResult::Valid;
}

}  // namespace scan
