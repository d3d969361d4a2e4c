// The attributes a container stores for a source that a sync client manages: the
// file's own, without the client's bits (offline, recall on open, recall on data
// access, pinned, unpinned). The local file system here cannot set those bits, so
// the seam adds them to what the run reads of its sources; the source itself keeps
// all of them when its read-only attribute is put back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "encrypt_fixture.h"
#include "sync_client_attributes.h"

using namespace test_support;
using os::Fault;
using os::Op;

TEST_F(EncryptTest, SourcesOfASyncClientAreStoredWithoutItsBitsAndKeepThem)
{
    const std::wstring plain = Source(L"plain.txt", "plain");
    const std::wstring readOnly = Source(L"readonly.txt", "read only");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const DWORD plainOwn = GetFileAttributesW(plain.c_str());
    const DWORD readOnlyOwn = GetFileAttributesW(readOnly.c_str());
    ASSERT_EQ(plainOwn & kAllSyncBits, 0u);
    ASSERT_NE(readOnlyOwn & FILE_ATTRIBUTE_READONLY, 0u);
    // The read-only source also reads as encrypted by the file system, which the run
    // leaves as it is.

    for (char gather : {'Y', 'N'}) {
        SCOPED_TRACE(gather);
        const std::wstring out = scratch.MakeFolder(gather == 'Y' ? L"gathered" : L"single");
        BuildTable({plain, readOnly});
        AnswerMode(gather, out);
        os::FaultGuard guard;
        const size_t plainCloud = guard.Add(Fault::Attributes(kAllSyncBits).ForPath(L"\\src\\plain.txt"));
        const size_t readOnlyCloud =
            guard.Add(Fault::Attributes(FILE_ATTRIBUTE_ENCRYPTED | kAllSyncBits).ForPath(L"\\src\\readonly.txt"));

        ASSERT_EQ(view.EncryptFiles(), 0);

        EXPECT_GE(guard.TimesFired(plainCloud), 1);
        EXPECT_GE(guard.TimesFired(readOnlyCloud), 1);
        std::vector<DWORD> stored;
        for (const std::wstring& container :
             gather == 'Y' ? std::vector<std::wstring>{out + L"\\all.smk"}
                           : std::vector<std::wstring>{out + L"\\plain.txt.smk", out + L"\\readonly.txt.smk"}) {
            const StoredContainer read = ReadBack(container);
            ASSERT_TRUE(read.readable) << read.problem;
            for (const StoredEntry& file : read.files) stored.push_back(file.attributes);
        }
        EXPECT_EQ(stored, (std::vector<DWORD>{plainOwn, readOnlyOwn | FILE_ATTRIBUTE_ENCRYPTED}));
        // Read as it is: nothing is written to the source, its protection and the
        // client's bits stay untouched.
        EXPECT_EQ(guard.WrittenAttributes(), std::vector<DWORD>{});
        EXPECT_EQ(guard.Calls(Op::Encrypt), 0);
        EXPECT_EQ(guard.Calls(Op::Decrypt), 0);
        EXPECT_EQ(GetFileAttributesW(readOnly.c_str()), readOnlyOwn);
        theJobState->ResultLog->Clear();
    }
}
