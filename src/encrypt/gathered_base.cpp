/*
 * Picks one base folder for a gathered container and writes it into the table's entries.
 * GatheredBaseFolder looks only at entries that are not containers. It returns an empty string
 * when each path already lies below its own base. Otherwise it returns the folder prefix that all
 * their holding folders share, or nullopt when that prefix is shorter than a drive or share root.
 * RebaseEntries then stores that base in those entries.
 */
#include "encrypt/gathered_base.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "os/code_page.h"
#include "os/path_split.h"

namespace encrypt {

namespace {

// Splits at every backslash and keeps empty pieces: "C:\a\f.txt" gives "C:", "a", "f.txt", and a
// leading "\\" gives two empty pieces first.
std::vector<std::wstring> Components(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    for (size_t start = 0;;) {
        const size_t cut = path.find(L'\\', start);
        parts.push_back(path.substr(start, cut - start));
        if (cut == std::wstring::npos) return parts;
        start = cut + 1;
    }
}

// The components that name a drive or share: "C:" is one; "\\server\share" (and the
// "\\?\C:" forms) are four, the two empty ones before the server included.
size_t RootComponents(const std::vector<std::wstring>& parts)
{
    return !parts.empty() && parts[0].empty() ? 4 : 1;
}

bool LiesBelow(const std::wstring& path, const std::wstring& base)
{
    // Exactly one backslash ends the prefix, so "C:\ab\f" is not below "C:\a". A path equal to the
    // prefix is not below it either.
    const std::wstring prefix = os::WithoutTrailingBackslash(base) + L"\\";
    return !base.empty() && path.size() > prefix.size() && os::StartsWithIgnoringCase(path, prefix);
}

bool Stored(const state::InputEntry& entry)
{
    return !entry.IsContainer;
}

}  // namespace

std::optional<std::wstring> GatheredBaseFolder(const state::InputEntry* entries, int count)
{
    bool allBelow = true;
    std::vector<std::wstring> common;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if (!Stored(entries[i])) continue;
        const std::wstring path = state::WideFieldText(entries[i], state::kPathWOffset);
        if (!LiesBelow(path, state::WideFieldText(entries[i], state::kBaseWOffset))) allBelow = false;
        std::vector<std::wstring> parts = Components(path);
        parts.pop_back();  // the folder that holds the entry
        if (first) {
            common = parts;
            first = false;
            continue;
        }
        size_t same = 0;
        while (same < common.size() && same < parts.size() && os::SameIgnoringCase(common[same], parts[same])) {
            ++same;
        }
        common.resize(same);
    }
    if (allBelow) return std::wstring();
    // "C:\a\x.txt" and "D:\b\y.txt" share no piece, so common is empty and there is no base.
    if (common.empty() || common.size() < RootComponents(common)) return std::nullopt;
    std::wstring base = common[0];
    for (size_t k = 1; k < common.size(); ++k) base += L"\\" + common[k];
    return base;
}

void RebaseEntries(state::InputEntry* entries, int count, const std::wstring& base)
{
    state::WideField wideBase{};
    wcsncpy_s(wideBase, kPathCapacity, base.c_str(), _TRUNCATE);
    char narrowBase[kPathCapacity] = {};
    const bool narrowExact = os::ToAnsiField(wideBase, narrowBase);
    for (int i = 0; i < count; ++i) {
        state::InputEntry& entry = entries[i];
        if (!Stored(entry)) continue;
        state::WriteWideField(entry, state::kBaseWOffset, wideBase);
        std::memcpy(entry.BaseA, narrowBase, sizeof entry.BaseA);
        // A base without an exact narrow form moves an entry that still uses narrow names to wide
        // ones. Its path byte count is then recomputed at two bytes per character.
        if (!entry.AnsiUnusable && !narrowExact) {
            entry.AnsiUnusable = 1;
            entry.Header.WideNames = 1;
            entry.Header.PathBytes = static_cast<uint32_t>(2 * state::WideFieldText(entry, state::kPathWOffset).size());
        }
        entry.Header.BaseBytes = static_cast<uint32_t>(entry.AnsiUnusable ? 2 * base.size() : std::strlen(narrowBase));
    }
}

}  // namespace encrypt
