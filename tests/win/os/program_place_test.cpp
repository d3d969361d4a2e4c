// Where the program file lies: the temporary folder (what Explorer uses for a program
// started inside a ZIP) and removable, optical and network drives are passing places;
// a fixed drive outside the temporary folder is lasting. The real program file in a
// folder below the real temporary folder is found there.
#include "os/program_place.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

using os::ProgramPlace;
using test_support::ScratchFolder;

TEST(ProgramPlace, AtOrBelowComparesWholeNamesWithoutLetterCase)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        bool below;
    } cases[] = {
        {L"C:\\Temp\\Temp1_tool.zip\\vornakel.exe", L"C:\\Temp", true},
        {L"c:\\TEMP\\x.exe", L"C:\\Temp\\", true},
        {L"C:\\Temp", L"C:\\Temp", true},
        {L"C:\\Temporary\\x.exe", L"C:\\Temp", false},
        {L"C:\\Tem", L"C:\\Temp", false},
        {L"D:\\Temp\\x.exe", L"C:\\Temp", false},
        {L"C:\\Temp\\x.exe", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path) + L" | " + c.folder));
        EXPECT_EQ(os::IsAtOrBelow(c.path, c.folder), c.below);
    }
}

TEST(ProgramPlace, TemporaryFolderAndPassingDrivesAreNotLasting)
{
    const std::wstring temp = L"C:\\Users\\Taro\\AppData\\Local\\Temp";
    struct Case {
        const wchar_t* path;
        UINT driveType;
        ProgramPlace place;
    } cases[] = {
        {L"C:\\Tools\\vornakel.exe", DRIVE_FIXED, ProgramPlace::Lasting},
        {L"R:\\vornakel.exe", DRIVE_RAMDISK, ProgramPlace::Lasting},
        {L"C:\\Tools\\vornakel.exe", DRIVE_UNKNOWN, ProgramPlace::Lasting},
        {L"C:\\Users\\Taro\\AppData\\Local\\Temp\\Temp1_vornakel.zip\\vornakel.exe", DRIVE_FIXED,
         ProgramPlace::TemporaryFolder},
        {L"C:\\users\\taro\\appdata\\local\\temp\\vornakel.exe", DRIVE_FIXED, ProgramPlace::TemporaryFolder},
        {L"C:\\Users\\Taro\\AppData\\Local\\Temporary\\vornakel.exe", DRIVE_FIXED, ProgramPlace::Lasting},
        {L"E:\\vornakel.exe", DRIVE_REMOVABLE, ProgramPlace::RemovableDrive},
        {L"Q:\\bin\\vornakel.exe", DRIVE_CDROM, ProgramPlace::OpticalDrive},
        {L"N:\\tools\\vornakel.exe", DRIVE_REMOTE, ProgramPlace::NetworkDrive},
        {L"\\\\server\\share\\vornakel.exe", DRIVE_REMOTE, ProgramPlace::NetworkDrive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(os::ClassifyProgramPlace(c.path, temp, c.driveType), c.place);
    }
}

TEST(ProgramPlace, RealFileBelowTheTemporaryFolderIsThere)
{
    ScratchFolder scratch;  // a fresh folder below the temporary folder
    const std::wstring program = scratch.WriteFile(L"vornakel.exe", "MZ");
    wchar_t reported[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, reported);
    wchar_t temp[MAX_PATH] = {};
    if (GetLongPathNameW(reported, temp, MAX_PATH) == 0) wcscpy_s(temp, reported);
    EXPECT_EQ(os::PlaceOfProgram(program, temp), ProgramPlace::TemporaryFolder);

    // The same file seen with another temporary folder lies on a fixed drive.
    EXPECT_EQ(os::PlaceOfProgram(program, L"C:\\NoSuchTemp"), ProgramPlace::Lasting);
    // A network path needs no answer from the system to be one.
    EXPECT_EQ(os::PlaceOfProgram(L"\\\\server\\share\\vornakel.exe", temp), ProgramPlace::NetworkDrive);
}
