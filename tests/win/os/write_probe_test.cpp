// The write probe in the destination folder itself: its name in that folder, the
// first free number, creation as a new file and its removal, the extended form for
// a folder whose probe name would pass 260 characters, and a refusal in the drive's
// root (as Windows refuses an ordinary user the root of the system drive) that
// does not matter while the folder itself can be written.
#include "os/write_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "scratch_folder.h"

using os::Fault;
using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;

namespace {

const std::wstring kNotWritable = L"指定のフォルダに書き込むことが出来ません。\n別なフォルダを指定してください。";
const std::wstring kAccessDenied =
    L"指定のフォルダに書き込むことが出来ません。\nドキュメント、ピクチャ、デスクトップなどのフォルダでは、Windows "
    L"セキュリティの「コントロールされたフォルダー "
    L"アクセス」が書き込みを拒否していることがあります。\n別なフォルダを指定してください。";
const std::wstring kWriteProtected =
    L"書き込み保護がかかっています。\n書き込み保護を解除してもう一度フォルダを指定してください。";

}  // namespace

TEST(WriteProbe, NamesLieInTheGivenFolder)
{
    struct Case {
        std::wstring folder;
        int n;
        std::wstring name;
    } cases[] = {
        {L"D:\\work\\out", 0, L"D:\\work\\out\\$$$$$$$$.$$$.000"},
        {L"D:", 7, L"D:\\$$$$$$$$.$$$.007"},
        {L"\\\\server\\share\\folder", 12, L"\\\\server\\share\\folder\\$$$$$$$$.$$$.012"},
        {L"\\\\server\\share", 1000, L"\\\\server\\share\\$$$$$$$$.$$$.1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(os::ProbeName(c.folder, c.n), c.name) << c.folder;
}

TEST(WriteProbe, IsMadeAndRemovedInTheFolderUnderTheFirstFreeNumber)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"out");
    scratch.WriteFile(L"out\\$$$$$$$$.$$$.000", "left behind by an earlier run");
    scratch.MakeFolder(L"out\\$$$$$$$$.$$$.001");
    FaultGuard record;

    const os::ProbeOutcome outcome = os::ProbeFolder(folder);

    EXPECT_TRUE(outcome.writable);
    EXPECT_EQ(outcome.probePath, folder + L"\\$$$$$$$$.$$$.002");
    EXPECT_EQ(record.CalledPaths(Op::Create), std::vector<std::wstring>{outcome.probePath});
    // The system removes the probe as its handle closes: nothing is removed by name,
    // so only the very file the probe made goes, and a crash leaves none.
    EXPECT_TRUE(record.CalledPaths(Op::RemoveFile).empty());
    EXPECT_FALSE(ScratchFolder::Exists(outcome.probePath));
    EXPECT_EQ(ScratchFolder::ReadFile(folder + L"\\$$$$$$$$.$$$.000"), "left behind by an earlier run");
    // Nothing is asked of the drive's root.
    for (const std::wstring& path : record.CalledPaths(Op::Exists)) {
        EXPECT_EQ(path.rfind(folder + L"\\", 0), 0u) << path.c_str();
    }
}

// Windows refuses a standard user new files in C:\ but not in the user's folders:
// the root's refusal must not stop a run whose folder can be written, and a
// refusal in the folder itself must.
TEST(WriteProbe, OnlyTheFolderItselfDecides)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeFolder(L"dest");
    const std::wstring root = folder.substr(0, 2) + L"\\$$$$$$$$.$$$";
    struct Case {
        const char* what;
        std::wstring refusedIn;
        DWORD error;
        bool writable;
        const std::wstring* text;
    } cases[] = {
        {"root refused", root, ERROR_ACCESS_DENIED, true, nullptr},
        {"folder refused", folder + L"\\$$$$$$$$.$$$", ERROR_ACCESS_DENIED, false, &kAccessDenied},
        {"folder on a failing disk", folder + L"\\$$$$$$$$.$$$", ERROR_CRC, false, &kNotWritable},
        {"folder on a write-protected medium", folder + L"\\$$$$$$$$.$$$", ERROR_WRITE_PROTECT, false,
         &kWriteProtected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultGuard guard;
        const size_t refusal = guard.Add(Fault::Fail(Op::Create, c.error).ForPath(c.refusedIn));

        const os::ProbeOutcome outcome = os::ProbeFolder(folder);

        EXPECT_EQ(outcome.writable, c.writable);
        EXPECT_EQ(guard.TimesFired(refusal), c.writable ? 0 : 1);
        EXPECT_EQ(guard.Calls(Op::Create), 1);
        if (!c.writable) {
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_EQ(os::ProbeFailureText(outcome.error), *c.text);
            EXPECT_EQ(guard.Calls(Op::RemoveFile), 0);
        }
        EXPECT_FALSE(ScratchFolder::Exists(outcome.probePath));
    }
}

// A folder that holds its outputs can have a probe name of 260 characters or more;
// the probe then reaches it in the extended form instead of failing for the length.
TEST(WriteProbe, FolderNearTheLengthLimitIsProbedInTheExtendedForm)
{
    ScratchFolder scratch;
    const std::wstring folder = scratch / std::wstring(249 - scratch.Path().size(), L'L');
    ASSERT_EQ(folder.size(), 250u);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    FaultGuard record;

    const os::ProbeOutcome outcome = os::ProbeFolder(folder);

    EXPECT_TRUE(outcome.writable) << outcome.error;
    EXPECT_EQ(outcome.probePath, folder + L"\\$$$$$$$$.$$$.000");
    EXPECT_EQ(record.CalledPaths(Op::Create), std::vector<std::wstring>{L"\\\\?\\" + outcome.probePath});
    EXPECT_FALSE(ScratchFolder::Exists(L"\\\\?\\" + outcome.probePath));
}
