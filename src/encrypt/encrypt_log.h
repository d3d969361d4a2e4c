// The result lines only the encryption run writes.
#pragma once

#include <string>

namespace encrypt {

// "ユーザーの操作により暗号処理を中止しました。\r\n"
void LogEncryptionCancelled();
// "Warning <drive>\\RECYCLER 内のファイルは暗号化の対象ではありません。\r\n"
void LogRecyclerSkipped(const std::wstring& drive);

}  // namespace encrypt
