/*
 * Fills one input entry of the scan: its wide path, parent and base folder, their narrow forms,
 * and the header fields stored with the file. MakeBaseFolder computes the base once from the first
 * input, and each FillInputEntry call copies it. Narrow names are used only when the base converts
 * usably, the path converts exactly and the narrow path still finds the item; otherwise the entry
 * is flagged, the header records wide names, and its byte counts are measured in the chosen form.
 */
#include "scan/input_entry_fill.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "os/code_page.h"
#include "scan/online_only.h"
#include "state/entry_wide_fields.h"
#include "os/file_services.h"
#include "os/path_split.h"
#include "os/stored_attributes.h"

namespace scan {

namespace {

void CopyCut(std::wstring_view text, wchar_t (&field)[kPathCapacity])
{
    // At most kPathCapacity - 1 characters, leaving room for the terminator.
    const size_t length = text.size() < kPathCapacity - 1 ? text.size() : kPathCapacity - 1;
    std::wmemcpy(field, text.data(), length);
    field[length] = L'\0';
}

uint32_t WideBytes(const wchar_t* text)
{
    // Two bytes per wide character, terminator excluded: L"C:\a" gives 8.
    return static_cast<uint32_t>(2 * std::wcslen(text));
}

uint32_t NarrowBytes(const char* text)
{
    return static_cast<uint32_t>(std::strlen(text));
}

// Whether the narrow path reaches the entry: its form is exact and the file system
// finds something under it.
bool AnsiPathReachesEntry(bool ansiFormExact, const char* pathA)
{
    // The file system is asked only when the conversion was exact.
    return ansiFormExact && os::ReadAttributesNarrow(pathA) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void ParentOf(const wchar_t* path, wchar_t (&parent)[kPathCapacity])
{
    wchar_t drive[os::kSplitDriveCapacity];
    wchar_t folder[kPathCapacity];
    wchar_t name[kPathCapacity];
    wchar_t extension[kPathCapacity];
    // Emptied first, so a failing split leaves an empty parent.
    parent[0] = L'\0';
    if (os::SplitPath(path, drive, folder, name, extension) != 0) return;
    _snwprintf_s(parent, kPathCapacity, _TRUNCATE, L"%s%s", drive, folder);
    const size_t length = std::wcslen(parent);
    // "C:\a\b.txt" gives "C:\a\" and then "C:\a"; "C:\x.txt" gives "C:".
    if (length > 0 && parent[length - 1] == L'\\') parent[length - 1] = L'\0';
}

BaseFolder MakeBaseFolder(const wchar_t* firstInput)
{
    BaseFolder base;
    ParentOf(firstInput, base.wide);
    base.ansiUsable = os::ToAnsiField(base.wide, base.ansi);
    return base;
}

void FillInputEntry(state::InputEntry& entry, std::wstring_view path, const BaseFolder& base)
{
    state::WideField pathW;
    state::WideField parentW;
    CopyCut(path, pathW);
    ParentOf(pathW, parentW);
    state::WriteWideField(entry, state::kPathWOffset, pathW);
    state::WriteWideField(entry, state::kParentWOffset, parentW);
    state::WriteWideField(entry, state::kBaseWOffset, base.wide);
    std::memcpy(entry.BaseA, base.ansi, kPathCapacity);

    const bool pathFormExact = os::ToAnsiField(pathW, entry.PathA);
    os::ToAnsiField(parentW, entry.ParentA);
    // A base that did not convert forces wide names on every entry of the run.
    const bool narrowUsable = base.ansiUsable && AnsiPathReachesEntry(pathFormExact, entry.PathA);
    entry.AnsiUnusable = narrowUsable ? 0 : 1;

    cipher::EntryHeader& header = entry.Header;
    os::Stat(pathW, &header.Stat);  // zero-filled when the status cannot be read
    const DWORD attributes = os::ReadAttributes(pathW);
    header.Attributes = os::AttributesToStore(attributes);
    NoteIfOnlineOnly(attributes, header.Stat.Size);
    header.WideNames = entry.AnsiUnusable;
    // Both counts follow the same flag, so path and base are stored in one form.
    header.PathBytes = header.WideNames ? WideBytes(pathW) : NarrowBytes(entry.PathA);
    header.BaseBytes = header.WideNames ? WideBytes(base.wide) : NarrowBytes(entry.BaseA);
}

}  // namespace scan
