// Start-up: the memory and OS-version refusals through the platform seams, the zero
// JobState, and the path and text fields it fills.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "state/job_state.h"
#include "app/startup.h"
#include "app/vornakel_app.h"
#include "cipher/header_key.h"
#include "framework/string_array.h"
#include "platform_seams_fixture.h"

namespace {

// Both stop texts are compared exactly with the message the seam records.
constexpr wchar_t kMemoryMessage[] = L"メモリの割り当てに失敗しました。\nプログラムを停止します。";
constexpr wchar_t kOsMessage[] = L"動作環境を確認してください。\n\nプログラムを停止します。";

// Uses PlatformSeamsTest's record of messages, exit codes, version queries and forced allocation
// failures unchanged.
class StartupTest : public PlatformSeamsTest {};

// A stop shows exactly one error box, with OK and the error icon, caption Vornakel and no owner
// window, and exits once with code 0.
void ExpectStoppedWith(const PlatformSeamsTest::Record& record, const wchar_t* text)
{
    ASSERT_EQ(record.messages.size(), 1u);
    EXPECT_EQ(record.messages[0].text, text);
    EXPECT_EQ(record.messages[0].caption, L"Vornakel");
    EXPECT_EQ(record.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(record.messages[0].owner, nullptr);
    EXPECT_EQ(record.exitCodes, std::vector<UINT>{0});
}

TEST_F(StartupTest, FailedAllocationShowsTheMemoryMessageBeforeAnythingElse)
{
    // 1: the JobState block, 2: its WorkBuffer.
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        // The record is reset each pass so the first pass's message does not count in the second.
        record() = Record{};
        record().failingAllocation = failing;
        CVornakelApp app;
        app.m_commandLine = L"vornakel.exe a.txt";
        EXPECT_FALSE(app.InitInstance());
        ExpectStoppedWith(record(), kMemoryMessage);
        // No version query shows the memory check runs before the OS check.
        EXPECT_EQ(record().versionQueries, 0);
        EXPECT_EQ(app.m_mainWnd, nullptr);
        // Only when the block itself fails is theJobState required to be null; FreeJobState below
        // runs on every pass before the next.
        if (failing == 1) {
            EXPECT_EQ(theJobState, nullptr);
        }
        state::FreeJobState();
    }
}

// Start-up enters the user-interface thread's apartment before anything else, and
// the thread stays in it also when start-up stops at once. The application runs on
// a thread of its own here, which starts outside any apartment.
TEST_F(StartupTest, UserInterfaceThreadIsInItsApartmentFromTheStart)
{
    // The first allocation fails, so start-up stops at once; the apartment must already have been
    // entered by then.
    record().failingAllocation = 1;
    HRESULT before = E_FAIL;
    HRESULT after = E_FAIL;
    BOOL started = TRUE;
    std::thread thread([&] {
        before = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(before)) CoUninitialize();
        CVornakelApp app;
        app.m_commandLine = L"vornakel.exe a.txt";
        started = app.InitInstance();
        after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
    });
    thread.join();
    EXPECT_EQ(before, S_OK);
    EXPECT_FALSE(started);
    ExpectStoppedWith(record(), kMemoryMessage);
    // S_FALSE shows the thread is still in its apartment after InitInstance returned FALSE.
    EXPECT_EQ(after, S_FALSE);
}

TEST_F(StartupTest, SystemBelowMajorVersionFiveIsRefusedAndJobStateFreed)
{
    // Major version 4 is one below the lowest accepted, 5.
    record().majorVersion = 4;
    CVornakelApp app;
    app.m_commandLine = L"vornakel.exe a.txt";
    EXPECT_FALSE(app.InitInstance());
    ExpectStoppedWith(record(), kOsMessage);
    EXPECT_EQ(theJobState, nullptr);
    EXPECT_EQ(app.m_mainWnd, nullptr);
}

TEST_F(StartupTest, VersionCheckAcceptsMajorVersionFiveAndLater)
{
    struct VersionCase {
        DWORD major;
        bool queryFails;
        bool accepted;
    };
    // 5 is the boundary; the last case reports 10 but fails the query, and must still be refused.
    const VersionCase cases[] = {{4, false, false},
                                 {5, false, true},
                                 {6, false, true},
                                 {10, false, true},
                                 // A failed query leaves the zero version: refused.
                                 {10, true, false}};
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.major);
        record() = Record{};
        record().majorVersion = c.major;
        record().versionQueryFails = c.queryFails;
        ASSERT_TRUE(app::CreateJobState());
        EXPECT_EQ(app::CheckOsVersion(), c.accepted);
        // CheckOsVersion frees JobState when it refuses and keeps it when it accepts.
        EXPECT_EQ(theJobState != nullptr, c.accepted);
        EXPECT_EQ(record().messages.size(), c.accepted ? 0u : 1u);
        if (theJobState != nullptr) {
            EXPECT_EQ(theJobState->OsVersion.dwOSVersionInfoSize, 276u);
        }
        state::FreeJobState();
    }
}

TEST_F(StartupTest, NewJobStateIsZeroApartFromItsBufferAndLists)
{
    ASSERT_TRUE(app::CreateJobState());
    ASSERT_NE(theJobState->WorkBuffer, nullptr);
    ASSERT_NE(theJobState->InputPaths, nullptr);
    ASSERT_NE(theJobState->ResultLog, nullptr);
    EXPECT_EQ(theJobState->InputPaths->Count(), 0);
    EXPECT_EQ(theJobState->ResultLog->Count(), 0);

    const std::vector<BYTE> zeroBuffer(kWorkBufferSize, 0);
    EXPECT_EQ(std::memcmp(theJobState->WorkBuffer, zeroBuffer.data(), kWorkBufferSize), 0);

    // The pointers to the buffer and lists are cleared in a copy so the byte-wise comparison
    // covers every other field, padding included.
    JobState copy;
    std::memcpy(&copy, theJobState, sizeof(JobState));
    copy.WorkBuffer = nullptr;
    copy.InputPaths = nullptr;
    copy.ResultLog = nullptr;
    const std::vector<BYTE> zeroBlock(sizeof(JobState), 0);
    EXPECT_EQ(std::memcmp(&copy, zeroBlock.data(), sizeof(JobState)), 0);
    EXPECT_EQ(theJobState->GatherIntoOne, '\0');
    EXPECT_EQ(theJobState->ActiveProgressDlg, nullptr);
}

TEST_F(StartupTest, FieldsHoldTheProgramsPathsAndTexts)
{
    ASSERT_TRUE(app::CreateJobState());
    app::FillPathsAndTexts();

    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    EXPECT_STREQ(theJobState->ModulePath, module);

    std::wstring readme = module;
    // The readme sits beside the program: everything up to and including the last backslash, then
    // the readme name.
    readme = readme.substr(0, readme.rfind(L'\\') + 1) + L"Vornakel暗号復号について.txt";
    EXPECT_EQ(std::wstring(theJobState->ReadmePath), readme);

    // "Vornakel 暗号復号" in Shift-JIS.
    EXPECT_STREQ(theJobState->TitleText, "Vornakel \x88\xc3\x8d\x86\x95\x9c\x8d\x86");

    char headerKey[32] = {};
    // The expected key comes from the same resolver fed the same environment variable, so
    // start-up's stored key must match it.
    cipher::ResolveHeaderKey(std::getenv("VORNAKEL_HEADER_KEY"), headerKey, sizeof(headerKey));
    EXPECT_STREQ(theJobState->HeaderKey, headerKey);
    EXPECT_EQ(std::strlen(theJobState->HeaderKey), cipher::kHeaderKeyLength);

    EXPECT_STREQ(theJobState->CaptionText, L"Vornakel");
    const size_t tempLength = wcslen(theJobState->TempFolder);
    ASSERT_GT(tempLength, 0u);
    // The stored temporary folder must not end with a backslash.
    EXPECT_NE(theJobState->TempFolder[tempLength - 1], L'\\');
}

// A folder with a long name under the temporary folder, and the short alias the
// system gives it.
class LongNamedFolder {
public:
    LongNamedFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        wchar_t longTemp[MAX_PATH] = {};
        // The reported temporary path may itself hold short aliases; expanding it first makes
        // m_long entirely long form, so it differs from m_short.
        GetLongPathNameW(temp, longTemp, MAX_PATH);
        m_long = std::wstring(longTemp) + L"Vornakel temporary folder with a long name";
        CreateDirectoryW(m_long.c_str(), nullptr);
        wchar_t shortForm[MAX_PATH] = {};
        GetShortPathNameW(m_long.c_str(), shortForm, MAX_PATH);
        m_short = shortForm;
    }
    ~LongNamedFolder() { RemoveDirectoryW(m_long.c_str()); }
    const std::wstring& longForm() const { return m_long; }
    const std::wstring& shortForm() const { return m_short; }

private:
    std::wstring m_long;
    std::wstring m_short;
};

TEST(TempFolder, LongFormWithoutOneTrailingBackslash)
{
    LongNamedFolder folder;
    // Without a short alias on this volume the cases below would not test expansion, so the test
    // stops here.
    ASSERT_NE(folder.shortForm(), folder.longForm());
    struct TempCase {
        std::wstring reported;
        std::wstring stored;
    };
    // Both forms, with or without a trailing backslash, become the long form without it; a folder
    // that does not exist is kept as given minus one trailing backslash; a drive root becomes
    // "C:".
    const TempCase cases[] = {
        {folder.longForm() + L"\\", folder.longForm()},
        {folder.longForm(), folder.longForm()},
        {folder.shortForm() + L"\\", folder.longForm()},
        {folder.shortForm(), folder.longForm()},
        {L"C:\\Vornakel no such folder\\", L"C:\\Vornakel no such folder"},
        {L"C:\\Vornakel no such folder", L"C:\\Vornakel no such folder"},
        {L"C:\\", L"C:"},
    };
    for (const TempCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reported));
        wchar_t stored[260] = {};
        app::MakeTempFolder(c.reported.c_str(), stored);
        EXPECT_EQ(std::wstring(stored), c.stored);
    }
}

TEST(TempFolder, StartUpStoresTheReportedFolderInItsLongForm)
{
    LongNamedFolder folder;
    wchar_t savedTmp[MAX_PATH] = {};
    // A zero return means TMP was unset, and the restore below then deletes it.
    const DWORD hadTmp = GetEnvironmentVariableW(L"TMP", savedTmp, MAX_PATH);
    SetEnvironmentVariableW(L"TMP", folder.shortForm().c_str());

    // AllocateJobState is used directly, so no version check or message runs before the paths are
    // filled.
    ASSERT_TRUE(state::AllocateJobState());
    app::FillPathsAndTexts();
    EXPECT_EQ(std::wstring(theJobState->TempFolder), folder.longForm());
    state::FreeJobState();

    SetEnvironmentVariableW(L"TMP", hadTmp ? savedTmp : nullptr);
}

TEST(ReadmePath, BesideTheProgramOrEmptyWhenItDoesNotFit)
{
    wchar_t path[260] = {};
    app::MakeReadmePath(L"C:\\Tools\\Vornakel\\vornakel.exe", path);
    EXPECT_STREQ(path, L"C:\\Tools\\Vornakel\\Vornakel暗号復号について.txt");

    // 259 characters are the limit; a cut name would name another file.
    const std::wstring deepFolder = L"C:\\" + std::wstring(236, L'd') + L"\\";
    app::MakeReadmePath((deepFolder + L"v.exe").c_str(), path);
    EXPECT_STREQ(path, L"");
    const std::wstring fittingFolder = L"C:\\" + std::wstring(235, L'd') + L"\\";
    app::MakeReadmePath((fittingFolder + L"v.exe").c_str(), path);
    EXPECT_EQ(wcslen(path), 259u);
}

}  // namespace
