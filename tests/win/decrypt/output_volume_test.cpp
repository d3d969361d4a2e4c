// The volume of a restored output is asked of the root that holds it: the drive's
// root for a drive path, the share's root for a network path (never the root of the
// current drive), once per drive or share for the records of a container.
#include "decrypt/output_volume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "scratch_folder.h"

using os::Fault;
using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;

TEST(OutputVolume, EachDriveAndShareIsAskedAtItsRootOnce)
{
    ScratchFolder scratch;
    const std::wstring drive = scratch.Path().substr(0, 3);
    // No network here: the seam answers every query and records where it was asked.
    FaultGuard guard;
    guard.Add(Fault::Volume(os::kVolumeCompressesFiles, L"NTFS"));
    decrypt::OutputVolumes volumes;
    const std::wstring outputs[] = {
        L"\\\\vornakel-nowhere\\docs\\work\\a.txt",
        L"\\\\vornakel-nowhere\\docs\\work\\sub\\b.txt",  // the same share: the kept answer
        L"\\\\VORNAKEL-NOWHERE\\Docs\\c.txt",             // in other letter case as well
        L"\\\\vornakel-nowhere\\other\\d.txt",            // another share of the same server
        scratch / L"e.txt",
        scratch / L"sub\\f.txt",
    };
    for (const std::wstring& output : outputs) {
        os::VolumeInfo volume;
        EXPECT_TRUE(volumes.Query(output, &volume)) << output.c_str();
        EXPECT_EQ(std::wstring(volume.fileSystemName), L"NTFS");
    }
    const std::vector<std::wstring> asked = {L"\\\\vornakel-nowhere\\docs\\", L"\\\\vornakel-nowhere\\other\\", drive};
    EXPECT_EQ(guard.CalledPaths(Op::QueryVolume), asked);
}

TEST(OutputVolume, ForgottenAnswerIsAskedAgain)
{
    FaultGuard guard;
    guard.Add(Fault::Volume(0, L"NTFS"));
    decrypt::OutputVolumes volumes;
    os::VolumeInfo volume;
    EXPECT_TRUE(volumes.Query(L"\\\\vornakel-nowhere\\docs\\a.txt", &volume));
    volumes.Forget();
    EXPECT_TRUE(volumes.Query(L"\\\\vornakel-nowhere\\docs\\b.txt", &volume));
    EXPECT_EQ(guard.Calls(Op::QueryVolume), 2);
}

TEST(OutputVolume, RealDriveAnswersWithItsFileSystem)
{
    ScratchFolder scratch;
    os::VolumeInfo volume;
    ASSERT_TRUE(decrypt::QueryOutputVolume(scratch / L"not\\made\\yet.txt", &volume));
    EXPECT_NE(std::wstring(volume.fileSystemName), L"");
}
