// The command line through the standard parser and the program's record, and which
// paths start-up takes as inputs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/job_state.h"
#include "app/multi_file_command_line_info.h"
#include "app/startup.h"
#include "framework/string_array.h"

namespace {

using Paths = std::vector<std::wstring>;
using Shell = CCommandLineInfo::ShellCommand;

struct CommandLineCase {
    const wchar_t* commandLine;
    Shell shellCommand;
    const wchar_t* fileName;
    Paths paths;          // every non-switch argument, in order
    bool pathsAreInputs;  // start-up takes them as InputPaths
};

const CommandLineCase kCases[] = {
    {L"vornakel.exe", Shell::FileNew, L"", {}, false},
    {L"vornakel.exe a.txt b.smk C:\\dir", Shell::FileOpen, L"a.txt", {L"a.txt", L"b.smk", L"C:\\dir"}, true},
    {L"\"C:\\Program Files\\v.exe\" \"D:\\My Data\\a b.txt\" x",
     Shell::FileOpen,
     L"D:\\My Data\\a b.txt",
     {L"D:\\My Data\\a b.txt", L"x"},
     true},
    // Print switches, compared case-sensitively.
    {L"vornakel.exe /p a.txt", Shell::FilePrint, L"a.txt", {L"a.txt"}, false},
    {L"vornakel.exe -p a.txt", Shell::FilePrint, L"a.txt", {L"a.txt"}, false},
    {L"vornakel.exe a.txt /p", Shell::FilePrint, L"a.txt", {L"a.txt"}, false},
    {L"vornakel.exe /p", Shell::FilePrint, L"", {}, false},
    {L"vornakel.exe /P a.txt", Shell::FileOpen, L"a.txt", {L"a.txt"}, true},
    {L"vornakel.exe /pt a.txt printer driver port",
     Shell::FilePrintTo,
     L"a.txt",
     {L"a.txt", L"printer", L"driver", L"port"},
     false},
    {L"vornakel.exe /PT a.txt", Shell::FileOpen, L"a.txt", {L"a.txt"}, true},
    {L"vornakel.exe /dde", Shell::FileDDE, L"", {}, false},
    {L"vornakel.exe /DDE a.txt", Shell::FileOpen, L"a.txt", {L"a.txt"}, true},
    // Registration switches in any letter case.
    {L"vornakel.exe /Register a.txt", Shell::AppRegister, L"a.txt", {L"a.txt"}, false},
    {L"vornakel.exe /REGISTER", Shell::AppRegister, L"", {}, false},
    {L"vornakel.exe /Regserver", Shell::AppRegister, L"", {}, false},
    {L"vornakel.exe -REGSERVER", Shell::AppRegister, L"", {}, false},
    {L"vornakel.exe /Unregister", Shell::AppUnregister, L"", {}, false},
    {L"vornakel.exe /unregister a.txt", Shell::AppUnregister, L"a.txt", {L"a.txt"}, false},
    {L"vornakel.exe /Unregserver", Shell::AppUnregister, L"", {}, false},
    {L"vornakel.exe /UnRegServer", Shell::AppUnregister, L"", {}, false},
    // Flags that leave the shell command alone.
    {L"vornakel.exe -Embedding a.txt", Shell::FileOpen, L"a.txt", {L"a.txt"}, true},
    {L"vornakel.exe /automation a.txt", Shell::FileOpen, L"a.txt", {L"a.txt"}, true},
    // Unknown switches are ignored.
    {L"vornakel.exe /x", Shell::FileNew, L"", {}, false},
    {L"vornakel.exe a.txt /x b.txt", Shell::FileOpen, L"a.txt", {L"a.txt", L"b.txt"}, true},
};

Paths ToVector(const CStringArray& list)
{
    Paths paths;
    for (int index = 0; index < list.Count(); ++index) paths.push_back(list.At(index));
    return paths;
}

TEST(CommandLine, StandardParserAndPathListFollowTheSwitchRules)
{
    for (const CommandLineCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "command line: " << testing::PrintToString(std::wstring(c.commandLine)));
        CMultiFileCommandLineInfo info;
        ParseCommandLineText(c.commandLine, info);
        EXPECT_EQ(info.m_shellCommand, c.shellCommand);
        EXPECT_EQ(info.m_fileName, c.fileName);
        EXPECT_EQ(ToVector(info.m_paths), c.paths);
    }
}

// Runs `body` with `folder` as the current folder, and puts the previous one back.
template <typename Body> void InFolder(const std::wstring& folder, Body body)
{
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    body();
    SetCurrentDirectoryW(previous);
}

// The paths start-up takes, read in `folder` as the current folder.
Paths TakenIn(const std::wstring& folder, const wchar_t* commandLine)
{
    Paths taken;
    InFolder(folder, [&] {
        EXPECT_TRUE(state::AllocateJobState());
        CMultiFileCommandLineInfo info;
        ParseCommandLineText(commandLine, info);
        app::TakeInputPaths(info);
        taken = ToVector(*theJobState->InputPaths);
        // The framework is then asked for an empty document, never to open a file.
        EXPECT_EQ(info.m_shellCommand, Shell::FileNew);
        EXPECT_EQ(info.m_fileName, L"");
        state::FreeJobState();
    });
    return taken;
}

TEST(CommandLine, StartUpTakesThePathsOnlyForTheOpenCommand)
{
    // Relative paths are taken in full form, below the current folder.
    const std::wstring current = L"C:\\windows";
    for (const CommandLineCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "command line: " << testing::PrintToString(std::wstring(c.commandLine)));
        Paths expected;
        if (c.pathsAreInputs) {
            for (const std::wstring& path : c.paths)
                expected.push_back(path[1] == L':' ? path : current + L"\\" + path);
        }
        EXPECT_EQ(TakenIn(current, c.commandLine), expected);
    }
}

// A script or a console may pass a container relative to its own folder: the path
// is completed against that folder at start-up, so that a single-file container is
// later restored beside itself and not in the root of the current drive.
TEST(CommandLine, RelativePathsBecomeFullPathsOfTheCurrentFolder)
{
    const Paths taken =
        TakenIn(L"C:\\windows\\system32",
                L"v.exe x.smk .\\y.smk ..\\z.smk sub\\..\\w.txt C:\\a\\.\\b.smk \\\\srv\\share\\q.smk \\r.smk");
    const Paths expected = {L"C:\\windows\\system32\\x.smk",
                            L"C:\\windows\\system32\\y.smk",
                            L"C:\\windows\\z.smk",
                            L"C:\\windows\\system32\\w.txt",
                            L"C:\\a\\b.smk",
                            L"\\\\srv\\share\\q.smk",
                            L"C:\\r.smk"};
    EXPECT_EQ(taken, expected);
}

TEST(CommandLine, PrintToTakesTheThreePathsAfterTheFileName)
{
    CMultiFileCommandLineInfo info;
    ParseCommandLineText(L"vornakel.exe /pt a.txt printer driver port extra", info);
    EXPECT_EQ(info.m_printerName, L"printer");
    EXPECT_EQ(info.m_driverName, L"driver");
    EXPECT_EQ(info.m_portName, L"port");
    EXPECT_EQ(info.m_paths.Count(), 5);
}

TEST(CommandLine, EmbeddingAndAutomationSetOnlyTheirFlags)
{
    struct FlagCase {
        const wchar_t* commandLine;
        bool embedded;
        bool automated;
    };
    const FlagCase cases[] = {{L"v.exe a.txt", false, false},
                              {L"v.exe -Embedding", true, false},
                              {L"v.exe /EMBEDDING a.txt", true, false},
                              {L"v.exe /Automation", false, true}};
    for (const FlagCase& c : cases) {
        CMultiFileCommandLineInfo info;
        ParseCommandLineText(c.commandLine, info);
        EXPECT_EQ(info.m_runEmbedded, c.embedded);
        EXPECT_EQ(info.m_runAutomated, c.automated);
        EXPECT_EQ(info.m_showSplash, !c.embedded && !c.automated);
    }
}

}  // namespace
