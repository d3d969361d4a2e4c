/*
 * Recognises ".smk" containers in two ways: by the extension of a path, and by reading the fixed
 * header with the header key and decoding it, which also gives the file count. Each failure, from
 * opening the file onward, has its own result.
 */
#include "decrypt/container_check.h"

#include <windows.h>

#include <cwchar>

#include "cipher/container_header.h"
#include "cipher/container_records.h"
#include "cipher/record_codec.h"
#include "dialogs/file_services.h"
#include "dialogs/split_path.h"

namespace scan {

namespace {

constexpr int kUpperCaseBufferLength = 1024;

// Only ASCII letters change, so the test ignores letter case for ASCII alone.
wchar_t UpperCaseAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

bool HasContainerExtension(const wchar_t* path)
{
    wchar_t upper[kUpperCaseBufferLength];
    // _TRUNCATE cuts a path longer than 1023 characters instead of failing.
    wcsncpy_s(upper, path, _TRUNCATE);
    for (wchar_t* c = upper; *c != L'\0'; ++c) *c = UpperCaseAscii(*c);

    wchar_t drive[kSplitDriveCapacity];
    wchar_t folder[kSplitPartCapacity];
    wchar_t name[kSplitPartCapacity];
    wchar_t extension[kSplitPartCapacity];
    if (SplitPath(upper, drive, folder, name, extension) != 0) return false;
    // wcsstr matches "SMK" anywhere in the extension, so ".SMKX" passes too.
    return std::wcsstr(extension, L"SMK") != nullptr;
}

HeaderCheckResult CheckContainerHeader(const wchar_t* path, const char* headerKey, int32_t* fileCount)
{
    files::FileHandle file(files::OpenForReading(path));
    if (!file.IsOpen()) return HeaderCheckResult::OpenFailed;

    uint8_t bytes[vk::kContainerHeaderBytes];
    DWORD moved = 0;
    // A short file still reads; `moved` then holds fewer bytes and ReadContainerHeader reports
    // TooShort.
    if (!files::Read(file.Get(), bytes, sizeof bytes, &moved)) return HeaderCheckResult::ReadFailed;

    vk::ContainerHeader header;
    switch (vk::ReadContainerHeader(bytes, moved, headerKey, header)) {
    case vk::HeaderCheck::TooShort:
        return HeaderCheckResult::TooShort;
    case vk::HeaderCheck::UnknownKind:
        return HeaderCheckResult::UnknownKind;
    case vk::HeaderCheck::Container:
        break;
    }
    *fileCount = header.FileCount;
    return HeaderCheckResult::Valid;
}

}  // namespace scan
