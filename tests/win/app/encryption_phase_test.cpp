// The dispatcher's encryption phase over a table of plain files: the job runs only
// when the scan found plain files, its cancel request cleared first.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vornakel_view.h"
#include "encrypt_fixture.h"

using namespace test_support;

namespace app_tests {

// The encryption tests' ground with the application's own view, whose phases run
// the jobs, in the place of the jobs' stand-in carried under the same name.
class EncryptTest : public test_support::EncryptTest {
protected:
    CVornakelView view;
};

TEST_F(EncryptTest, DispatcherRunsTheJobOnlyWhenThereArePlainFiles)
{
    const std::wstring path = Source(L"a.txt", "a");
    BuildTable({path});
    theJobState->PlainFileCount = 0;
    view.RunEncryptionPhase();
    EXPECT_TRUE(questions.asked.empty());

    theJobState->PlainFileCount = 1;
    m_progress->m_cancelRequested = TRUE;  // left over: cleared before the job starts
    AnswerSingleFile(m_dest);
    view.RunEncryptionPhase();
    EXPECT_EQ(LinesAfterOpening(5), std::vector<std::wstring>{L"Success >>> a.txt\r\n"});
    EXPECT_TRUE(ScratchFolder::Exists(m_dest + L"\\a.txt.smk"));
}

}  // namespace app_tests
