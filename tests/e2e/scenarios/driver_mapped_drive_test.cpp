// Drive letters of a scenario's own, mapped to fresh temporary folders.
#include "fixture_scenario.h"

namespace e2e::scenario {
namespace {

TEST(MappedDriveScenario, TwoDrivesGetTheirOwnLettersAndFolders)
{
    // Both drives exist at the same time, so each Create must pick a letter and a folder not
    // already taken.
    MappedDrive first = MappedDrive::Create();
    MappedDrive second = MappedDrive::Create();

    EXPECT_NE(first.Letter(), second.Letter());
    EXPECT_NE(first.UnixFolder(), second.UnixFolder());
    // No letter below D is handed out.
    EXPECT_GE(first.Letter(), L'D');
}

TEST(MappedDriveScenario, FilesOnTheDriveLieInItsUnixFolder)
{
    MappedDrive drive = MappedDrive::Create();
    CreateFolders(drive.Path(L"DATA\\proj"));
    WriteNewFile(drive.Path(L"DATA\\proj\\メモ.txt"), "content");

    // Reaches the same file by a second route: the drive's Unix folder, seen through drive Z.
    const std::wstring throughZ = UnixToWinePath(drive.UnixFolder()) + L"\\DATA\\proj\\メモ.txt";
    EXPECT_EQ(ReadFileBytes(throughZ), "content");
}

TEST(MappedDriveScenario, EndingTheDriveRemovesLetterAndFolder)
{
    std::wstring root;
    std::wstring folderThroughZ;
    {
        MappedDrive drive = MappedDrive::Create();
        root = drive.Root();
        folderThroughZ = UnixToWinePath(drive.UnixFolder());
        CreateFolders(drive.Path(L"a\\b"));
        WriteNewFile(drive.Path(L"a\\b\\c.txt"), "x");
        ASSERT_TRUE(FolderExists(root));
    }
    // Leaving the block destroys the drive, which must remove both its letter and its folder, even
    // though the folder still held files.
    EXPECT_FALSE(FolderExists(root));
    EXPECT_FALSE(FolderExists(folderThroughZ));
}

TEST(WinePaths, UnixPathsGoThroughDriveZ)
{
    EXPECT_EQ(UnixToWinePath("/tmp/a b/x.txt"), L"Z:\\tmp\\a b\\x.txt");
    EXPECT_EQ(UnixToWinePath("/"), L"Z:\\");
    EXPECT_EQ(WineToUnixPath(L"Z:\\tmp\\日本"), "/tmp/日本");
    // A path on any drive other than Z has no Unix path and gives an empty result.
    EXPECT_EQ(WineToUnixPath(L"C:\\windows"), "");
}

}  // namespace
}  // namespace e2e::scenario
