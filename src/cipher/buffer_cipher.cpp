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

// The digest of the key text used last. A container is read and written in many small
// spans (every record's header and names) under one key: its digest is computed once.
// Key and digest are as secret as the cached streams and are cleared with them.
struct LastDigest {
    static constexpr std::size_t kLongestKey = 64;
    char key[kLongestKey] = {};
    std::size_t keyLength = 0;  // 0: nothing kept
    uint8_t digest[kMd5DigestSize] = {};
};

LastDigest& Last()
{
    static LastDigest last;
    return last;
}

void ClearLastDigest()
{
    SecureClear(&Last(), sizeof(LastDigest));
}

// The digest of `keyText` into `digest`; the caller holds CacheLock().
void DigestOfKey(const char* keyText, uint8_t (&digest)[kMd5DigestSize])
{
    LastDigest& last = Last();
    const std::size_t length = std::strlen(keyText);
    if (length != 0 && length == last.keyLength && std::memcmp(keyText, last.key, length) == 0) {
        std::memcpy(digest, last.digest, sizeof digest);
        return;
    }
    ComputeMd5(keyText, length, digest);
    ClearLastDigest();
    if (length == 0 || length > LastDigest::kLongestKey) return;
    std::memcpy(last.key, keyText, length);
    last.keyLength = length;
    std::memcpy(last.digest, digest, sizeof digest);
}

int ApplyKeyStream(void* buffer, uint32_t length, const char* keyText)
{
    if (keyText == nullptr || (buffer == nullptr && length != 0)) return kCipherMissingArgument;
    if (length == 0) return 0;

    uint8_t digest[kMd5DigestSize];
    auto* bytes = static_cast<uint8_t*>(buffer);
    bool applied = false;
    {
        const std::lock_guard<std::mutex> hold(CacheLock());
        DigestOfKey(keyText, digest);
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
    ClearLastDigest();
}

}  // namespace cipher
