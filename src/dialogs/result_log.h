// The result lines that both jobs append to JobState::ResultLog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dialogs {

// "Error：<system text of error> ---> <subject>\r\n". The subject is a container's
// name, or a source's name and extension ("Error：%s ---> %s%s\r\n").
void LogError(DWORD error, const std::wstring& subject);
// "Error：書き込んだサイズが正しくありません。---> <subject>\r\n"
void LogShortWrite(const std::wstring& subject);
// "Warning：<system text of error> ---> <name and extension>\r\n"
void LogWarning(DWORD error, const std::wstring& subject);
// "Skip ---> <container name>\r\n"
void LogSkip(const std::wstring& containerName);
// "Success >>> <name and extension>\r\n"
void LogSuccess(const std::wstring& fileName);
// "Warning：一時ファイルと同じ名前のファイルがありますが、このプログラムが作成したものと確認できないため残しました。--->
// <path>\r\n" for each file that stood under a temporary's name and that nothing proves a leftover of the program's own
// (os/part_file.h): the user decides what to do with it.
void LogKeptLeftovers(const std::vector<std::wstring>& paths);
// Any other line, as it stands.
void LogLine(const std::wstring& line);

// The system's one-line text for an error code.
std::wstring SystemErrorText(DWORD error);

}  // namespace dialogs
