// The root of the volume that holds a path: the lexical root of drive and network
// paths in their plain and extended forms, and the root the system names, which for
// a network path is the root of its share and never the current drive's.
#include "os/volume_root.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

using test_support::ScratchFolder;

TEST(VolumeRoot, LexicalRootsOfDriveAndNetworkPaths)
{
    struct Case {
        std::wstring path;
        std::wstring root;
    } cases[] = {
        {L"D:\\work\\out\\a.txt", L"D:\\"},
        {L"d:\\", L"d:\\"},
        {L"D:", L"D:\\"},
        {L"\\\\server\\share\\folder\\a.txt", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"\\\\server\\c$\\x", L"\\\\server\\c$\\"},
        {L"\\\\?\\D:\\work", L"\\\\?\\D:\\"},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\"},
        // No root: relative paths, a server without a share, empty names.
        {L"work\\out", L""},
        {L"\\work\\out", L""},
        {L"\\\\server", L""},
        {L"\\\\server\\", L""},
        {L"\\\\\\share\\x", L""},
        {L"\\\\server\\\\x", L""},
        {L"\\\\.\\COM1", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(os::LexicalRootOf(c.path), c.root) << c.path.c_str();
        const size_t length = os::LexicalRootLength(c.path);
        EXPECT_EQ(c.path.substr(0, length) + (length > 0 && c.path[length - 1] != L'\\' ? L"\\" : L""), c.root)
            << c.path.c_str();
    }
}

TEST(VolumeRoot, DrivePathsHaveTheirDrivesRootAlsoBeforeTheyExist)
{
    ScratchFolder scratch;
    const std::wstring drive = scratch.Path().substr(0, 3);
    EXPECT_EQ(os::VolumeRootOf(scratch.Path()), drive);
    EXPECT_EQ(os::VolumeRootOf(scratch / L"not\\made\\yet.txt"), drive);
    EXPECT_EQ(os::VolumeRootOf(drive), drive);
}

// Whatever the system knows of a share that cannot be reached, the answer is the
// share's root and not the root of the current drive, where a path without a drive
// letter used to be asked.
TEST(VolumeRoot, NetworkPathsHaveTheirSharesRoot)
{
    const std::wstring cases[] = {L"\\\\vornakel-nowhere\\docs\\work\\a.txt", L"\\\\vornakel-nowhere\\docs"};
    for (const std::wstring& path : cases) {
        EXPECT_EQ(os::VolumeRootOf(path), L"\\\\vornakel-nowhere\\docs\\") << path.c_str();
    }
}
