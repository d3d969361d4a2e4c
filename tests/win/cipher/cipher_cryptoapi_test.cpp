// The in-process cipher against the platform's cryptography service: the same steps
// the program would take with CryptoAPI (MD5 hash of the key text, an RC4 key derived
// from it, one CryptEncrypt or CryptDecrypt call with Final = TRUE) must give the same
// bytes for every span length the container format uses and for Shift-JIS key bytes.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_bytes.h"
#include "cipher/buffer_cipher.h"

namespace {

enum class Direction { Encipher, Decipher };

// RAII owners, so that a failing step still releases what the earlier steps acquired.
struct Provider {
    HCRYPTPROV handle = 0;
    ~Provider()
    {
        if (handle != 0) CryptReleaseContext(handle, 0);
    }
};
struct Hash {
    HCRYPTHASH handle = 0;
    ~Hash()
    {
        if (handle != 0) CryptDestroyHash(handle);
    }
};
struct Key {
    HCRYPTKEY handle = 0;
    ~Key()
    {
        if (handle != 0) CryptDestroyKey(handle);
    }
};

// Transforms `buffer` in place the CryptoAPI way. Returns an empty text on success,
// otherwise the step that failed and its error code.
std::string CryptoApiTransform(std::vector<uint8_t>& buffer, const char* keyText, Direction direction)
{
    Provider provider;
    if (!CryptAcquireContextW(&provider.handle, nullptr, MS_ENHANCED_PROV_W, PROV_RSA_FULL, 0) &&
        !CryptAcquireContextW(&provider.handle, nullptr, MS_ENHANCED_PROV_W, PROV_RSA_FULL, CRYPT_NEWKEYSET))
        return "CryptAcquireContextW " + std::to_string(GetLastError());

    Hash hash;
    if (!CryptCreateHash(provider.handle, CALG_MD5, 0, 0, &hash.handle))
        return "CryptCreateHash " + std::to_string(GetLastError());
    if (!CryptHashData(hash.handle, reinterpret_cast<const BYTE*>(keyText), DWORD(std::strlen(keyText)), 0))
        return "CryptHashData " + std::to_string(GetLastError());

    // The upper 16 bits of the flags give the key length: 128 bits, no salt.
    Key key;
    if (!CryptDeriveKey(provider.handle, CALG_RC4, hash.handle, 0x00800000, &key.handle))
        return "CryptDeriveKey " + std::to_string(GetLastError());

    // The program always passes a real buffer, also for an empty span.
    BYTE emptySpan = 0;
    BYTE* data = buffer.empty() ? &emptySpan : buffer.data();
    DWORD length = DWORD(buffer.size());
    const BOOL done = direction == Direction::Encipher
                          ? CryptEncrypt(key.handle, 0, TRUE, 0, data, &length, DWORD(buffer.size()))
                          : CryptDecrypt(key.handle, 0, TRUE, 0, data, &length);
    if (!done) return "transform " + std::to_string(GetLastError());
    if (length != buffer.size()) return "length came back as " + std::to_string(length);
    return {};
}

struct KeyCase {
    const char* keyText;
    const char* description;
};

const KeyCase kKeys[] = {
    {"k", "1 byte"},
    {"\xb1", "1 byte, half-width katakana"},
    {"Abcd", "4 bytes"},
    {"\x88\xc3\x8d\x86", "4 bytes, Shift-JIS 暗号"},
    {"0123456789abcdef", "16 bytes"},
    {"\x88\xc3\x8d\x86\x83\x4c\x81\x5b\x82\xf0\x93\xfc\x97\xcd\x81\x49", "16 bytes, Shift-JIS 暗号キーを入力！"},
};

// In the order of a run: short spans first, then a whole chunk, then shorter spans
// again (served from the kept key stream) and one longer than any span of a container.
const uint32_t kSpanLengths[] = {0, 1, 49, 69, 1048576, 4096, 1048575, 1048577};

TEST(CipherAgainstCryptoApi, EncipherGivesTheSameBytes)
{
    for (const auto& key : kKeys) {
        for (uint32_t length : kSpanLengths) {
            const std::vector<uint8_t> plain = test_support::PseudoRandomBytes(length, length + 1);
            std::vector<uint8_t> ours = plain;
            std::vector<uint8_t> platform = plain;
            ASSERT_EQ(cipher::EncipherBuffer(ours.data(), length, key.keyText), 0);
            ASSERT_EQ(CryptoApiTransform(platform, key.keyText, Direction::Encipher), "")
                << key.description << ", " << length << " bytes";
            EXPECT_TRUE(ours == platform) << key.description << ", " << length << " bytes";
            if (length > 0) {
                EXPECT_FALSE(ours == plain) << key.description << ", " << length << " bytes";
            }
        }
    }
}

TEST(CipherAgainstCryptoApi, DecipherUndoesThePlatformEncryption)
{
    for (const auto& key : kKeys) {
        for (uint32_t length : kSpanLengths) {
            const std::vector<uint8_t> plain = test_support::PseudoRandomBytes(length, length + 7);
            std::vector<uint8_t> stored = plain;
            ASSERT_EQ(CryptoApiTransform(stored, key.keyText, Direction::Encipher), "")
                << key.description << ", " << length << " bytes";
            ASSERT_EQ(cipher::DecipherBuffer(stored.data(), length, key.keyText), 0);
            EXPECT_TRUE(stored == plain) << key.description << ", " << length << " bytes";

            // And the other way round: the platform deciphers what we enciphered.
            ASSERT_EQ(cipher::EncipherBuffer(stored.data(), length, key.keyText), 0);
            ASSERT_EQ(CryptoApiTransform(stored, key.keyText, Direction::Decipher), "")
                << key.description << ", " << length << " bytes";
            EXPECT_TRUE(stored == plain) << key.description << ", " << length << " bytes";
        }
    }
}

}  // namespace
