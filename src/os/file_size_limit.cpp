/*
 * Asks the volume under a folder for its file-system name, and gives a size cap of 4 GiB less one
 * byte when that name is of the FAT family; the message joins the reported name with fixed lines.
 */
#include "os/file_size_limit.h"

#include "os/file_services.h"
#include "os/volume_root.h"

namespace os {

FileSizeLimit FileSizeLimitOf(const std::wstring& folder)
{
    FileSizeLimit limit;
    VolumeInfo volume;
    // A failed query returns the default: unlimited, with an empty file-system name.
    if (!QueryVolume(VolumeRootOf(folder).c_str(), &volume)) return limit;
    limit.fileSystem = volume.fileSystemName;
    if (IsFatFileSystem(limit.fileSystem)) {
        limit.limited = true;
        limit.largestBytes = kFatLargestFileBytes;
    }
    return limit;
}

bool IsFatFileSystem(const std::wstring& name)
{
    if (name.size() < 3) return false;
    // Upper-cases ASCII letters only, with no locale, so "fat32" matches just as "FAT32" does.
    const auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    if (upper(name[0]) != L'F' || upper(name[1]) != L'A' || upper(name[2]) != L'T') return false;
    // "exFAT" already fails on its first letter, so what follows "FAT" is the bit width, which
    // must be missing, 12, 16 or 32.
    const std::wstring width = name.substr(3);
    return width.empty() || width == L"12" || width == L"16" || width == L"32";
}

std::wstring FileSizeLimitText(const std::wstring& fileSystem, bool gatheredContainer)
{
    return L"保存先のドライブ（" + fileSystem + L"）には4GB以上のファイルを保存できません。\n" +
           (gatheredContainer ? L"集約した暗号ファイルは、暗号化するファイルを合計した大きさになります。\n" : L"") +
           L"NTFSなど、別なドライブの保存フォルダを指定してください。";
}

}  // namespace os
