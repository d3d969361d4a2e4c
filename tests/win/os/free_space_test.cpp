// The free space of a destination: the caller's share (a quota may leave less than
// the volume has), asked of the folder itself; sizes as a person reads them, the
// need rounded up and the room down; and the message.
#include "os/free_space.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "free_space_figures.h"
#include "scratch_folder.h"

using test_support::FreeSpaceFigures;
using test_support::ScratchFolder;

TEST(FreeSpace, IsTheCallersShareOfTheFolder)
{
    FreeSpaceFigures figures(5000);
    const os::FreeSpace space = os::FreeSpaceOf(L"D:\\out");
    EXPECT_TRUE(space.known);
    EXPECT_EQ(space.bytes, 5000u);  // not the 10000 the volume has
    ASSERT_EQ(FreeSpaceFigures::Asked().size(), 1u);
    EXPECT_EQ(FreeSpaceFigures::Asked()[0], L"D:\\out");
    EXPECT_FALSE(space.Refuses(5000));
    EXPECT_TRUE(space.Refuses(5001));
    EXPECT_FALSE(space.Refuses(0));
}

TEST(FreeSpace, VolumeThatCannotAnswerRefusesNothing)
{
    const os::FreeSpace space = os::FreeSpaceOf(L"Q:\\no such drive\\x");
    EXPECT_FALSE(space.known);
    EXPECT_FALSE(space.Refuses(int64_t{1} << 50));

    // The real system answers for a real folder.
    ScratchFolder scratch;
    const os::FreeSpace real = os::FreeSpaceOf(scratch.Path());
    EXPECT_TRUE(real.known);
    EXPECT_GT(real.bytes, 0u);
}

TEST(FreeSpace, SizesAsAPersonReadsThem)
{
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    struct Case {
        uint64_t bytes;
        bool roundUp;
        const wchar_t* text;
    } cases[] = {
        {0, true, L"0 KB"},
        {1, true, L"1 KB"},
        {1, false, L"0 KB"},
        {1024, true, L"1 KB"},
        {1025, true, L"2 KB"},
        {1025, false, L"1 KB"},
        {kMiB - 1, false, L"1023 KB"},
        {kMiB, true, L"1.0 MB"},
        {kMiB, false, L"1.0 MB"},
        {kMiB + 1, true, L"1.1 MB"},
        {kMiB + 1, false, L"1.0 MB"},
        {kMiB * 1536, true, L"1.5 GB"},
        {kGiB - 1, false, L"1023.9 MB"},
        {kGiB * 5 / 2, false, L"2.5 GB"},
        {kGiB * 2048, true, L"2048.0 GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.roundUp ? " up" : " down"));
        EXPECT_EQ(os::SizeText(c.bytes, c.roundUp), c.text);
    }
}

TEST(FreeSpace, MessageNamesTheNeedAndTheRoom)
{
    EXPECT_EQ(os::FreeSpaceText((int64_t{3} << 20) + 1, uint64_t{1} << 20),
              L"保存先のドライブの空き容量が足りません。\n必要な容量：3.1 MB\n空き容量：1.0 MB\n"
              L"別なドライブのフォルダを指定してください。");
}
