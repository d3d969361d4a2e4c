#include "encrypt/choose_destination.h"

#include <shlobj.h>

#include <cwchar>
#include <string>

#include "app/job_state.h"
#include "decrypt/input_entry.h"
#include "dialogs/file_services.h"
#include "dialogs/modal_questions.h"
#include "encrypt/path_text.h"
#include "encrypt/run_log.h"
#include "encrypt/write_probe.h"
#include "framework/wnd.h"

namespace vk {

namespace {

// Copies `text` into a 260-character path field, cut to 259 characters.
void StorePath(wchar_t (&field)[kPathCapacity], const std::wstring& text)
{
    wcsncpy_s(field, text.c_str(), _TRUNCATE);
}

void ClearDestination()
{
    std::wmemset(theJobState->GatherPath, 0, kPathCapacity);
    std::wmemset(theJobState->DestFolder, 0, kPathCapacity);
}

std::wstring FileCountLine()
{
    return L"ファイル数：" + std::to_wstring(theJobState->FileCount) + L"\r\n";
}

// The long full form of an existing path, for comparing two spellings of one file.
std::wstring LongFullPath(const wchar_t* path)
{
    const std::wstring full = FullPathOf(path);
    if (full.empty()) return full;
    wchar_t longPath[2048] = {};
    const DWORD length = GetLongPathNameW(full.c_str(), longPath, 2048);
    return length > 0 && length < 2048 ? std::wstring(longPath) : full;
}

// Save-As until the user picks a path that is not one of the inputs, or cancels.
bool AskGatherPath(HWND owner, std::wstring& chosen)
{
    SaveAsQuestion question;
    question.owner = owner;
    question.proposedPath = std::wstring(theJobState->GatherName) + L".smk";
    question.defaultExtension = L"smk";
    question.filter = kSaveAsFilter;
    question.title = kSaveAsTitle;
    for (;;) {
        if (!Questions().AskSavePath(question, chosen)) return false;
        if (!IsInputFile(chosen.c_str())) return true;
        Questions().AskMessage(owner, kSourceAsContainerText, theJobState->CaptionText, MB_OK | MB_ICONWARNING);
    }
}

bool ChooseGathered(HWND owner)
{
    std::wstring chosen;
    if (!AskGatherPath(owner, chosen)) return false;
    StorePath(theJobState->GatherPath, chosen);
    const PathParts parts = SplitIntoParts(theJobState->GatherPath);
    StorePath(theJobState->DestFolder, parts.Parent());
    LogLine(L"\r\n");
    LogLine(L"暗号ファイルを作成します。\r\n");
    LogLine(FileCountLine());
    LogLine(L"保存フォルダ：" + parts.drive + parts.folder + L"\r\n");
    LogLine(L"暗号ファイル名：" + parts.FileName() + L"\r\n");
    LogLine(L"\r\n");
    return true;
}

bool ChooseFolder(HWND viewWindow)
{
    FolderQuestion question;
    question.owner = viewWindow;
    question.title = kBrowseTitle;
    question.flags = kBrowseFlags;
    // The browser opens at the folder that holds the first input (its drive and
    // folder, the backslash kept, so that a drive's root is the root and not the
    // current folder of that drive).
    const PathParts first = SplitIntoParts(theJobState->GatherName);
    question.startFolder = first.drive + first.folder;
    std::wstring chosen;
    if (!Questions().AskFolder(question, chosen)) return false;
    StorePath(theJobState->DestFolder, WithoutTrailingBackslash(chosen));
    const PathParts parts = SplitIntoParts(theJobState->DestFolder);
    LogLine(L"\r\n");
    LogLine(L"暗号ファイルを作成します。\r\n");
    LogLine(FileCountLine());
    LogLine(L"保存フォルダ：" + parts.drive + parts.folder + parts.FileName() + L"\r\n");
    LogLine(L"\r\n");
    return true;
}

}  // namespace

bool IsInputFile(const wchar_t* path)
{
    // Only a file that exists can be replaced; that spares the comparisons for the
    // usual new name.
    const DWORD attributes = files::ReadAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const std::wstring target = LongFullPath(path);
    for (int i = 0; i < theJobState->FileCount; ++i) {
        const InputEntry& entry = theJobState->EntryTable[i];
        if (entry.IsFolder || entry.PathW[0] == L'\0') continue;
        if (SameIgnoringCase(LongFullPath(entry.PathW), target)) return true;
    }
    return false;
}

Destination ChooseDestination(HWND viewWindow)
{
    const HWND owner = CWnd::GetSafeOwner(viewWindow);
    const bool gathered = theJobState->GatherIntoOne == 'Y';
    for (;;) {
        ClearDestination();
        const bool chosen = gathered ? ChooseGathered(owner) : ChooseFolder(viewWindow);
        if (!chosen) break;
        const ProbeOutcome probe = ProbeDrive(SplitIntoParts(theJobState->DestFolder).drive);
        if (probe.writable) return Destination::Chosen;
        const int answer = Questions().AskMessage(owner, ProbeFailureText(probe.error), theJobState->CaptionText,
                                                  MB_RETRYCANCEL | MB_ICONWARNING);
        if (answer != IDRETRY) break;
    }
    LogEncryptionCancelled();
    return Destination::Cancelled;
}

}  // namespace vk
