// Files of a container that land in the same output folder: the folder chain is made
// for the first of them only, a folder that has gone meanwhile is made again, and a
// create that fails for another reason still tells a Skip from an Error by looking at
// the path afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

class RestoreFolderReuseTest : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        m_container = PutContainer(
            L"c.smk",
            ContainerWriter::Gathered(kKey, HeaderKey(),
                                      {StoredFile(L"d\\e\\one.txt", "one"), StoredFile(L"d\\e\\two.txt", "two"),
                                       StoredFile(L"d\\e\\three.txt", "three"), StoredFile(L"top.txt", "top")}));
    }

    // One restoration into the destination, under the faults armed by the caller.
    int Run()
    {
        AnswerKey();
        questions.folders.push_back(m_out);
        return Decrypt(m_container);
    }

    std::vector<std::wstring> After(const std::vector<std::wstring>& lines) const
    {
        return Joined(Start(m_container, 4, m_out), lines);
    }

    std::wstring m_container;
};

const std::vector<std::wstring> kAllRestored = {L"Success >>> one.txt\r\n", L"Success >>> two.txt\r\n",
                                                L"Success >>> three.txt\r\n", L"Success >>> top.txt\r\n"};

TEST_F(RestoreFolderReuseTest, TheFolderChainIsMadeOnceForFilesOfTheSameFolder)
{
    os::FaultGuard record;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Log(), After(kAllRestored));
    // The chain of d\e for one.txt; none for two.txt and three.txt; the chain of the
    // destination itself for top.txt, whose folder differs.
    std::vector<std::wstring> madeFor;
    for (const std::wstring& path : record.CalledPaths(Op::MakeFolder)) {
        if (path.size() > m_out.size() && path.compare(0, m_out.size(), m_out) == 0)
            madeFor.push_back(path.substr(m_out.size()));
    }
    EXPECT_EQ(madeFor, (std::vector<std::wstring>{L"\\d", L"\\d\\e"}));
    const auto tree = TreeOf(m_out);
    EXPECT_EQ(tree.at(L"d\\e\\one.txt"), "one");
    EXPECT_EQ(tree.at(L"d\\e\\two.txt"), "two");
    EXPECT_EQ(tree.at(L"d\\e\\three.txt"), "three");
    EXPECT_EQ(tree.at(L"top.txt"), "top");
}

// The folder of the previous file has gone when the next file is created (the create
// says the path is not found): the chain is made after all and the file restored.
TEST_F(RestoreFolderReuseTest, AFolderThatWentMeanwhileIsMadeAgain)
{
    os::FaultGuard guard;
    const size_t gone = guard.Add(Fault::Fail(Op::Create, ERROR_PATH_NOT_FOUND).ForPath(L"two.txt").OnCall(1));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(guard.TimesFired(gone), 1);
    EXPECT_EQ(Log(), After(kAllRestored));
    EXPECT_EQ(TreeOf(m_out).at(L"d\\e\\two.txt"), "two");
}

// A create that fails is followed by a look at the path: nothing there gives the
// create's Error line, something there (a file or a folder) the Skip line, and what
// is there stays as it is.
TEST_F(RestoreFolderReuseTest, AFailedCreateIsASkipOnlyWhenSomethingIsThere)
{
    CreateDirectoryW((m_out + L"\\d").c_str(), nullptr);
    CreateDirectoryW((m_out + L"\\d\\e").c_str(), nullptr);
    WriteBytes(m_out + L"\\d\\e\\two.txt", "older");
    CreateDirectoryW((m_out + L"\\top.txt").c_str(), nullptr);
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(L"three.txt"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Log(), After({L"Success >>> one.txt\r\n", L"Skip ---> two.txt\r\n",
                            ErrorLine(ERROR_ACCESS_DENIED, L"three.txt"), L"Skip ---> top.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\d\\e\\two.txt"), "older");
    EXPECT_TRUE(ScratchFolder::IsFolder(m_out + L"\\top.txt"));
    EXPECT_EQ(TreeOf(m_out).count(L"d\\e\\three.txt"), 0u);
    EXPECT_EQ(theJobState->EntriesDone, 4);
}

}  // namespace
