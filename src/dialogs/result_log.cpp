/*
 * Builds each result line from a fixed prefix, the subject and a CR LF, and appends it through
 * LogLine to the job state's ResultLog. LogLine uses theJobState and its ResultLog without a
 * check, so both must be set before anything is logged.
 */
#include "dialogs/result_log.h"

#include "state/job_state.h"
#include "os/reachable_path.h"
#include "os/system_error_text.h"
#include "framework/string_array.h"

namespace dialogs {

namespace {

// The jobs give the error text a destination of 4096 bytes.
constexpr size_t kErrorTextBytes = 4096;

}  // namespace

void LogLine(const std::wstring& line)
{
    theJobState->ResultLog->Append(line);
}

std::wstring SystemErrorText(DWORD error)
{
    // Sized in characters from the byte count, so 4096 bytes give 2048 characters; the buffer
    // starts zeroed.
    wchar_t text[kErrorTextBytes / sizeof(wchar_t)] = {};
    // The size is passed in bytes, matching the byte-sized destination the jobs use.
    os::GetSystemErrorText(error, text, sizeof text);
    return text;
}

void LogError(DWORD error, const std::wstring& subject)
{
    LogLine(L"Error：" + SystemErrorText(error) + L" ---> " + subject + L"\r\n");
}

void LogShortWrite(const std::wstring& subject)
{
    LogLine(L"Error：書き込んだサイズが正しくありません。---> " + subject + L"\r\n");
}

void LogWarning(DWORD error, const std::wstring& subject)
{
    LogLine(L"Warning：" + SystemErrorText(error) + L" ---> " + subject + L"\r\n");
}

void LogSkip(const std::wstring& containerName)
{
    LogLine(L"Skip ---> " + containerName + L"\r\n");
}

void LogSuccess(const std::wstring& fileName)
{
    LogLine(L"Success >>> " + fileName + L"\r\n");
}

void LogKeptLeftovers(const std::vector<std::wstring>& paths)
{
    // Each path gets its own line, in the given order; an empty list logs nothing.
    for (const std::wstring& path : paths) {
        LogLine(L"Warning：一時ファイルと同じ名前のファイルがありますが、このプログラムが作成したものと確認できないため"
                L"残しました。---> " +
                os::PlainForm(path) + L"\r\n");
    }
}

}  // namespace dialogs
