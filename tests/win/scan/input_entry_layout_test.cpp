// Compiles the entry table's layout checks into the Windows build.
#include "state/input_entry.h"

#include <gtest/gtest.h>

TEST(InputEntryLayout, HeaderIsTheRecordTail)
{
    state::InputEntry entry{};
    entry.Header.Stat.Size = 0x0102030405060708LL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&entry);
    EXPECT_EQ(bytes[2343 + 37], 0x08);
    EXPECT_EQ(bytes[2343 + 44], 0x01);
}
