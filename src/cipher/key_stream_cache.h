// The leading key-stream bytes of recently used keys, kept so that enciphering a span
// is an exclusive or at memory speed.
//
// Every span of a container restarts the key stream under its key, so the stream a span
// meets is always the first n bytes of one stream per key, n being at most one content
// chunk. The cache computes those bytes once per key, as far as spans have needed them,
// and combines every later span with that prefix; the bytes are the same as a fresh RC4
// pass by construction.
//
// The cached bytes are as secret as the key. They are cleared (SecureClear) when a slot
// is given to another key, by Forget, and when the cache is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "cipher/md5.h"
#include "cipher/rc4.h"

namespace cipher {

class KeyStreamCache {
public:
    // Longest span served from the cache: one content chunk.
    static constexpr std::size_t kLongestCachedSpan = 1048576;
    // Keys kept at once: a run uses the header key and the user's key.
    static constexpr int kSlotCount = 2;

    KeyStreamCache() = default;
    ~KeyStreamCache();
    KeyStreamCache(const KeyStreamCache&) = delete;
    KeyStreamCache& operator=(const KeyStreamCache&) = delete;

    // Combines `length` bytes at `data` with the first `length` key-stream bytes of the
    // RC4 key `digest` (the MD5 digest of a key text). A key not in the cache takes the
    // least recently used slot, whose bytes are cleared first. False, with `data`
    // untouched, for a span longer than kLongestCachedSpan or when no memory for a
    // slot's stream can be had; the caller then runs RC4 itself.
    bool Apply(const uint8_t (&digest)[kMd5DigestSize], uint8_t* data, std::size_t length);

    // Clears and frees every slot.
    void Forget();

    // Key-stream bytes computed so far for `digest`; 0 when the key is not cached.
    std::size_t CachedBytes(const uint8_t (&digest)[kMd5DigestSize]) const;

private:
    struct Slot {
        bool used = false;
        uint8_t digest[kMd5DigestSize] = {};
        std::optional<Rc4KeyStream> generator;  // continues the stream past `ready`
        std::unique_ptr<uint8_t[]> stream;      // kLongestCachedSpan bytes once allocated
        std::size_t ready = 0;                  // bytes of `stream` computed
        uint64_t lastUse = 0;
    };

    Slot* Find(const uint8_t (&digest)[kMd5DigestSize]);
    const Slot* Find(const uint8_t (&digest)[kMd5DigestSize]) const;
    Slot* Claim(const uint8_t (&digest)[kMd5DigestSize]);
    static void Clear(Slot& slot);
    static void Extend(Slot& slot, std::size_t length);

    Slot m_slots[kSlotCount];
    uint64_t m_uses = 0;
};

// Combines `length` bytes with a key-stream prefix: eight bytes at a time, then the rest.
void XorKeyStream(uint8_t* data, const uint8_t* keyStream, std::size_t length);

}  // namespace cipher
