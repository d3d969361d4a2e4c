/*
 * Asks the user whether to go on when the scan found online-only files, giving their count, their
 * size and the free space on the system drive.
 */
#include "app/online_only_question.h"

#include "dialogs/message_box.h"
#include "state/job_state.h"

namespace app {

namespace {

// The drive of the system's own folder ("C:"); the shell keeps the user's profile
// and so a sync client's folders there, unless moved.
std::wstring SystemDrive()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    // Falls back to "C:" when the call fails (0), when the buffer was too small, or when the path
    // has no drive letter.
    if (length < 2 || length >= MAX_PATH || folder[1] != L':') return L"C:";
    // For "C:\Windows" this keeps "C:".
    return std::wstring(folder, 2);
}

}  // namespace

std::wstring OnlineOnlyQuestionText(const scan::OnlineOnlyFiles& found, const std::wstring& systemDrive,
                                    const os::FreeSpace& free)
{
    std::wstring text = L"オンライン専用のファイルが " + std::to_wstring(found.count) + L" 個（合計 " +
                        os::SizeText(static_cast<uint64_t>(found.bytes), true) +
                        L"）あります。\n処理を続けると、これらのファイルはすべてダウンロードされます。\n";
    if (free.known)
        text += L"システムドライブ（" + systemDrive + L"）の空き容量：" + os::SizeText(free.bytes, false) + L"\n";
    text += L"\n処理を続けますか？";
    return text;
}

bool GoOnWithOnlineOnlyFiles(HWND owner)
{
    const scan::OnlineOnlyFiles found = scan::FoundOnlineOnly();
    if (found.count == 0) return true;
    const std::wstring drive = SystemDrive();
    // The free-space query gets the drive root, e.g. "C:\".
    const std::wstring text = OnlineOnlyQuestionText(found, drive, os::FreeSpaceOf(drive + L"\\"));
    return dialogs::ShowMessage(owner, text.c_str(), theJobState->CaptionText, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

}  // namespace app
