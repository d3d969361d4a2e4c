// The dispatcher's decryption phase over an entry table: containers in table order,
// the case-sensitive ":\RECYCLER" pass-over, the stop at the first nonzero result,
// and the cancel request and Cancel button made ready again before the first
// container (a rolled-back encryption leaves the button disabled).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"

using namespace testing_support;

namespace {

class DecryptionPhaseTest : public DecryptTest {
protected:
    scan::InputEntry Container(const std::wstring& path)
    {
        scan::InputEntry entry = MakeEntry(path, ParentOf(path), false);
        entry.IsContainer = 1;
        return entry;
    }

    std::wstring Single(const std::wstring& name, const std::wstring& storedName)
    {
        return PutContainer(name, ContainerWriter::Single(kKey, HeaderKey(),
                                                          WrittenEntry::File(L"C:\\old\\" + storedName, L"C:\\old", "x")));
    }
};

TEST_F(DecryptionPhaseTest, ContainersRunInTableOrderUntilOneStops)
{
    const std::wstring plain = Source(L"plain.txt", "plain");
    const std::wstring first = Single(L"1.smk", L"one.txt");
    const std::wstring second = Single(L"2.smk", L"two.txt");
    const std::wstring third = Single(L"3.smk", L"three.txt");
    const std::wstring recycled = L"C:\\RECYCLER\\S-1\\r.smk";    // passed over without a line
    const std::wstring lowerCase = L"C:\\recycler\\S-1\\l.smk";   // not passed over: it does not exist
    m_table = {MakeEntry(plain, m_source, false), Container(first), Container(recycled), Container(second),
               Container(lowerCase), Container(third), MakeEntry(m_source, m_source, true)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 6;
    theJobState->FolderCount = 1;
    theJobState->ContainerCount = 5;
    theJobState->EntriesDone = 99;
    // What a rolled-back encryption leaves behind.
    m_progress->m_cancelRequested = TRUE;
    m_progress->m_cancelButton.EnableWindow(FALSE);
    AnswerKey(kWideKey, true);

    view.RunDecryptionPhase();

    EXPECT_TRUE(m_progress->m_cancelButton.IsWindowEnabled());
    EXPECT_FALSE(m_progress->m_cancelRequested);
    EXPECT_EQ(theJobState->EntriesDone, 2);
    const auto keys = questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].path, first);
    EXPECT_EQ(Log(), Joined(Joined(Joined(Start(first, 1, m_in), {L"Success >>> one.txt\r\n"}),
                                   Joined(Start(second, 1, m_in), {L"Success >>> two.txt\r\n"})),
                            Joined(Opening(lowerCase), {ErrorLine(ERROR_PATH_NOT_FOUND, L"l.smk")})));
    EXPECT_TRUE(ScratchFolder::Exists(m_in + L"\\one.txt"));
    EXPECT_TRUE(ScratchFolder::Exists(m_in + L"\\two.txt"));
    EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\three.txt"));
}

TEST_F(DecryptionPhaseTest, NoContainersMeansNoDecryption)
{
    const std::wstring plain = Source(L"plain.txt", "plain");
    m_table = {MakeEntry(plain, m_source, false)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 1;
    theJobState->ContainerCount = 0;
    m_progress->m_cancelButton.EnableWindow(FALSE);
    view.RunDecryptionPhase();
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(m_progress->m_cancelButton.IsWindowEnabled());
}

}  // namespace
