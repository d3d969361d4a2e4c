#include "cipher/buffer_cipher.h"

#include <cstring>
#include <mutex>

#include "cipher/key_stream_cache.h"
#include "cipher/md5.h"
#include "cipher/rc4.h"
#include "cipher/secure_clear.h"

namespace cipher {
namespace {

std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

KeyStreamCache& Cache()
{
    static KeyStreamCache cache;
    return cache;
}

int ApplyKeyStream(void* buffer, uint32_t length, const char* keyText)
{
    if (keyText == nullptr || (buffer == nullptr && length != 0)) return kCipherMissingArgument;
    if (length == 0) return 0;

    uint8_t digest[kMd5DigestSize];
    ComputeMd5(keyText, std::strlen(keyText), digest);
    auto* bytes = static_cast<uint8_t*>(buffer);
    bool applied = false;
    {
        const std::lock_guard<std::mutex> hold(CacheLock());
        applied = Cache().Apply(digest, bytes, length);
    }
    if (!applied) {
        // Longer than any span of a container: a pass of its own.
        Rc4KeyStream keyStream(digest, sizeof digest);
        keyStream.Apply(bytes, length);
        keyStream.Wipe();
    }
    SecureClear(digest, sizeof digest);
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

void ForgetKeyStreams()
{
    const std::lock_guard<std::mutex> hold(CacheLock());
    Cache().Forget();
}

}  // namespace cipher
