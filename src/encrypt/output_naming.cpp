/*
 * Decides where each single-file container goes below the destination. ChooseOutputLayout checks
 * every plain file entry's wide path against its wide base. OutputRelativePart then cuts each
 * source path either below that base or below its drive. ComposeOutputPath joins the destination,
 * that part and the extension RunContainerExtension takes from the job state. Both cuts compare
 * full paths without regard to letter case.
 */
#include "encrypt/output_naming.h"

#include <cwctype>

#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "state/job_state.h"
#include "os/path_split.h"

namespace encrypt {

namespace {

// The base folder in full form with one trailing backslash: "C:" becomes "C:\",
// which is the drive's root and not the current folder of drive C.
std::wstring BasePrefix(const std::wstring& base)
{
    if (base.empty()) return std::wstring();
    // The backslash is added before the full form is taken, so "C:" is read as "C:\" and not as
    // drive C's current folder.
    const std::wstring full = os::FullPathOf(os::WithoutTrailingBackslash(base) + L"\\");
    if (full.empty()) return full;
    return full.back() == L'\\' ? full : full + L"\\";
}

std::wstring BelowBasePart(const std::wstring& path, const std::wstring& base)
{
    const std::wstring prefix = BasePrefix(base);
    const std::wstring full = os::FullPathOf(path);
    if (prefix.empty() || full.size() <= prefix.size() || !os::StartsWithIgnoringCase(full, prefix)) {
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
    std::wstring full = os::FullPathOf(path);
    // The long-path and device prefixes name the same drive or share.
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) {
        // \\?\C:\x becomes C:\x, and \\?\UNC\srv\share becomes \\srv\share, so both forms reach
        // the cuts below.
        full.erase(0, 4);
        if (full.rfind(L"UNC\\", 0) == 0) full.replace(0, 4, L"\\\\");
    }
    // C:\A\x.txt gives "C" + "\A\x.txt" = C\A\x.txt. A drive's root alone (size 3) has no part.
    if (IsDriveLetterPath(full) && full.size() > 3) return full.substr(0, 1) + full.substr(2);
    // \\srv\share\f gives UNC\srv\share\f.
    if (full.rfind(L"\\\\", 0) == 0 && full.size() > 2) return L"UNC\\" + full.substr(2);
    return std::wstring();
}

}  // namespace

OutputLayout ChooseOutputLayout(const state::InputEntry* entries, int fileCount)
{
    for (int i = 0; i < fileCount; ++i) {
        const state::InputEntry& entry = entries[i];
        if (entry.IsFolder || entry.IsContainer) continue;
        const std::wstring path = state::WideFieldText(entry, state::kPathWOffset);
        const std::wstring base = state::WideFieldText(entry, state::kBaseWOffset);
        // One plain file outside its base switches the whole run to BelowDrive. With no plain
        // files the layout stays BelowBase.
        if (BelowBasePart(path, base).empty()) return OutputLayout::BelowDrive;
    }
    return OutputLayout::BelowBase;
}

std::wstring OutputRelativePart(const std::wstring& path, const std::wstring& base, OutputLayout layout)
{
    return layout == OutputLayout::BelowBase ? BelowBasePart(path, base) : BelowDrivePart(path);
}

const wchar_t* RunContainerExtension()
{
    return theJobState->SealedOutput == 'Y' ? kSealedContainerExtension : kContainerExtension;
}

std::wstring ComposeOutputPath(const std::wstring& destFolder, const std::wstring& relativePart,
                               const wchar_t* extension)
{
    return destFolder + L"\\" + relativePart + extension;
}

}  // namespace encrypt
