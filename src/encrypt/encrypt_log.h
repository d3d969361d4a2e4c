// The result lines only the encryption run writes.
#pragma once

#include <string>

namespace encrypt {

// "ユーザーの操作により暗号処理を中止しました。\r\n"
void LogEncryptionCancelled();
// "Warning <drive>\\RECYCLER 内のファイルは暗号化の対象ではありません。\r\n"
void LogRecyclerSkipped(const std::wstring& drive);
// "処理を中止したため、作成した暗号ファイルを削除しました。\r\n": the containers of a stopped
// run were removed, so none of its Success lines stands for a container.
void LogContainersRemoved();

}  // namespace encrypt
