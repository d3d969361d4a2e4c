// The file types and the shortcuts, against the real registry and shell under Wine:
// the five values of ".smk" and of the sealed ".smkx" after a start, a moved program, a program in a drive root, an
// existing shortcut, a refused HKEY_CLASSES_ROOT and a refused single value, and a
// start that finds everything already right and writes nothing.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "state/job_state.h"
#include "app/main_frame.h"
#include "app/registry_text.h"
#include "app/shell_link.h"
#include "app/startup.h"
#include "app/vornakel_app.h"
#include "platform_seams_fixture.h"
#include "shell_readback.h"
#include "ui_test_helpers.h"

namespace {

using shell_readback::Default;
using shell_readback::LoadShortcut;
using shell_readback::ShortcutPath;

// The title every type key must hold as its default value; ExpectFiveValues compares against it,
// so it must match the title passed to RegisterFileType in each test.
constexpr wchar_t kTitle[] = L"Vornakel 暗号復号";

// Quotes both the program and the file argument so paths with spaces stay one argument each, e.g.
// C:\Tools\vornakel.exe gives "C:\Tools\vornakel.exe" "%1".
std::wstring OpenCommandFor(const std::wstring& program)
{
    return L"\"" + program + L"\" \"%1\"";
}

class ShellRegistrationTest : public PlatformSeamsTest {
protected:
    void SetUp() override
    {
        PlatformSeamsTest::SetUp();
        // A Send To shortcut left by an earlier test would let a test that expects none, or a
        // freshly written one, pass or fail on a stale file.
        DeleteFileW(ShortcutPath(CSIDL_SENDTO).c_str());
    }

    void TearDown() override
    {
        // The real registry calls go back first, because several tests swap createKey for lambdas
        // that refuse or count; a leftover seam would reach the next test.
        app::theRegistryCalls = app::DefaultRegistryCalls();
        m_app.reset();
        DrainQuitMessage();
        // Nothing of a made-up program stays behind for other tests.
        DeleteFileW(ShortcutPath(CSIDL_SENDTO).c_str());
        DeleteFileW(ShortcutPath(CSIDL_DESKTOPDIRECTORY).c_str());
        // Each made-up extension and type is removed from both the merged root and the user's
        // Software\Classes, because the refused-root test writes under the user's classes while
        // the others write under HKEY_CLASSES_ROOT.
        for (const wchar_t* key :
             {L".vkperuser", L"VornakelPerUserTest", L".vkonefails", L"VornakelOneFailsTest", L".vkunchanged",
              L"VornakelUnchangedTest", L".vkfirst", L"VornakelFirstTest", L".vksecond", L"VornakelSecondTest"}) {
            shell_readback::RemoveTree(HKEY_CLASSES_ROOT, key);
            shell_readback::RemoveTree(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + key);
        }
        PlatformSeamsTest::TearDown();
    }

    // JobState as start-up leaves it, with `program` as the program file.
    void PrepareJobState(const std::wstring& program)
    {
        // JobState is created and filled only once per test; later calls, as in the loop over
        // places, only replace ModulePath and keep the other filled fields.
        if (theJobState == nullptr) {
            ASSERT_TRUE(app::CreateJobState());
            app::FillPathsAndTexts();
        }
        // The icon value and the shortcut are expected to follow this path, while the open command
        // is passed to RegisterFileType separately.
        wcscpy_s(theJobState->ModulePath, program.c_str());
    }

    // The five values of `extension` and `type` below `root` match `program`.
    static void ExpectFiveValues(HKEY root, const std::wstring& prefix, const std::wstring& extension,
                                 const std::wstring& type, const std::wstring& program)
    {
        EXPECT_EQ(Default(root, prefix + extension), type);
        EXPECT_EQ(Default(root, prefix + type), kTitle);
        EXPECT_EQ(Default(root, prefix + type + L"\\DefaultIcon"), program + L",0");
        EXPECT_EQ(Default(root, prefix + type + L"\\shell"), L"open");
        EXPECT_EQ(Default(root, prefix + type + L"\\shell\\open\\command"), OpenCommandFor(program));
    }

    // Checks every field: target is the program with no arguments, no separate icon path, icon
    // index 0, normal window, and the working folder as ShortcutWorkingFolder gives it.
    static void ExpectProgramShortcut(const std::wstring& path, const std::wstring& program,
                                      const std::wstring& workingFolder, const std::wstring& description)
    {
        const shell_readback::Shortcut shortcut = LoadShortcut(path);
        // A failed ASSERT returns from this helper only, so the field checks below never run on a
        // shortcut that did not load.
        ASSERT_TRUE(shortcut.loaded) << testing::PrintToString(path);
        EXPECT_EQ(shortcut.target, program);
        EXPECT_EQ(shortcut.arguments, L"");
        EXPECT_EQ(shortcut.workingFolder, workingFolder);
        EXPECT_EQ(shortcut.description, description);
        EXPECT_EQ(shortcut.iconPath, L"");
        EXPECT_EQ(shortcut.iconIndex, 0);
        EXPECT_EQ(shortcut.showCommand, SW_SHOWNORMAL);
    }

    // TearDown destroys the application after the registry seam is restored and before the base
    // fixture tears down.
    std::unique_ptr<CVornakelApp> m_app;
};

TEST_F(ShellRegistrationTest, StartWritesTheFiveValuesAndTheSendToShortcut)
{
    // Nothing an earlier start left in the test prefix stands in for this start's values.
    for (const wchar_t* key : {L".smk", L"SmokeFile", L".smkx", L"SmokeFileX"}) {
        shell_readback::RemoveTree(HKEY_CLASSES_ROOT, key);
        shell_readback::RemoveTree(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + key);
    }
    // InitInstance with a bare program name runs the whole start-up, which registers both
    // container types for this test executable.
    m_app = std::make_unique<CVornakelApp>();
    m_app->m_commandLine = L"vornakel.exe";
    ASSERT_TRUE(m_app->InitInstance());

    // Start-up takes the running test executable as the program, so the values must name it.
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".smk", L"SmokeFile", program);
    // The sealed format's containers open the same way, under a type of their own.
    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".smkx", L"SmokeFileX", program);

    // The folder is everything before the last backslash, so C:\build\x.exe expects the working
    // folder "C:\build".
    const std::wstring folder = std::wstring(program).substr(0, std::wstring(program).rfind(L'\\'));
    ExpectProgramShortcut(ShortcutPath(CSIDL_SENDTO), program, L"\"" + folder + L"\"", L"");
}

// Sets an environment variable for its lifetime and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : m_name(name)
    {
        wchar_t old[MAX_PATH] = {};
        // GetEnvironmentVariableW returns 0 for an unset variable and the needed size when the
        // buffer is too small, so only a length from 1 to MAX_PATH-1 is kept as the old value.
        const DWORD length = GetEnvironmentVariableW(name, old, MAX_PATH);
        m_had = length > 0 && length < MAX_PATH;
        if (m_had) m_old = old;
        SetEnvironmentVariableW(name, value.c_str());
    }
    // Passing nullptr to SetEnvironmentVariableW deletes the variable, so one that was absent is
    // absent again.
    ~ScopedEnvironment() { SetEnvironmentVariableW(m_name, m_had ? m_old.c_str() : nullptr); }

private:
    // The pointer is kept, not copied; the name passed in must outlive the object.
    const wchar_t* m_name;
    bool m_had = false;
    std::wstring m_old;
};

TEST_F(ShellRegistrationTest, StartFromTheTemporaryFolderRegistersNothing)
{
    // What an earlier start from a lasting place wrote.
    const std::wstring earlier = L"C:\\Tools\\vornakel.exe";
    // A registration from a lasting place, written straight through the frame, stands for what an
    // earlier start left in the registry.
    PrepareJobState(earlier);
    {
        CMainFrame frame;
        frame.RegisterFileType(L".smk", L"SmokeFile", kTitle, OpenCommandFor(earlier).c_str());
    }
    DeleteFileW(ShortcutPath(CSIDL_SENDTO).c_str());
    // The shortcut that registration wrote is removed and JobState freed, so InitInstance below
    // builds its own JobState.
    state::FreeJobState();

    // This program's folder is the temporary folder, as for a program Explorer runs
    // out of a ZIP.
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring folder = std::wstring(program).substr(0, std::wstring(program).rfind(L'\\'));
    // GetTempPathW looks at TMP before TEMP; setting both to the program's folder makes start-up
    // see itself running from the temporary folder.
    const ScopedEnvironment tmp(L"TMP", folder);
    const ScopedEnvironment temp(L"TEMP", folder);
    m_app = std::make_unique<CVornakelApp>();
    m_app->m_commandLine = L"vornakel.exe";
    ASSERT_TRUE(m_app->InitInstance());
    // With RegistersFromHere false, the earlier values must stay as they were and no Send To
    // shortcut may appear.
    ASSERT_FALSE(app::RegistersFromHere());

    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".smk", L"SmokeFile", earlier);
    EXPECT_FALSE(LoadShortcut(ShortcutPath(CSIDL_SENDTO)).loaded);
}

TEST_F(ShellRegistrationTest, EveryStartPointsValuesAndSendToAtTheProgramThatRan)
{
    struct Place {
        std::wstring program;
        std::wstring workingFolder;
    };
    // One program file moved from place to place; the drive root keeps no backslash.
    const Place places[] = {
        {L"C:\\Program Files\\Tool\\tool.exe", L"\"C:\\Program Files\\Tool\""},
        {L"D:\\tool.exe", L"\"D:\""},
        {L"C:\\新しいフォルダ\\暗号\\vornakel.exe", L"\"C:\\新しいフォルダ\\暗号\""},
    };
    // Every pass writes the same extension again, so each must overwrite the previous program's
    // values and shortcut; the frame is new per pass but the registry keeps what earlier passes
    // wrote.
    for (const Place& place : places) {
        // Names the place in any failure message, since all places share one test.
        SCOPED_TRACE(testing::PrintToString(place.program));
        PrepareJobState(place.program);
        CMainFrame frame;
        frame.RegisterFileType(L".smk", L"SmokeFile", kTitle, OpenCommandFor(place.program).c_str());
        ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".smk", L"SmokeFile", place.program);
        ExpectProgramShortcut(ShortcutPath(CSIDL_SENDTO), place.program, place.workingFolder, L"");
    }
}

TEST_F(ShellRegistrationTest, ExistingSendToShortcutIsOverwritten)
{
    const std::wstring path = ShortcutPath(CSIDL_SENDTO);
    // CREATE_ALWAYS leaves 14 bytes that are not a shortcut, and the assert confirms LoadShortcut
    // fails on them, so the registration must replace the file rather than update a link.
    HANDLE junk = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(junk, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(junk, "not a shortcut", 14, &written, nullptr);
    CloseHandle(junk);
    ASSERT_FALSE(LoadShortcut(path).loaded);

    PrepareJobState(L"C:\\Tools\\vornakel.exe");
    CMainFrame frame;
    frame.RegisterFileType(L".smk", L"SmokeFile", kTitle, OpenCommandFor(L"C:\\Tools\\vornakel.exe").c_str());
    ExpectProgramShortcut(path, L"C:\\Tools\\vornakel.exe", L"\"C:\\Tools\"", L"");
}

TEST_F(ShellRegistrationTest, RefusedClassesRootPutsTheSameValuesUnderTheUsersClasses)
{
    // A standard user may not create keys below HKEY_CLASSES_ROOT.
    app::theRegistryCalls.createKey = [](HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                                         REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key,
                                         LPDWORD disposition) -> LSTATUS {
        // Only creates below HKEY_CLASSES_ROOT are refused; all others reach the real call, which
        // lets the per-user write succeed.
        if (root == HKEY_CLASSES_ROOT) return ERROR_ACCESS_DENIED;
        return RegCreateKeyExW(root, subKey, reserved, className, options, access, security, key, disposition);
    };
    const std::wstring program = L"C:\\Users\\Standard\\vornakel.exe";
    PrepareJobState(program);
    CMainFrame frame;
    frame.RegisterFileType(L".vkperuser", L"VornakelPerUserTest", kTitle, OpenCommandFor(program).c_str());

    ExpectFiveValues(HKEY_CURRENT_USER, L"Software\\Classes\\", L".vkperuser", L"VornakelPerUserTest", program);
    // "<missing>" is what Default yields for an absent key or value; the check shows nothing
    // landed in the machine-wide classes.
    EXPECT_EQ(Default(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.vkperuser"), L"<missing>");
    // The refusal stops nothing else.
    ExpectProgramShortcut(ShortcutPath(CSIDL_SENDTO), program, L"\"C:\\Users\\Standard\"", L"");
}

TEST_F(ShellRegistrationTest, OneValueThatCannotBeWrittenStopsNeitherTheOthersNorTheShortcut)
{
    app::theRegistryCalls.createKey = [](HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                                         REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key,
                                         LPDWORD disposition) -> LSTATUS {
        // Any subkey containing DefaultIcon is refused, so only the icon value fails while the
        // other four values and the shortcut must still be written, each on its own.
        if (wcsstr(subKey, L"DefaultIcon") != nullptr) return ERROR_ACCESS_DENIED;
        return RegCreateKeyExW(root, subKey, reserved, className, options, access, security, key, disposition);
    };
    const std::wstring program = L"C:\\Tools\\vornakel.exe";
    PrepareJobState(program);
    CMainFrame frame;
    frame.RegisterFileType(L".vkonefails", L"VornakelOneFailsTest", kTitle, OpenCommandFor(program).c_str());

    EXPECT_EQ(Default(HKEY_CLASSES_ROOT, L".vkonefails"), L"VornakelOneFailsTest");
    EXPECT_EQ(Default(HKEY_CLASSES_ROOT, L"VornakelOneFailsTest"), kTitle);
    EXPECT_EQ(Default(HKEY_CLASSES_ROOT, L"VornakelOneFailsTest\\DefaultIcon"), L"<missing>");
    EXPECT_EQ(Default(HKEY_CLASSES_ROOT, L"VornakelOneFailsTest\\shell"), L"open");
    EXPECT_EQ(Default(HKEY_CLASSES_ROOT, L"VornakelOneFailsTest\\shell\\open\\command"), OpenCommandFor(program));
    ExpectProgramShortcut(ShortcutPath(CSIDL_SENDTO), program, L"\"C:\\Tools\"", L"");
}

// Keys the registry writer creates or opens, counted through its seam.
int theKeysOpenedForWriting = 0;

// Stands in for createKey and forwards to the real call, so each key the writer opens or creates
// for writing adds one to the count.
LSTATUS CountingCreateKey(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options, REGSAM access,
                          LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition)
{
    ++theKeysOpenedForWriting;
    return RegCreateKeyExW(root, subKey, reserved, className, options, access, security, key, disposition);
}

// Writes straight through the real registry, not the seam, so damaging a value does not add to the
// count.
void SetDefault(HKEY root, const std::wstring& subKey, DWORD type, const void* data, DWORD bytes)
{
    HKEY key = nullptr;
    // When the key cannot be created, the ASSERT returns from this helper and the value is not
    // set.
    ASSERT_EQ(RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(ShellRegistrationTest, ValuesThatAlreadyHoldTheirTextAreNotWrittenAgain)
{
    const std::wstring program = L"C:\\Tools\\vornakel.exe";
    const std::wstring command = OpenCommandFor(program);
    PrepareJobState(program);
    app::theRegistryCalls.createKey = CountingCreateKey;
    CMainFrame frame;
    // Reset after the frame is built so only the registration's own keys are counted; into empty
    // keys it opens all five.
    theKeysOpenedForWriting = 0;
    frame.RegisterFileType(L".vkunchanged", L"VornakelUnchangedTest", kTitle, command.c_str());
    EXPECT_EQ(theKeysOpenedForWriting, 5);

    theKeysOpenedForWriting = 0;
    // Identical values open no key at all, so every value is compared before anything is written.
    frame.RegisterFileType(L".vkunchanged", L"VornakelUnchangedTest", kTitle, command.c_str());
    EXPECT_EQ(theKeysOpenedForWriting, 0);
    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".vkunchanged", L"VornakelUnchangedTest", program);

    // Each way a value can differ from its text makes exactly that value written again.
    const std::wstring icon = L"VornakelUnchangedTest\\DefaultIcon";
    // The expected icon text; each damage below changes only this one value.
    const std::wstring iconText = program + L",0";
    const std::wstring longer = iconText + L"1";
    struct Damage {
        const char* what;
        DWORD type;
        const void* data;
        DWORD bytes;
    };
    // The damages differ in text, length by one character, value type (REG_EXPAND_SZ), and letter
    // case, plus a missing key; each must count as different. Byte counts include the terminating
    // null, e.g. (size + 1) * sizeof(wchar_t).
    const Damage damages[] = {
        {"another text", REG_SZ, L"C:\\Old\\vornakel.exe,0", sizeof(L"C:\\Old\\vornakel.exe,0")},
        {"a longer text", REG_SZ, longer.c_str(), static_cast<DWORD>((longer.size() + 1) * sizeof(wchar_t))},
        {"the text of another type", REG_EXPAND_SZ, iconText.c_str(),
         static_cast<DWORD>((iconText.size() + 1) * sizeof(wchar_t))},
        {"the text in other letter case", REG_SZ, L"c:\\tools\\VORNAKEL.EXE,0", sizeof(L"c:\\tools\\VORNAKEL.EXE,0")},
        {"no value", REG_SZ, nullptr, 0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Null data stands for no value: the whole DefaultIcon key is removed instead of set.
        if (damage.data != nullptr) {
            SetDefault(HKEY_CLASSES_ROOT, icon, damage.type, damage.data, damage.bytes);
        } else {
            shell_readback::RemoveTree(HKEY_CLASSES_ROOT, icon);
        }
        theKeysOpenedForWriting = 0;
        frame.RegisterFileType(L".vkunchanged", L"VornakelUnchangedTest", kTitle, command.c_str());
        // Exactly one key opened means only the damaged value was rewritten and the four intact
        // ones were left alone.
        EXPECT_EQ(theKeysOpenedForWriting, 1);
        ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".vkunchanged", L"VornakelUnchangedTest", program);
    }
}

// Both types written together: one of them already right is left alone while the
// other is written, and a start that finds both right writes nothing.
TEST_F(ShellRegistrationTest, BothContainerTypesAreWrittenAndEachOnlyWhenItDiffers)
{
    const std::wstring program = L"C:\\Tools\\vornakel.exe";
    const std::wstring command = OpenCommandFor(program);
    PrepareJobState(program);
    const ShellFileType types[] = {{L".vkfirst", L"VornakelFirstTest"}, {L".vksecond", L"VornakelSecondTest"}};
    CMainFrame frame;
    // Only the first type is written beforehand, before counting starts, so the counted call must
    // open just the five keys of the second type.
    frame.RegisterFileType(types[0].extension, types[0].typeName, kTitle, command.c_str());
    app::theRegistryCalls.createKey = CountingCreateKey;
    theKeysOpenedForWriting = 0;
    frame.RegisterFileTypes(types, kTitle, command.c_str());
    EXPECT_EQ(theKeysOpenedForWriting, 5);
    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".vkfirst", L"VornakelFirstTest", program);
    ExpectFiveValues(HKEY_CLASSES_ROOT, L"", L".vksecond", L"VornakelSecondTest", program);
    theKeysOpenedForWriting = 0;
    // With both types already right, RegisterFileTypes opens nothing.
    frame.RegisterFileTypes(types, kTitle, command.c_str());
    EXPECT_EQ(theKeysOpenedForWriting, 0);
    ExpectProgramShortcut(ShortcutPath(CSIDL_SENDTO), program, L"\"C:\\Tools\"", L"");
}

TEST_F(ShellRegistrationTest, ShortcutThatHoldsTheSameLinkIsLeftAloneAndAnyOtherIsReplaced)
{
    const std::wstring path = ShortcutPath(CSIDL_SENDTO);
    // The third argument is the description, as the desktop test shows; this first link has an
    // empty one.
    ASSERT_TRUE(app::WriteProgramShortcut(CSIDL_SENDTO, L"C:\\Tools\\vornakel.exe", L""));

    {
        // Held open against writing: only a start that leaves the file alone succeeds.
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // The file is open for reading only, so this success shows an identical link is compared
        // and not rewritten.
        EXPECT_TRUE(app::WriteProgramShortcut(CSIDL_SENDTO, L"C:\\Tools\\vornakel.exe", L""));
        // Another link for the same file is written, and here the write is refused.
        EXPECT_FALSE(app::WriteProgramShortcut(CSIDL_SENDTO, L"C:\\Tools\\vornakel.exe", L"other"));
        CloseHandle(held);
    }
    // After the handle is closed the file still holds the first link with its empty description.
    ExpectProgramShortcut(path, L"C:\\Tools\\vornakel.exe", L"\"C:\\Tools\"", L"");

    // A moved program and a missing shortcut are written as before.
    ASSERT_TRUE(app::WriteProgramShortcut(CSIDL_SENDTO, L"D:\\Moved\\vornakel.exe", L""));
    ExpectProgramShortcut(path, L"D:\\Moved\\vornakel.exe", L"\"D:\\Moved\"", L"");
    // After the shortcut is deleted, the same call writes it anew.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(app::WriteProgramShortcut(CSIDL_SENDTO, L"D:\\Moved\\vornakel.exe", L""));
    ExpectProgramShortcut(path, L"D:\\Moved\\vornakel.exe", L"\"D:\\Moved\"", L"");
}

TEST_F(ShellRegistrationTest, DesktopShortcutCarriesItsDescription)
{
    const std::wstring path = ShortcutPath(CSIDL_DESKTOPDIRECTORY);
    DeleteFileW(path.c_str());
    // kDesktopShortcutDescription travels into the shortcut's description field; the text expected
    // below must equal that constant.
    ASSERT_TRUE(app::WriteProgramShortcut(CSIDL_DESKTOPDIRECTORY, L"D:\\tool.exe", app::kDesktopShortcutDescription));
    ExpectProgramShortcut(path, L"D:\\tool.exe", L"\"D:\"", L"ファイルやフォルダをドラッグアンドドロップしてください");
}

// The shortcut is written in the thread's apartment, which stays afterwards: it is
// not left behind the shell's objects that may still live in it. A thread of its own
// starts outside any apartment, as a thread that did not go through start-up does.
TEST_F(ShellRegistrationTest, ShortcutLeavesTheThreadInItsApartment)
{
    const std::wstring path = ShortcutPath(CSIDL_SENDTO);
    bool written = false;
    HRESULT before = E_FAIL;
    HRESULT after = E_FAIL;
    std::thread thread([&] {
        // S_OK from the first CoInitializeEx on a new std::thread shows it started outside any
        // apartment; CoUninitialize leaves it again before the write.
        before = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(before)) CoUninitialize();
        written = app::WriteProgramShortcut(CSIDL_SENDTO, L"C:\\Tools\\vornakel.exe", L"");
        // S_FALSE means the thread was already in a single-threaded apartment, so
        // WriteProgramShortcut entered one and did not leave it.
        after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
    });
    thread.join();
    EXPECT_EQ(before, S_OK);
    ASSERT_TRUE(written);
    EXPECT_EQ(after, S_FALSE);
    ExpectProgramShortcut(path, L"C:\\Tools\\vornakel.exe", L"\"C:\\Tools\"", L"");
}

TEST(ShortcutWorkingFolder, IsTheQuotedDriveAndFolderWithoutTrailingBackslash)
{
    struct Case {
        const wchar_t* program;
        const wchar_t* folder;
    };
    // The UNC case keeps both leading backslashes and drops only the file name, giving
    // "\\server\share".
    const Case cases[] = {
        {L"C:\\Program Files\\Tool\\tool.exe", L"\"C:\\Program Files\\Tool\""},
        {L"D:\\tool.exe", L"\"D:\""},
        {L"\\\\server\\share\\tool.exe", L"\"\\\\server\\share\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::ShortcutWorkingFolder(c.program), c.folder) << testing::PrintToString(std::wstring(c.program));
    }
}

}  // namespace
