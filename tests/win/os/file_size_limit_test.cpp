// The file-size limit of a destination's volume: which file systems limit a file to
// 4 GiB less one byte, the volume asked at the root that holds the folder (a share's
// root for a network folder), and the message.
#include "os/file_size_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "scratch_folder.h"

using os::Fault;
using os::FaultGuard;
using os::Op;
using test_support::ScratchFolder;

TEST(FileSizeLimit, OnlyTheFatFamilyLimitsAFile)
{
    struct Case {
        const wchar_t* name;
        bool fat;
    } cases[] = {
        {L"FAT32", true}, {L"FAT", true},   {L"fat32", true},  {L"FAT16", true}, {L"FAT12", true}, {L"exFAT", false},
        {L"NTFS", false}, {L"ReFS", false}, {L"FAT64", false}, {L"FATX", false}, {L"", false},     {L"FA", false},
    };
    // The cases show that matching ignores case ("fat32") and accepts only FAT, FAT12, FAT16 and
    // FAT32. exFAT, near-names such as FAT64 or FATX, the prefix "FA" and the empty name all count
    // as not FAT.
    for (const Case& c : cases) EXPECT_EQ(os::IsFatFileSystem(c.name), c.fat) << c.name;
}

TEST(FileSizeLimit, VolumeAnswerDecidesTheLimit)
{
    ScratchFolder scratch;
    struct Case {
        const wchar_t* fileSystem;
        bool limited;
    } cases[] = {{L"FAT32", true}, {L"FAT", true}, {L"exFAT", false}, {L"NTFS", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileSystem);
        // A new guard for each case means each case's faults and recorded calls start empty, so
        // exactly one volume query is expected.
        FaultGuard guard;
        guard.Add(Fault::Volume(0, c.fileSystem));

        // The folder need not exist: the volume is asked at the root it lies on, the first three
        // characters of the scratch path (for example "C:\").
        const os::FileSizeLimit limit = os::FileSizeLimitOf(scratch / L"not\\made\\yet");

        EXPECT_EQ(limit.limited, c.limited);
        EXPECT_EQ(limit.fileSystem, c.fileSystem);
        EXPECT_EQ(guard.CalledPaths(Op::QueryVolume), std::vector<std::wstring>{scratch.Path().substr(0, 3)});
        // 4 GiB less one byte still fits; one byte more does not.
        EXPECT_FALSE(limit.Refuses(0xFFFFFFFFLL));
        // 0x100000000 is 4 GiB, one byte more than a limited volume holds, so it is refused
        // exactly when the volume is limited.
        EXPECT_EQ(limit.Refuses(0x100000000LL), c.limited);
    }
}

TEST(FileSizeLimit, NetworkFolderIsAskedAtItsSharesRoot)
{
    FaultGuard guard;
    guard.Add(Fault::Volume(0, L"FAT32"));
    const os::FileSizeLimit limit = os::FileSizeLimitOf(L"\\\\vornakel-nowhere\\docs\\work");
    EXPECT_TRUE(limit.limited);
    // The share's root keeps its trailing backslash, and the folder "work" below it is dropped.
    EXPECT_EQ(guard.CalledPaths(Op::QueryVolume), std::vector<std::wstring>{L"\\\\vornakel-nowhere\\docs\\"});
}

TEST(FileSizeLimit, VolumeThatCannotBeAskedLimitsNothing)
{
    FaultGuard guard;
    // The volume query fails here, so the limit falls back to none and even 1 TiB (1 << 40) is not
    // refused.
    guard.Add(Fault::Fail(Op::QueryVolume, ERROR_NOT_READY));
    const os::FileSizeLimit limit = os::FileSizeLimitOf(L"C:\\work");
    EXPECT_FALSE(limit.limited);
    EXPECT_FALSE(limit.Refuses(int64_t{1} << 40));
}

TEST(FileSizeLimit, MessageNamesTheFileSystemAndAsksForAnotherFolder)
{
    EXPECT_EQ(os::FileSizeLimitText(L"FAT32"), L"保存先のドライブ（FAT32）には4GB以上のファイルを保存できません。\nNTFS"
                                               L"など、別なドライブの保存フォルダを指定してください。");
    // Passing true inserts one further line between the first and last lines of the message; the
    // FAT32 call shows that the default leaves it out.
    EXPECT_EQ(os::FileSizeLimitText(L"FAT", true),
              L"保存先のドライブ（FAT）には4GB以上のファイルを保存できません。\n"
              L"集約した暗号ファイルは、暗号化するファイルを合計した大きさになります。\n"
              L"NTFSなど、別なドライブの保存フォルダを指定してください。");
}
