// The result lines of the decryption job that the encryption job does not write.
// The shared lines (Success, Skip, Error with a system text, Warning, short write)
// come from encrypt/run_log.h.
#pragma once

#include <windows.h>

#include <string>

#include "cipher/entry_record.h"

namespace decrypt {

// "\r\n", "暗号ファイルを復号します。\r\n", "暗号ファイル名：<container path>\r\n"
void LogOpening(const std::wstring& containerPath);
// "ユーザーの操作により復号処理を中止しました。\r\n"
void LogDecryptionCancelled();
// "Error：<title> ファイルではありません。（ <number> ） ---> <container name>\r\n"
void LogNotAContainer(int number, const std::wstring& containerName);
// "ファイル数：<count>\r\n", "保存フォルダ：<destination>\r\n", "\r\n"
void LogDestination(int32_t fileCount, const std::wstring& destination);
// "Error：読み込んだサイズが正しくありません。---> <container name>\r\n"
void LogShortRead(const std::wstring& containerName);
// "処理を続行することが出来ません。\r\n": the container ends here.
void LogCannotContinue();
// "Error：暗号ファイルが改変されているか、壊れています。---> <container name>\r\n": a
// sealed container whose chunk did not verify, or whose chunks were cut, moved or
// added to.
void LogChangedOrDamaged(const std::wstring& containerName);
// "Error：暗号処理に失敗しました。---> <container name>\r\n": the system's
// cryptography failed before it could tell whether a sealed chunk verified.
void LogCryptographyFailed(const std::wstring& containerName);

// A record whose entry header is refused (lengths, sizes): the container cannot be
// read further. Names the container.
void LogDamagedRecord(cipher::RecordRefusal refusal, const std::wstring& containerName);
// A record whose stored path is refused: only that entry is lost. Names the entry as
// it is stored, control characters shown as '?'.
void LogRefusedPath(cipher::RecordRefusal refusal, const std::wstring& storedPath);
// "Warning：記録されている日時を設定できません。---> <name>\r\n": a stored time that no
// file can carry.
void LogUnusableTimes(const std::wstring& name);

// `text` with every character below 0x20 replaced by '?', so that a stored name
// can neither break a result line nor start a line of its own.
std::wstring Printable(std::wstring text);

}  // namespace decrypt
