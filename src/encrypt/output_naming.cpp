#include "encrypt/output_naming.h"

#include <cwctype>

#include "decrypt/input_entry.h"
#include "encrypt/path_text.h"

namespace vk {

namespace {

// The base folder in full form with one trailing backslash: "C:" becomes "C:\",
// which is the drive's root and not the current folder of drive C.
std::wstring BasePrefix(const std::wstring& base)
{
    if (base.empty()) return std::wstring();
    const std::wstring full = FullPathOf(WithoutTrailingBackslash(base) + L"\\");
    if (full.empty()) return full;
    return full.back() == L'\\' ? full : full + L"\\";
}

std::wstring BelowBasePart(const std::wstring& path, const std::wstring& base)
{
    const std::wstring prefix = BasePrefix(base);
    const std::wstring full = FullPathOf(path);
    if (prefix.empty() || full.size() <= prefix.size() || !StartsWithIgnoringCase(full, prefix)) {
        return std::wstring();
    }
    return full.substr(prefix.size());
}

bool IsDriveLetterPath(const std::wstring& path)
{
    return path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

std::wstring BelowDrivePart(const std::wstring& path)
{
    std::wstring full = FullPathOf(path);
    // The long-path and device prefixes name the same drive or share.
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) {
        full.erase(0, 4);
        if (full.rfind(L"UNC\\", 0) == 0) full.replace(0, 4, L"\\\\");
    }
    if (IsDriveLetterPath(full) && full.size() > 3) return full.substr(0, 1) + full.substr(2);
    if (full.rfind(L"\\\\", 0) == 0 && full.size() > 2) return L"UNC\\" + full.substr(2);
    return std::wstring();
}

}  // namespace

OutputLayout ChooseOutputLayout(const InputEntry* entries, int fileCount)
{
    for (int i = 0; i < fileCount; ++i) {
        const InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        if (BelowBasePart(entry.PathW, entry.BaseW).empty()) return OutputLayout::BelowDrive;
    }
    return OutputLayout::BelowBase;
}

std::wstring OutputRelativePart(const std::wstring& path, const std::wstring& base, OutputLayout layout)
{
    return layout == OutputLayout::BelowBase ? BelowBasePart(path, base) : BelowDrivePart(path);
}

std::wstring ComposeOutputPath(const std::wstring& destFolder, const std::wstring& relativePart)
{
    return destFolder + L"\\" + relativePart + L".smk";
}

}  // namespace vk
