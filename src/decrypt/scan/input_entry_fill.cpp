/*
 * Fills one entry of the scan's table from a path: the path, its parent folder and the base folder
 * shared by all entries, each in wide and narrow form. MakeBaseFolder builds the base once from
 * the first input, and FillInputEntry cuts the path to the field, derives its parent, then records
 * the item's status, stored attributes and the name lengths its header states. The narrow forms
 * count only when every needed conversion is exact and the narrow path finds the item.
 */
#include "decrypt/scan/input_entry_fill.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "dialogs/files/code_page.h"
#include "decrypt/scan/entry_wide_fields.h"
#include "dialogs/files/file_services.h"
#include "dialogs/files/path_split.h"
#include "dialogs/files/stored_attributes.h"

namespace scan {

namespace {

void CopyCut(std::wstring_view text, wchar_t (&field)[kEntryPathCapacity])
{
    // Keeps room for the terminator: with a capacity of 10, a 15-character text keeps its first 9.
    const size_t length = text.size() < kEntryPathCapacity - 1 ? text.size() : kEntryPathCapacity - 1;
    std::wmemcpy(field, text.data(), length);
    field[length] = L'\0';
}

uint32_t WideBytes(const wchar_t* text)
{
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
    return ansiFormExact && files::ReadAttributesNarrow(pathA) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void ParentOf(const wchar_t* path, wchar_t (&parent)[kEntryPathCapacity])
{
    wchar_t drive[files::kSplitDriveCapacity];
    wchar_t folder[files::kSplitPartCapacity];
    wchar_t name[files::kSplitPartCapacity];
    wchar_t extension[files::kSplitPartCapacity];
    parent[0] = L'\0';
    if (files::SplitPath(path, drive, folder, name, extension) != 0) return;
    _snwprintf_s(parent, kEntryPathCapacity, _TRUNCATE, L"%s%s", drive, folder);
    const size_t length = std::wcslen(parent);
    // Drops the trailing backslash, so C:\a\b.txt gives C:\a and C:\b.txt gives C:.
    if (length > 0 && parent[length - 1] == L'\\') parent[length - 1] = L'\0';
}

BaseFolder MakeBaseFolder(const wchar_t* firstInput)
{
    BaseFolder base;
    ParentOf(firstInput, base.wide);
    base.ansiUsable = files::ToAnsiField(base.wide, base.ansi);
    return base;
}

void FillInputEntry(InputEntry& entry, std::wstring_view path, const BaseFolder& base)
{
    WideField pathW;
    WideField parentW;
    CopyCut(path, pathW);
    ParentOf(pathW, parentW);
    WriteWideField(entry, kPathWOffset, pathW);
    WriteWideField(entry, kParentWOffset, parentW);
    WriteWideField(entry, kBaseWOffset, base.wide);
    std::memcpy(entry.BaseA, base.ansi, kEntryPathCapacity);

    const bool pathFormExact = files::ToAnsiField(pathW, entry.PathA);
    files::ToAnsiField(parentW, entry.ParentA);
    const bool narrowUsable = base.ansiUsable && AnsiPathReachesEntry(pathFormExact, entry.PathA);
    entry.AnsiUnusable = narrowUsable ? 0 : 1;

    cipher::EntryHeader& header = entry.Header;
    files::Stat(pathW, &header.Stat);   // zero-filled when the status cannot be read
    header.Attributes = files::AttributesToStore(files::ReadAttributes(pathW));
    header.WideNames = entry.AnsiUnusable;
    // Lengths leave out the terminator and follow the name form the header states: a 10-character
    // path is 20 bytes in wide form.
    header.PathBytes = header.WideNames ? WideBytes(pathW) : NarrowBytes(entry.PathA);
    header.BaseBytes = header.WideNames ? WideBytes(base.wide) : NarrowBytes(entry.BaseA);
}

}  // namespace scan
