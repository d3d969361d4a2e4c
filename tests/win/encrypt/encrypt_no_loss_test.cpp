// Ways a run could lose data or report a loss as a success, each closed: inputs from
// several folders in one gathered container, a replaced container kept until the
// new one is whole, keys the code page cannot hold, inputs that are not there, and
// a cipher that refuses.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cipher/entry_record.h"
#include "scan/left_out.h"
#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "encrypt/container_spans.h"
#include "encrypt_fixture.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

const std::wstring kRemovedLine = L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n";
const std::wstring kCancelLine = L"ユーザーの操作により暗号処理を中止しました。\r\n";

std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

// The path a reader recreates for a stored entry of a gathered container.
std::wstring RecreatedPath(const StoredEntry& entry)
{
    const std::wstring path = entry.path;
    const std::wstring base = entry.base;
    const cipher::ConfinedPath confined = cipher::ConfineStoredPath(std::u16string(path.begin(), path.end()),
                                                                    std::u16string(base.begin(), base.end()), 'Y');
    return std::wstring(confined.relative.begin(), confined.relative.end());
}

}  // namespace

// C:\A\x.txt and C:\B\x.txt used to restore as x.txt twice (the first input's base
// cut from both); a base that holds every input keeps them apart.
TEST_F(EncryptTest, GatheredInputsFromSeveralFoldersRestoreUnderDistinctNames)
{
    const std::wstring first = Source(L"A\\x.txt", "first x");
    const std::wstring second = Source(L"B\\x.txt", "second x");
    const std::wstring deeper = Source(L"B\\deep\\r.txt", Pattern(5000, 3));
    const std::wstring folder = m_source + L"\\B\\deep";
    BuildTable({first, second, deeper}, {folder});  // base: the first input's folder, src\A
    AnswerGathered(m_dest + L"\\all.smk");

    ASSERT_EQ(view.EncryptFiles(), 0);

    const StoredContainer stored = ReadBack(m_dest + L"\\all.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    ASSERT_EQ(stored.files.size(), 3u);
    const std::map<std::wstring, std::string> expected = {
        {L"A\\x.txt", "first x"}, {L"B\\x.txt", "second x"}, {L"B\\deep\\r.txt", Pattern(5000, 3)}};
    std::map<std::wstring, std::string> restored;
    for (const StoredEntry& entry : stored.files) restored[RecreatedPath(entry)] = entry.content;
    EXPECT_EQ(restored, expected);
    ASSERT_EQ(stored.folders.size(), 1u);
    EXPECT_EQ(RecreatedPath(stored.folders[0]), L"B\\deep");
}

// Inputs on two drives have no folder in common: gathering them is refused with a
// message before anything is written, and the key and mode are asked again.
TEST_F(EncryptTest, GatheringInputsFromDifferentDrivesIsRefusedBeforeAnythingIsWritten)
{
    const std::wstring onC = Source(L"c.txt", "on the scratch drive");
    // Under Wine, Z: is the host's root; its temporary folder is another drive's.
    wchar_t unixTemp[MAX_PATH] = L"Z:\\tmp";
    ASSERT_TRUE(ScratchFolder::IsFolder(unixTemp));
    const std::wstring onZ =
        std::wstring(unixTemp) + L"\\vk-other-drive-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    WriteBytes(onZ, "on another drive");
    ASSERT_NE(towupper(onC[0]), L'Z');
    BuildTable({onC, onZ});
    AnswerGathered(m_dest + L"\\all.smk");
    questions.keys.push_back({IDCANCEL, L"", 'N'});
    questions.messages.push_back(IDOK);

    EXPECT_NE(view.EncryptFiles(), 0);

    DeleteFileW(onZ.c_str());
    const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              L"異なるドライブにあるファイルは、ひとつの暗号ファイルに集約することが出来ません（ネットワーク上では、同"
              L"じ共有フォルダ内のファイルは集約できます）。\n"
              L"「暗号化したファイルをひとつのファイルに集約」のチェックを外して暗号化してください。");
    EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Key).size(), 2u);
    EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::SaveAs).empty());
    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
}

// A container the user agreed to replace stays byte for byte when the new run fails
// or is cancelled, and is replaced only by a whole container.
TEST_F(EncryptTest, ReplacedGatheredContainerStaysUntilTheNewOneIsWhole)
{
    const std::vector<std::wstring> files = {Source(L"a.txt", Pattern(3000, 5)), Source(L"b.txt", "bbb")};
    BuildTable(files);
    const std::wstring container = m_dest + L"\\all.smk";
    const std::string earlier = "an earlier container the user keeps";
    WriteBytes(container, earlier);
    auto containerError = [](DWORD code) { return L"Error：" + ErrorText(code) + L" ---> all.smk\r\n"; };
    const std::wstring diskFull = containerError(ERROR_DISK_FULL);
    const std::vector<std::wstring> bothDone = {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"};
    auto afterBoth = [&](DWORD code) {
        std::vector<std::wstring> lines = bothDone;
        lines.push_back(containerError(code));
        lines.push_back(kRemovedLine);
        return lines;
    };

    struct Case {
        const char* what;
        std::vector<Fault> faults;
        bool cancel;
        std::vector<std::wstring> lines;
    };
    const std::vector<Case> cases = {
        {"disk full in the second file",
         {Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"all.smk").OnCall(7)},
         false,
         {L"Success >>> a.txt\r\n", L"Error：" + ErrorText(ERROR_DISK_FULL) + L" ---> b.txt.smk\r\n", kRemovedLine}},
        {"disk full at the restated header",
         {Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"all.smk").OnCall(10)},
         false,
         {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n", diskFull, kRemovedLine}},
        {"rewind before the restated header fails",
         {Fault::Fail(Op::Seek, ERROR_SEEK).ForPath(L"all.smk")},
         false,
         afterBoth(ERROR_SEEK)},
        // Another program holds the earlier container open: it cannot be replaced.
        {"move into place fails",
         {Fault::Fail(Op::Move, ERROR_SHARING_VIOLATION).ForPath(L"all.smk")},
         false,
         afterBoth(ERROR_SHARING_VIOLATION)},
        {"cancel confirmed", {}, true, {L"Success >>> a.txt\r\n", kCancelLine, kRemovedLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerGathered(container);
        if (c.cancel) {
            questions.messages.push_back(IDYES);
            PressCancelSoon();
        }
        {
            os::FaultGuard guard;
            for (const Fault& fault : c.faults) guard.Add(fault);
            EXPECT_NE(view.EncryptFiles(), 0);
        }
        EXPECT_EQ(LinesAfterOpening(6), c.lines);
        EXPECT_EQ(ScratchFolder::ReadFile(container), earlier);
        EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
    }

    AnswerGathered(container);
    EXPECT_EQ(view.EncryptFiles(), 0);
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.size(), 2u);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
}

// A file that appears under the chosen name while the run writes (the name was free
// when the run began, so nobody agreed to replace it) is another program's: the
// finished container does not replace it, the run says why and removes its work file.
TEST_F(EncryptTest, GatheredContainerNeverReplacesAFileThatAppearedDuringTheRun)
{
    const std::vector<std::wstring> files = {Source(L"a.txt", Pattern(3000, 5)), Source(L"b.txt", "bbb")};
    const std::map<std::wstring, SourceState> before = {{files[0], SourceState::Of(files[0])},
                                                        {files[1], SourceState::Of(files[1])}};
    BuildTable(files);
    const std::wstring container = m_dest + L"\\all.smk";
    const std::string appeared = "another program's file";
    WriteBytes(container, appeared);
    AnswerGathered(container);
    os::FaultGuard guard;
    // The looks when the Save-As dialog returns (is it an input? is there a file to
    // replace?) do not see the file, so the user confirmed no replacement; the move does.
    const size_t unseen = guard.Add(Fault::Fail(Op::Identity, ERROR_FILE_NOT_FOUND).ForPath(L"all.smk").FirstCalls(2));

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(guard.TimesFired(unseen), 2);
    EXPECT_EQ(guard.CalledPaths(Op::Move).size(), 1u);
    const std::vector<std::wstring> lines = LinesAfterOpening(6);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + 2),
              (std::vector<std::wstring>{L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"}));
    // Windows names the refused move "already exists"; some systems "file exists".
    EXPECT_TRUE(lines[2] == L"Error：" + ErrorText(ERROR_ALREADY_EXISTS) + L" ---> all.smk\r\n" ||
                lines[2] == L"Error：" + ErrorText(ERROR_FILE_EXISTS) + L" ---> all.smk\r\n")
        << lines[2].c_str();
    EXPECT_EQ(lines[3], kRemovedLine);
    EXPECT_EQ(ScratchFolder::ReadFile(container), appeared);
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"all.smk"});
    for (const auto& [file, state] : before) EXPECT_TRUE(SourceState::Of(file) == state) << file.c_str();
}

// A key whose characters code page 932 lacks would be stored with '?' in their
// place; it is refused and asked again.
TEST_F(EncryptTest, KeyWithCharactersTheCodePageLacksIsAskedForAgain)
{
    const std::wstring path = Source(L"a.txt", "a");
    BuildTable({path});
    questions.keys.push_back({IDOK, L"ab\U0001F600cd", 'N'});
    questions.keys.push_back({IDCANCEL, L"", 'N'});
    questions.messages.push_back(IDOK);

    EXPECT_NE(view.EncryptFiles(), 0);

    const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"暗号キーに使用できない文字が含まれています。\n半角英数字で入力してください。");
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Key).size(), 2u);
    EXPECT_EQ(std::string(theJobState->CurrentKey, sizeof theJobState->CurrentKey),
              std::string(sizeof theJobState->CurrentKey, '\0'));
}

// An input that is not there is named in the log instead of left out in silence.
TEST_F(EncryptTest, InputsThatAreNotThereAreNamedInTheLog)
{
    const std::wstring present = Source(L"a.txt", "a");
    const std::wstring missing = m_source + L"\\gone.txt";
    theJobState->InputPaths->Append(present);
    theJobState->InputPaths->Append(missing);
    BuildTable({present});
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5),
              (std::vector<std::wstring>{L"Warning：" + ErrorText(ERROR_FILE_NOT_FOUND) + L" ---> " + missing + L"\r\n",
                                         L"Success >>> a.txt\r\n"}));
}

// A cipher that refuses (no key) leaves the span plain: nothing of it is written.
TEST_F(EncryptTest, SpanTheCipherRefusesIsNotWritten)
{
    const std::wstring path = m_dest + L"\\span.smk";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char plain[] = "plain text that must not reach a container";

    const bool written = encrypt::WriteSpan(file, plain, sizeof plain, nullptr, L"span.smk");

    CloseHandle(file);
    EXPECT_FALSE(written);
    EXPECT_EQ(ScratchFolder::ReadFile(path), "");
    EXPECT_EQ(Log(),
              std::vector<std::wstring>{L"Error：" + ErrorText(ERROR_INVALID_PARAMETER) + L" ---> span.smk\r\n"});
}

// Paths the scan left out (too long for the table, or inside a folder link) are named
// in the log of the run.
TEST_F(EncryptTest, PathsTheScanLeftOutAreNamedInTheLog)
{
    const std::wstring present = Source(L"a.txt", "a");
    BuildTable({present});
    scan::ForgetLeftOutPaths();
    const std::wstring tooLong = m_source + L"\\" + std::wstring(260, L'n') + L".txt";
    const std::wstring link = m_source + L"\\link";
    scan::NoteLeftOut(tooLong, scan::LeftOutReason::PathTooLong);
    scan::NoteLeftOut(link, scan::LeftOutReason::LinkNotFollowed);
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);
    scan::ForgetLeftOutPaths();

    EXPECT_EQ(LinesAfterOpening(5),
              (std::vector<std::wstring>{
                  L"Warning：パスが長すぎるため暗号化の対象外としました。---> " + tooLong + L"\r\n",
                  L"Warning：シンボリックリンクやジャンクションのフォルダ内は暗号化の対象ではありません。---> " + link +
                      L"\r\n",
                  L"Success >>> a.txt\r\n"}));
}

// A container path too long for a path field is refused before any folder is made
// for it: the run stops and leaves the destination as it was.
TEST_F(EncryptTest, ContainerPathTooLongMakesNoFolder)
{
    const std::wstring name = std::wstring(150, L'f') + L".txt";
    const std::wstring first = Source(L"a.txt", "a");
    const std::wstring deep = Source(L"sub\\" + name, "deep");
    BuildTable({first, deep});
    std::wstring destination = m_dest;
    while (destination.size() + 5 + name.size() + 4 <= 259) destination += L"\\dddddddddd";
    ASSERT_TRUE(SHCreateDirectoryExW(nullptr, destination.c_str(), nullptr) == ERROR_SUCCESS);
    const auto before = TreeOf(m_dest);
    AnswerSingleFile(destination);

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5),
              (std::vector<std::wstring>{
                  L"Success >>> a.txt\r\n",
                  L"Error：" + ErrorText(ERROR_FILENAME_EXCED_RANGE) + L" ---> " + name + L".smk\r\n", kRemovedLine}));
    EXPECT_EQ(TreeOf(m_dest), before);
}
