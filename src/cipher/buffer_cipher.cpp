#include "cipher/buffer_cipher.h"

#include <cstring>

#include "cipher/md5.h"
#include "cipher/rc4.h"

namespace cipher {
namespace {

int ApplyKeyStream(void* buffer, uint32_t length, const char* keyText)
{
    if (keyText == nullptr || (buffer == nullptr && length != 0)) return kCipherMissingArgument;

    uint8_t digest[kMd5DigestSize];
    ComputeMd5(keyText, std::strlen(keyText), digest);
    Rc4KeyStream keyStream(digest, sizeof digest);
    keyStream.Apply(static_cast<uint8_t*>(buffer), length);
    return 0;
}

}  // namespace

int EncipherBuffer(void* buffer, uint32_t length, const char* keyText)
{
    return ApplyKeyStream(buffer, length, keyText);
}

int DecipherBuffer(void* buffer, uint32_t length, const char* keyText)
{
    return ApplyKeyStream(buffer, length, keyText);
}

}  // namespace cipher
