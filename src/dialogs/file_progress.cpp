#include "dialogs/file_progress.h"

#include <string>

#include "cipher/content_spans.h"
#include "cipher/group_digits.h"
#include "dialogs/progress_dlg.h"

namespace dialogs {

std::wstring GroupedSize(int64_t size)
{
    const std::string digits = std::to_string(size < 0 ? 0 : size);
    char grouped[cipher::kGroupedDigitsCapacity] = {};
    cipher::GroupDigits(digits.c_str(), grouped, sizeof grouped);
    // Digits and commas only: the same characters in every code page.
    return std::wstring(grouped, grouped + std::char_traits<char>::length(grouped));
}

BarSteps ShowFileProgress(CProgressDlg* dialog, const os::PathParts& source, int64_t size, int counter, int total)
{
    const uint64_t chunks = size > 0 ? cipher::ChunkCount(static_cast<uint64_t>(size)) : 1;
    if (dialog != nullptr) {
        const std::wstring counterText = L"[ " + std::to_wstring(counter) + L" / " + std::to_wstring(total) + L" ]";
        dialog->m_pathLine.SetText((L"パス：" + source.drive + source.folder).c_str());
        dialog->m_fileLine.SetText((L"ファイル：" + source.FileName()).c_str());
        dialog->m_sizeLine.SetText((L"サイズ：" + GroupedSize(size)).c_str());
        dialog->m_counterLine.SetText(counterText.c_str());
        dialog->SetText((L"暗号処理中... " + counterText).c_str());
    }
    BarSteps steps(dialog, chunks);
    // Shown once; showing a shown window again is work for nothing.
    if (dialog != nullptr && !dialog->IsWindowVisible()) dialog->ShowWindow(SW_SHOW);
    return steps;
}

}  // namespace dialogs
