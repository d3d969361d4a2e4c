#include "decrypt/restore_progress.h"

#include "state/job_state.h"
#include "cipher/content_spans.h"
#include "dialogs/file_progress.h"
#include "dialogs/progress_dlg.h"

namespace decrypt {

namespace {

int32_t WrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

int32_t CurrentFileNumber()
{
    return WrappingSum(WrappingSum(theJobState->EntriesDone, theJobState->PlainFileCount), 1);
}

int32_t RunFileTotal()
{
    return WrappingSum(theJobState->ContainerEntryTotal, theJobState->PlainFileCount);
}

dialogs::BarSteps ShowRestoreProgress(CProgressDlg* dialog, const std::wstring& outputPath, int64_t size, int32_t counter,
                                 int32_t total)
{
    const uint64_t chunks = size > 0 ? cipher::ChunkCount(static_cast<uint64_t>(size)) : 1;
    dialogs::BarSteps steps(dialog, chunks);
    if (dialog == nullptr) return steps;
    if (!dialog->IsWindowVisible()) dialog->ShowWindow(SW_SHOW);
    const size_t cut = outputPath.find_last_of(L'\\');
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : outputPath.substr(0, cut + 1);
    const std::wstring name = cut == std::wstring::npos ? outputPath : outputPath.substr(cut + 1);
    const std::wstring counterText = L"[ " + std::to_wstring(counter) + L" / " + std::to_wstring(total) + L" ]";
    dialog->m_pathLine.SetText((L"パス：" + folder).c_str());
    dialog->m_fileLine.SetText((L"ファイル：" + name).c_str());
    dialog->m_sizeLine.SetText((L"サイズ：" + dialogs::GroupedSize(size)).c_str());
    dialog->m_counterLine.SetText(counterText.c_str());
    dialog->SetText((L"復号処理中... " + counterText).c_str());
    return steps;
}

}  // namespace decrypt
