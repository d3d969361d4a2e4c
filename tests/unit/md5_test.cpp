#include "cipher/md5.h"

#include <gtest/gtest.h>

#include <string>

#include "test_bytes.h"

namespace {

std::string Md5Hex(const std::string& message)
{
    uint8_t digest[cipher::kMd5DigestSize];
    cipher::ComputeMd5(message.data(), message.size(), digest);
    return test_support::ToHex(digest, sizeof digest);
}

struct DigestCase {
    std::string message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321TestSuite)
{
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.message), c.digest) << '"' << c.message << '"';
}

// Lengths around the 64-byte block where the padding needs one or two final blocks.
TEST(Md5, PaddingAtBlockBoundaries)
{
    const struct {
        std::size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
}

TEST(Md5, HighBytesAreUnsigned)
{
    // Shift-JIS lead and trail bytes are above 0x7F; a signed load would change the digest.
    EXPECT_EQ(Md5Hex("\x88\xc3\x8d\x86"), "5fe8d216ae056d33a38b5e1b0403d2ea");
}

}  // namespace
