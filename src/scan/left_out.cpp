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
        const wchar_t* why = leftOut.reason == LeftOutReason::PathTooLong ? texts.pathTooLong : texts.linkNotFollowed;
        dialogs::LogLine(why + leftOut.path + L"\r\n");
    }
}

}  // namespace scan
