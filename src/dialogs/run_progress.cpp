#include "dialogs/run_progress.h"

#include "dialogs/modal_questions.h"

namespace dialogs {

namespace {

constexpr wchar_t kCancelQuestion[] = L"処理を中止します。\nよろしいですか？";

}  // namespace

bool RunProgress::ConfirmCancel(HWND owner, const wchar_t* caption)
{
    if (!CancelRequested()) return false;
    // The question stands over the window as it is now.
    PaintNow();
    if (Questions().AskMessage(owner, kCancelQuestion, caption, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
    WithdrawCancel();
    return false;
}

}  // namespace dialogs
