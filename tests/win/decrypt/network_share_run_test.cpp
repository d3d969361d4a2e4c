// Both jobs with a network destination, \\localhost\<name> served by Wine
// (wine_share.h), as when files are sent from a folder on an office server: every
// file lands below the share, the probe goes into the destination folder, every
// volume question goes to the share's root, and neither the server nor the share is
// ever created as a folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"
#include "wine_share.h"

using namespace test_support;
using os::Op;

namespace {

// Adds a share served by Wine to the decrypt fixture; each test writes and runs through the
// network path and checks results through the same folder's local path.
class NetworkShareRunTest : public DecryptTest {
protected:
    // No folder above the share's root is ever asked for.
    void ExpectNothingAboveTheShare(const os::FaultGuard& record) const
    {
        // Every folder made must lie strictly below the share root: longer than the root plus its
        // backslash and starting with both, so the share or server itself is never made as a
        // folder.
        for (const std::wstring& path : record.CalledPaths(Op::MakeFolder)) {
            EXPECT_GT(path.size(), m_share.Network().size() + 1) << path.c_str();
            EXPECT_EQ(path.rfind(m_share.Network() + L"\\", 0), 0u) << path.c_str();
        }
        // Volume questions must name only the share root with its trailing backslash, never a
        // deeper folder or the current drive's root.
        for (const std::wstring& path : record.CalledPaths(Op::QueryVolume)) {
            EXPECT_EQ(path, m_share.Network() + L"\\");
        }
    }

    WineShare m_share;
};

}  // namespace

TEST_F(NetworkShareRunTest, GatheredContainerIsRestoredBelowAFolderOnTheShare)
{
    // Everything below needs the share; without it the paths point nowhere.
    ASSERT_TRUE(m_share.Ready());
    const std::wstring out = m_share.Network() + L"\\out";
    // Made before the recorder exists, so this folder's creation is not counted among the job's
    // MakeFolder calls.
    ASSERT_TRUE(CreateDirectoryW(out.c_str(), nullptr));
    const std::wstring container = PutContainer(
        L"g.smk",
        ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"a.txt", "alpha"), StoredFile(L"sub\\b.txt", "beta")},
                                  {StoredFolder(L"sub"), StoredFolder(L"empty")}));
    AnswerKey();
    questions.folders.push_back(out);
    // Built after the setup so it records only the calls the restore makes.
    os::FaultGuard record;

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 2, out), {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"}));
    EXPECT_EQ(TreeOf(m_share.Local() + L"\\out"),
              (std::map<std::wstring, std::string>{
                  {L"a.txt", "alpha"}, {L"empty\\", ""}, {L"sub\\", ""}, {L"sub\\b.txt", "beta"}}));
    // The first file created is the probe, named in the destination folder on the share.
    EXPECT_EQ(record.CalledPaths(Op::Create).at(0), out + L"\\$$$$$$$$.$$$.000");
    EXPECT_GE(record.Calls(Op::QueryVolume), 1);
    ExpectNothingAboveTheShare(record);
}

TEST_F(NetworkShareRunTest, SingleFileContainerOnTheShareIsRestoredBesideItself)
{
    ASSERT_TRUE(m_share.Ready());
    // Written through the local path; the restore reaches the same file through the network path
    // below.
    WriteBytes(m_share.Local() + L"\\x.txt.smk",
               ContainerWriter::Single(kKey, HeaderKey(), WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", "single")));
    const std::wstring container = m_share.Network() + L"\\x.txt.smk";
    AnswerKey();
    os::FaultGuard record;

    EXPECT_EQ(Decrypt(container), 0);

    // A single-file container restores beside itself, so its destination is the share root and no
    // folder is asked for.
    EXPECT_EQ(Log(), Joined(Start(container, 1, m_share.Network()), {L"Success >>> x.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_share.Local() + L"\\x.txt"), "single");
    EXPECT_EQ(record.CalledPaths(Op::Create).at(0), m_share.Network() + L"\\$$$$$$$$.$$$.000");
    EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::Folder).empty());
    ExpectNothingAboveTheShare(record);
}

TEST_F(NetworkShareRunTest, SingleFileEncryptionMirrorsTheSourcesBelowAFolderOnTheShare)
{
    ASSERT_TRUE(m_share.Ready());
    const std::wstring dest = m_share.Network() + L"\\enc";
    ASSERT_TRUE(CreateDirectoryW(dest.c_str(), nullptr));
    BuildTable({Source(L"x.txt", "first"), Source(L"sub\\deeper\\y.txt", "second")});
    AnswerSingleFile(dest);
    os::FaultGuard record;

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(NamesOf(TreeOf(m_share.Local() + L"\\enc")),
              (std::vector<std::wstring>{L"sub\\", L"sub\\deeper\\", L"sub\\deeper\\y.txt.smk", L"x.txt.smk"}));
    // The encryption's probe also goes into the chosen folder, not the share root.
    EXPECT_EQ(record.CalledPaths(Op::Create).at(0), dest + L"\\$$$$$$$$.$$$.000");
    ExpectNothingAboveTheShare(record);
}
