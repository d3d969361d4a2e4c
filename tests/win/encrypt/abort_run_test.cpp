// The roll-back of a stopped run on its own: what it deletes and removes, and what
// it leaves (the destination folder, folders that hold other files, folders above
// the ones that held containers, folders that were there before the run, files of
// names whose creation failed), and what the progress dialog shows meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "os/busy_retry.h"
#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "encrypt/abort_run.h"
#include "encrypt/encrypt_run.h"
#include "encrypt/output_folder.h"
#include "encrypt/source_access.h"
#include "decrypt_fixture.h"

using namespace test_support;

namespace {

const std::wstring kNotRemovedLine =
    L"処理を中止しましたが、次の暗号ファイルを削除できませんでした。お手数ですが手動で削除してください。\r\n";

class AbortRunTest : public EncryptTest {
protected:
    void SetUp() override
    {
        EncryptTest::SetUp();
        wcscpy_s(theJobState->DestFolder, m_dest.c_str());
    }

    // A container of the run: its folder made the way the job makes it, the file
    // listed and created.
    std::wstring Created(const std::wstring& relative)
    {
        const std::wstring path = m_dest + L"\\" + relative;
        encrypt::CreateOutputFolder(ParentOf(path), m_dest, m_run.createdFolders);
        view.CreatedContainers.Append(path);
        WriteBytes(path, "partial");
        return path;
    }

    encrypt::EncryptRun m_run;
};

}  // namespace

TEST_F(AbortRunTest, DeletesTheRunsContainersAndRemovesTheFoldersItMadeForThem)
{
    Created(L"x.txt.smk");
    Created(L"a\\b\\y.txt.smk");  // a\ made for the run but held no container
    Created(L"c\\z.txt.smk");
    Created(L"shared\\w.txt.smk");
    WriteBytes(m_dest + L"\\shared\\other.txt", "not the run's");
    scratch.MakeFolder(L"dest\\before");  // the user's empty folder, which receives one container
    Created(L"before\\v.txt.smk");
    WriteBytes(m_dest + L"\\kept.txt.smk", "an earlier run's container");

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    EXPECT_EQ(NamesOf(TreeOf(m_dest)),
              (std::vector<std::wstring>{L"a\\", L"before\\", L"kept.txt.smk", L"shared\\", L"shared\\other.txt"}));
    std::vector<std::wstring> folders;
    for (int i = 0; i < view.RollbackFolders.Count(); ++i) folders.push_back(view.RollbackFolders.At(i));
    EXPECT_EQ(folders, (std::vector<std::wstring>{m_dest, m_dest + L"\\a\\b", m_dest + L"\\c", m_dest + L"\\shared",
                                                  m_dest + L"\\before"}));
}

TEST_F(AbortRunTest, KeepsTheDestinationFolderEvenWhenItWasMadeForTheRun)
{
    RemoveDirectoryW(m_dest.c_str());
    Created(L"x.txt.smk");
    ASSERT_EQ(m_run.createdFolders, std::vector<std::wstring>{});  // the destination is never the run's to remove

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    EXPECT_TRUE(ScratchFolder::IsFolder(m_dest));
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
}

TEST_F(AbortRunTest, RemovesTheTemporaryBeingWrittenAndNeverTheFileUnderItsFinalName)
{
    const std::wstring first = Created(L"x.txt.smk");
    // The second container was still being written under its temporary name when
    // the run stopped; a file of its final name is someone else's.
    const std::wstring appeared = m_dest + L"\\sub\\y.txt.smk";
    encrypt::CreateOutputFolder(ParentOf(appeared), m_dest, m_run.createdFolders);
    WriteBytes(appeared, "someone else's file, made while the run wrote its own");
    m_run.containerDue = appeared;
    m_run.containerPart = appeared + L".vkpart";
    WriteBytes(m_run.containerPart, "partial");

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    EXPECT_FALSE(ScratchFolder::Exists(first));
    EXPECT_EQ(ScratchFolder::ReadFile(appeared), "someone else's file, made while the run wrote its own");
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), (std::vector<std::wstring>{L"sub\\", L"sub\\y.txt.smk"}));
    EXPECT_TRUE(m_run.containerPart.empty());
    ASSERT_EQ(theJobState->ResultLog->Count(), 1);
    EXPECT_EQ(theJobState->ResultLog->At(0), L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n");
}

TEST_F(AbortRunTest, TheTemporaryAloneIsRemovedWithItsFolder)
{
    const std::wstring part = m_dest + L"\\sub\\only.txt.smk.vkpart";
    encrypt::CreateOutputFolder(ParentOf(part), m_dest, m_run.createdFolders);
    WriteBytes(part, "partial");
    m_run.containerDue = m_dest + L"\\sub\\only.txt.smk";
    m_run.containerPart = part;

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});
    ASSERT_EQ(theJobState->ResultLog->Count(), 1);
    EXPECT_EQ(theJobState->ResultLog->At(0), L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n");
}

TEST_F(AbortRunTest, ShowsEachDeletionWithCancelDisabled)
{
    Created(L"x.txt.smk");
    Created(L"sub\\y.dat.smk");
    m_progress->SetBounds(0, 100);
    m_progress->MoveTo(50);
    os::FaultGuard guard;
    DeletionsShown shown(m_progress);

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    // Each container is named, with the bar moved on for it, before it is deleted.
    const std::wstring deleting = L"ファイルを削除しています。";
    EXPECT_EQ(shown.All(), (std::vector<ShownDeletion>{
                               {deleting, L"パス：" + m_dest, L"ファイル：x.txt.smk", 1, true},
                               {deleting, L"パス：" + m_dest + L"\\sub", L"ファイル：y.dat.smk", 2, true},
                           }));
    EXPECT_EQ(m_progress->m_lower, 0);
    EXPECT_EQ(m_progress->m_upper, 2);
    // The control as the last showing left it.
    m_progress->PaintNow();
    EXPECT_EQ(m_progress->m_bar.GetPos(), 2);
    EXPECT_FALSE(m_progress->m_cancelButton.IsWindowEnabled());
    EXPECT_EQ(guard.CalledPaths(os::Op::RemoveFile),
              (std::vector<std::wstring>{m_dest + L"\\x.txt.smk", m_dest + L"\\sub\\y.dat.smk"}));
    EXPECT_EQ(guard.CalledPaths(os::Op::RemoveFolder), std::vector<std::wstring>{m_dest + L"\\sub"});
    // The roll-back says that the run's containers were removed.
    ASSERT_EQ(theJobState->ResultLog->Count(), 1);
    EXPECT_EQ(theJobState->ResultLog->At(0), L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n");
}

TEST_F(AbortRunTest, AFileThatCannotBeRemovedIsNamedWithTheSystemsTextAndTheRestGoesOn)
{
    // A busy file is tried again for a while before its failure stands; the window
    // is short here so that the test does not wait for it.
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    for (const DWORD error : {DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_WRITE_PROTECT)}) {
        SCOPED_TRACE(error);
        const std::wstring first = Created(L"x.txt.smk");
        const std::wstring second = Created(L"sub\\y.txt.smk");
        m_run.containerPart = m_dest + L"\\z.txt.smk.vkpart";
        WriteBytes(m_run.containerPart, "partial");
        theJobState->ResultLog->Clear();
        {
            os::FaultGuard guard;
            guard.Add(os::Fault::Fail(os::Op::RemoveFile, error).ForPath(L"x.txt.smk"));
            guard.Add(os::Fault::Fail(os::Op::RemoveFile, error).ForPath(L"z.txt.smk.vkpart"));

            encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);
        }
        EXPECT_TRUE(ScratchFolder::Exists(first));
        EXPECT_FALSE(ScratchFolder::Exists(second));
        EXPECT_FALSE(ScratchFolder::Exists(m_dest + L"\\sub"));
        // No line claims the removal of what stays.
        // Each is named by its full path, so the user knows where to delete it by hand.
        EXPECT_EQ(Log(), (std::vector<std::wstring>{
                             kNotRemovedLine,
                             ErrorLine(error, first),
                             ErrorLine(error, m_dest + L"\\z.txt.smk.vkpart"),
                         }));
        DeleteFileW(first.c_str());
        DeleteFileW((m_dest + L"\\z.txt.smk.vkpart").c_str());
        view.CreatedContainers.Clear();
        view.RollbackFolders.Clear();
    }
}

TEST_F(AbortRunTest, GatheredRunDeletesItsContainerAndTheCopyOfALockedSource)
{
    m_run.gathered = true;
    // The run writes beside the chosen name; the file under that name is an earlier
    // one that the finished run would have replaced, and it stays.
    wcscpy_s(theJobState->GatherPath, (m_dest + L"\\all.smk").c_str());
    WriteBytes(m_dest + L"\\all.smk", "an earlier container");
    const std::wstring container = m_dest + L"\\all.smk.vkpart";
    m_run.gatherWorkPath = container;
    WriteBytes(container, "partial");
    m_run.container = os::FileHandle(CreateFileW(container.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // The copy of a locked source, made as the run makes it.
    encrypt::TempCopy copy = encrypt::CopyToFreeTempName(Source(L"locked.txt", "copy"), m_temp, L"locked", L".txt");
    m_run.tempCopy = copy.path;
    m_run.source = std::move(copy.handle);
    ASSERT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{L"locked.txt"});
    ASSERT_TRUE(m_run.container.IsOpen());
    ASSERT_TRUE(m_run.source.IsOpen());
    view.CreatedContainers.Append(m_dest + L"\\not-in-gathered-mode.smk");
    WriteBytes(m_dest + L"\\not-in-gathered-mode.smk", "kept");

    encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);

    EXPECT_FALSE(m_run.container.IsOpen());
    EXPECT_FALSE(m_run.source.IsOpen());
    EXPECT_TRUE(m_run.tempCopy.empty());
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), (std::vector<std::wstring>{L"all.smk", L"not-in-gathered-mode.smk"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_dest + L"\\all.smk"), "an earlier container");
    EXPECT_EQ(view.RollbackFolders.Count(), 0);
}

// The work file of a gathered run, or the temporary of a single-file container, that
// the roll-back cannot remove is named by the path the user can find it under: its
// full path, and a long one without the "\\?\" form the program reached it by.
TEST_F(AbortRunTest, AFileThatStaysIsNamedByThePathAPersonWrites)
{
    const os::BusyRetryWindowGuard shortRetries(std::chrono::milliseconds(100));
    // A folder that makes its files' paths 260 characters or longer.
    const std::wstring deep = m_dest + L"\\" + std::wstring(200, L'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
    const std::wstring longPart = deep + L"\\" + std::wstring(60, L'n') + L".smk.vkpart";
    ASSERT_GE(longPart.size(), 260u);
    struct Case {
        const char* what;
        bool gathered;
        std::wstring plain;  // the file as a person writes its path
        std::wstring held;   // the path the run holds
    };
    const std::vector<Case> cases = {
        {"gathered", true, m_dest + L"\\all.smk.vkpart", m_dest + L"\\all.smk.vkpart"},
        {"gathered, long path", true, longPart, L"\\\\?\\" + longPart},
        {"single-file, long path", false, longPart, L"\\\\?\\" + longPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE file =
            CreateFileW(c.held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        m_run.gathered = c.gathered;
        (c.gathered ? m_run.gatherWorkPath : m_run.containerPart) = c.held;
        theJobState->ResultLog->Clear();
        {
            os::FaultGuard guard;
            guard.Add(os::Fault::Fail(os::Op::RemoveFile, ERROR_ACCESS_DENIED).ForPath(L".smk.vkpart"));

            encrypt::AbortRun(m_run, view.CreatedContainers, view.RollbackFolders);
        }
        EXPECT_TRUE(ScratchFolder::Exists(c.held));
        EXPECT_EQ(Log(), (std::vector<std::wstring>{
                             kNotRemovedLine,
                             ErrorLine(ERROR_ACCESS_DENIED, c.plain),
                         }));
        EXPECT_TRUE(DeleteFileW(c.held.c_str()));
    }
    RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
}
