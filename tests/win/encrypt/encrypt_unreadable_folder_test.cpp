// A folder whose listing failed during the scan is named in the encryption's result
// log, in either mode: the run encrypts the rest, and its log does not read as
// complete, so nobody deletes originals that were never stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "scan/left_out.h"
#include "encrypt_fixture.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

// The scan's notes outlive a test: they are forgotten at its end, whatever way it ends.
struct LeftOutForgotten {
    ~LeftOutForgotten() { scan::ForgetLeftOutPaths(); }
};

bool Holds(const std::vector<std::wstring>& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_F(EncryptTest, FoldersTheScanCouldNotReadAreErrorsInTheLogOfEitherMode)
{
    const LeftOutForgotten forgotten;
    Source(L"a.txt", "a");
    Source(L"locked\\x.txt", "x");
    Source(L"share\\s1.txt", "s1");
    Source(L"share\\s2.txt", "s2");
    const std::wstring locked = m_source + L"\\locked";
    const std::wstring share = m_source + L"\\share";
    theJobState->InputPaths->Append(m_source);
    {
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::FindFirst, ERROR_ACCESS_DENIED).ForPath(locked + L"\\*"));
        guard.Add(Fault::Fail(Op::FindNext, ERROR_NETNAME_DELETED).ForPath(share + L"\\*"));
        ASSERT_EQ(view.ScanInputs(), 0);
    }
    ASSERT_EQ(theJobState->PlainFileCount, 1);
    const std::wstring consequence =
        L"フォルダの内容を読み取れないため、暗号化されていないファイルがある可能性があります。";
    const std::wstring lockedLine =
        L"Error：" + ErrorText(ERROR_ACCESS_DENIED) + consequence + L"---> " + locked + L"\r\n";
    const std::wstring shareLine =
        L"Error：" + ErrorText(ERROR_NETNAME_DELETED) + consequence + L"---> " + share + L"\r\n";

    for (char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        const std::wstring out = scratch.MakeFolder(gather == 'Y' ? L"gathered" : L"single");
        AnswerMode(gather, out);

        // The run goes on with the rest and completes.
        EXPECT_EQ(view.EncryptFiles(), 0);

        const std::vector<std::wstring> lines = Log();
        EXPECT_TRUE(Holds(lines, lockedLine));
        EXPECT_TRUE(Holds(lines, shareLine));
        EXPECT_EQ(lines.back(), L"Success >>> a.txt\r\n");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::wstring& line) { return line.rfind(L"Success", 0) == 0; }),
                  1);
        if (gather == 'Y') {
            // The folders' records stay: they exist, only what they hold is missing.
            const StoredContainer stored = ReadBack(out + L"\\all.smk");
            ASSERT_TRUE(stored.readable) << stored.problem;
            ASSERT_EQ(stored.files.size(), 1u);
            std::vector<std::wstring> folders;
            for (const StoredEntry& folder : stored.folders) folders.push_back(folder.path);
            EXPECT_EQ(std::count(folders.begin(), folders.end(), locked), 1);
            EXPECT_EQ(std::count(folders.begin(), folders.end(), share), 1);
        } else {
            EXPECT_EQ(NamesOf(TreeOf(out)), (std::vector<std::wstring>{L"src\\", L"src\\a.txt.smk"}));
        }
    }
}
