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
    std::wstring path;  // full path, also in the extended form of a long one
    DWORD error = 0;
};
// "処理を中止しましたが、次の暗号ファイルを削除できませんでした。お手数ですが手動で削除してください。\r\n", then
// "Error：<system text> ---> <full path>\r\n" for each file that stays: a roll-back never
// claims a removal that did not happen, and the user, asked to delete the file by hand,
// learns where it is (a name alone does not say which folder of a mirrored tree holds it).
// A long path is given as a person writes it, without the "\\?\" the program reached it by.
void LogContainersNotRemoved(const std::vector<NotRemoved>& files);

}  // namespace encrypt
