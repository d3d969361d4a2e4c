#include "scan/left_out.h"

#include <utility>

#include "state/job_state.h"
#include "scan/folder_listing.h"
#include "os/file_services.h"
#include "dialogs/result_log.h"
#include "framework/string_array.h"

namespace scan {

namespace {

std::vector<LeftOutPath>& List()
{
    static std::vector<LeftOutPath> list;
    return list;
}

std::wstring LineFor(const LeftOutPath& leftOut, const LeftOutTexts& texts)
{
    switch (leftOut.reason) {
    case LeftOutReason::PathTooLong:
        return texts.pathTooLong + leftOut.path + L"\r\n";
    case LeftOutReason::LinkNotFollowed:
        return texts.linkNotFollowed + leftOut.path + L"\r\n";
    case LeftOutReason::FolderUnreadable:
        break;
    }
    return L"Error：" + dialogs::SystemErrorText(leftOut.error) + texts.folderUnreadable + L"---> " + leftOut.path +
           L"\r\n";
}

}  // namespace

const std::vector<LeftOutPath>& LeftOutPaths()
{
    return List();
}

void ForgetLeftOutPaths()
{
    List().clear();
}

void NoteLeftOut(std::wstring path, LeftOutReason reason)
{
    List().push_back(LeftOutPath{std::move(path), reason});
}

void NoteUnreadableFolder(const std::wstring& folder, DWORD error)
{
    for (const LeftOutPath& noted : List()) {
        if (noted.reason == LeftOutReason::FolderUnreadable && noted.path == folder) return;
    }
    List().push_back(LeftOutPath{folder, LeftOutReason::FolderUnreadable, error});
}

bool AnyFolderUnreadable()
{
    for (const LeftOutPath& noted : List()) {
        if (noted.reason == LeftOutReason::FolderUnreadable) return true;
    }
    return false;
}

void LogLeftOutInputs(const LeftOutTexts& texts)
{
    const CStringArray& inputs = *theJobState->InputPaths;
    for (int i = 0; i < inputs.Count(); ++i) {
        const std::wstring& path = inputs.At(i);
        // A path too long for the table is named below, for its length.
        if (path.size() > kMaxListedPathLength) continue;
        if (os::ReadAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        dialogs::LogWarning(os::LastError(), path);
    }
    for (const LeftOutPath& leftOut : LeftOutPaths()) {
        dialogs::LogLine(LineFor(leftOut, texts));
    }
}

}  // namespace scan
