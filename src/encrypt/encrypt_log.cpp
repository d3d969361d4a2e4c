/*
 * Writes the result-log lines that belong only to the encryption run: a user cancel, a skipped
 * recycle-bin folder, and whether a stopped run's containers were removed.
 */
#include "encrypt/encrypt_log.h"

#include "dialogs/result_log.h"
#include "os/reachable_path.h"

namespace encrypt {

void LogEncryptionCancelled()
{
    dialogs::LogLine(L"ユーザーの操作により暗号処理を中止しました。\r\n");
}

void LogRecyclerSkipped(const std::wstring& drive)
{
    dialogs::LogLine(L"Warning " + drive + L"\\RECYCLER 内のファイルは暗号化の対象ではありません。\r\n");
}

void LogContainersNotRemoved(const std::vector<NotRemoved>& files)
{
    dialogs::LogLine(
        L"処理を中止しましたが、次の暗号ファイルを削除できませんでした。お手数ですが手動で削除してください。\r\n");
    // After the heading, each file that stays gets its own error line with its system code, in the
    // order given.
    for (const NotRemoved& file : files) dialogs::LogError(file.error, os::PlainForm(file.path));
}

void LogContainersRemoved()
{
    dialogs::LogLine(L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n");
}

}  // namespace encrypt
