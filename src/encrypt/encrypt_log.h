// The result lines only the encryption run writes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace encrypt {

// "ユーザーの操作により暗号処理を中止しました。\r\n"
void LogEncryptionCancelled();
// "Warning <drive>\\RECYCLER 内のファイルは暗号化の対象ではありません。\r\n"
void LogRecyclerSkipped(const std::wstring& drive);
// "処理を中止したため、作成した暗号ファイルを削除しました。\r\n": the containers of a stopped
// run were removed, so none of its Success lines stands for a container.
void LogContainersRemoved();

// A file of the run that the roll-back could not remove, with the reason.
struct NotRemoved {
    std::wstring name;  // name and extension
    DWORD error = 0;
};
// "処理を中止しましたが、次の暗号ファイルを削除できませんでした。お手数ですが手動で削除してください。\r\n", then
// "Error：<system text> ---> <name>\r\n" for each file that stays: a roll-back never
// claims a removal that did not happen.
void LogContainersNotRemoved(const std::vector<NotRemoved>& files);

}  // namespace encrypt
