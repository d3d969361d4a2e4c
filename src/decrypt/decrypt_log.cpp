/*
 * Builds each result line of the decryption job from fixed texts and hands it to dialogs::LogLine,
 * each line ending in "\r\n". Record refusals map to texts in two groups: DamageText covers entry
 * headers that leave the container unreadable, and RefusalText covers stored paths that cost one
 * entry. LogRefusedPath passes the stored path through Printable, while the container names in the
 * other lines go out as given. LogNotAContainer takes the job's title from the shared job state.
 */
#include "decrypt/decrypt_log.h"

#include "state/job_state.h"
#include "os/code_page.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

using cipher::RecordRefusal;

// Texts of the refusals. A refused entry header leaves the reader without the
// position of the next record; a refused stored path costs that entry only.
const wchar_t* DamageText(RecordRefusal refusal)
{
    switch (refusal) {
    case RecordRefusal::NamesBeyondContainer:
        return L"読み込んだサイズが正しくありません。";
    case RecordRefusal::UnknownNameForm:
        return L"記録されているパス名の形式が正しくありません。";
    case RecordRefusal::NegativeSize:
    case RecordRefusal::SizeBeyondContainer:
    case RecordRefusal::FolderWithContent:
        return L"記録されているファイルサイズが正しくありません。";
    // Any refusal not listed above falls to the path-length text, so a new refusal kind shows that
    // text until it gets its own case.
    default:
        return L"記録されているパス名の長さが正しくありません。";
    }
}

const wchar_t* RefusalText(RecordRefusal refusal)
{
    switch (refusal) {
    case RecordRefusal::UnconvertibleName:
        return L"記録されているファイル名を読み取れません。";
    case RecordRefusal::UncPath:
    case RecordRefusal::RootedPath:
    case RecordRefusal::DriveQualified:
    case RecordRefusal::DotComponent:
        return L"保存フォルダの外を指すパスは復号できません。";
    case RecordRefusal::Colon:
    case RecordRefusal::ForwardSlash:
    case RecordRefusal::ControlCharacter:
    case RecordRefusal::ReservedCharacter:
        return L"ファイル名に使用できない文字が含まれています。";
    // Any refusal not listed above, including the header refusals that DamageText handles, shows
    // the general bad-name text.
    default:
        return L"ファイル名が正しくありません。";
    }
}

}  // namespace

std::wstring Printable(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c < 0x20) c = L'?';
    }
    return text;
}

void LogOpening(const std::wstring& containerPath)
{
    dialogs::LogLine(L"\r\n");
    dialogs::LogLine(L"暗号ファイルを復号します。\r\n");
    dialogs::LogLine(L"暗号ファイル名：" + containerPath + L"\r\n");
}

void LogDecryptionCancelled()
{
    dialogs::LogLine(L"ユーザーの操作により復号処理を中止しました。\r\n");
}

void LogNotAContainer(int number, const std::wstring& containerName)
{
    // The buffer has one wide character per element of TitleText, which is enough for a code-page
    // conversion that yields no more characters than it reads bytes.
    wchar_t title[sizeof theJobState->TitleText];
    os::AnsiToWide(theJobState->TitleText, title, static_cast<int>(std::size(title)));
    // For example, number 385 and container "x.smk" give "Error：<title> ファイルではありません。（ 385 ） --->
    // x.smk".
    dialogs::LogLine(L"Error：" + std::wstring(title) + L" ファイルではありません。（ " + std::to_wstring(number) +
                     L" ） ---> " + containerName + L"\r\n");
}

void LogDestination(int32_t fileCount, const std::wstring& destination)
{
    dialogs::LogLine(L"ファイル数：" + std::to_wstring(fileCount) + L"\r\n");
    dialogs::LogLine(L"保存フォルダ：" + destination + L"\r\n");
    dialogs::LogLine(L"\r\n");
}

void LogShortRead(const std::wstring& containerName)
{
    dialogs::LogLine(L"Error：読み込んだサイズが正しくありません。---> " + containerName + L"\r\n");
}

void LogCannotContinue()
{
    dialogs::LogLine(L"処理を続行することが出来ません。\r\n");
}

void LogChangedOrDamaged(const std::wstring& containerName)
{
    dialogs::LogLine(L"Error：暗号ファイルが改変されているか、壊れています。---> " + containerName + L"\r\n");
}

void LogCryptographyFailed(const std::wstring& containerName)
{
    dialogs::LogLine(L"Error：暗号処理に失敗しました。---> " + containerName + L"\r\n");
}

void LogDamagedRecord(RecordRefusal refusal, const std::wstring& containerName)
{
    dialogs::LogLine(L"Error：" + std::wstring(DamageText(refusal)) + L"---> " + containerName + L"\r\n");
}

void LogRefusedPath(RecordRefusal refusal, const std::wstring& storedPath)
{
    // Only the stored path is passed through Printable, because it comes from the container's data
    // and could otherwise split the line.
    dialogs::LogLine(L"Error：" + std::wstring(RefusalText(refusal)) + L"---> " + Printable(storedPath) + L"\r\n");
}

void LogUnusableTimes(const std::wstring& name)
{
    dialogs::LogLine(L"Warning：記録されている日時を設定できません。---> " + name + L"\r\n");
}

}  // namespace decrypt
