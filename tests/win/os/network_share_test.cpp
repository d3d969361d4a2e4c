// The file utilities on a real network path: a share that Wine serves as
// \\localhost\<name> (wine_share.h). The folder chain creates only the folders
// behind the share, the probe is made in the share's folder, and the volume is
// asked of the share's root.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/file_services.h"
#include "os/folder_chain.h"
#include "os/volume_root.h"
#include "os/write_probe.h"
#include "scratch_folder.h"
#include "wine_share.h"

using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;
using test_support::WineShare;

TEST(NetworkShare, FolderChainCreatesOnlyTheFoldersBehindTheShare)
{
    WineShare share;
    ASSERT_TRUE(share.Ready()) << "no share could be made in the Wine prefix";
    FaultGuard record;

    EXPECT_EQ(os::CreateFolderChain((share.Network() + L"\\a\\b").c_str()), os::kFolderChainDone);

    const std::vector<std::wstring> asked = {share.Network() + L"\\a", share.Network() + L"\\a\\b"};
    EXPECT_EQ(record.CalledPaths(Op::MakeFolder), asked);
    EXPECT_TRUE(ScratchFolder::IsFolder(share.Local() + L"\\a\\b"));
}

TEST(NetworkShare, ProbeIsMadeInTheSharedFolderAndRemoved)
{
    WineShare share;
    ASSERT_TRUE(share.Ready());
    for (const std::wstring& folder : {share.Network(), share.Network() + L"\\out"}) {
        CreateDirectoryW(folder.c_str(), nullptr);
        FaultGuard record;
        const os::ProbeOutcome outcome = os::ProbeFolder(folder);
        EXPECT_TRUE(outcome.writable) << outcome.error;
        EXPECT_EQ(record.CalledPaths(Op::Create), std::vector<std::wstring>{folder + L"\\$$$$$$$$.$$$.000"});
        EXPECT_FALSE(ScratchFolder::Exists(outcome.probePath));
    }
}

TEST(NetworkShare, VolumeIsTheSharesRoot)
{
    WineShare share;
    ASSERT_TRUE(share.Ready());
    const std::wstring root = share.Network() + L"\\";
    EXPECT_EQ(os::VolumeRootOf(share.Network() + L"\\sub\\not-there-yet.txt"), root);
    EXPECT_EQ(os::VolumeRootOf(share.Network()), root);
    os::VolumeInfo volume;
    EXPECT_TRUE(os::QueryVolume(root.c_str(), &volume)) << GetLastError();
    EXPECT_NE(std::wstring(volume.fileSystemName), L"");
}
