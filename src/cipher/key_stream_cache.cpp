#include "cipher/key_stream_cache.h"

#include <cstring>
#include <new>

#include "cipher/secure_clear.h"

namespace cipher {

KeyStreamCache::~KeyStreamCache()
{
    Forget();
}

void XorKeyStream(uint8_t* data, const uint8_t* keyStream, std::size_t length)
{
    // Words of eight bytes through memcpy: no alignment is assumed, and the compiler
    // turns the loop into wide loads and stores.
    std::size_t offset = 0;
    for (; offset + 32 <= length; offset += 32) {
        uint64_t words[4];
        uint64_t stream[4];
        std::memcpy(words, data + offset, sizeof words);
        std::memcpy(stream, keyStream + offset, sizeof stream);
        for (int k = 0; k < 4; ++k) words[k] ^= stream[k];
        std::memcpy(data + offset, words, sizeof words);
    }
    for (; offset < length; ++offset) data[offset] ^= keyStream[offset];
}

bool KeyStreamCache::Apply(const uint8_t (&digest)[kMd5DigestSize], uint8_t* data, std::size_t length)
{
    if (length > kLongestCachedSpan) return false;
    Slot* slot = Find(digest);
    if (slot == nullptr) slot = Claim(digest);
    if (slot == nullptr) return false;
    slot->lastUse = ++m_uses;
    if (slot->ready < length) Extend(*slot, length);
    XorKeyStream(data, slot->stream.get(), length);
    return true;
}

void KeyStreamCache::Forget()
{
    for (Slot& slot : m_slots) {
        Clear(slot);
        slot.stream.reset();
    }
}

std::size_t KeyStreamCache::CachedBytes(const uint8_t (&digest)[kMd5DigestSize]) const
{
    const Slot* slot = Find(digest);
    return slot != nullptr ? slot->ready : 0;
}

KeyStreamCache::Slot* KeyStreamCache::Find(const uint8_t (&digest)[kMd5DigestSize])
{
    for (Slot& slot : m_slots) {
        if (slot.used && std::memcmp(slot.digest, digest, kMd5DigestSize) == 0) return &slot;
    }
    return nullptr;
}

const KeyStreamCache::Slot* KeyStreamCache::Find(const uint8_t (&digest)[kMd5DigestSize]) const
{
    return const_cast<KeyStreamCache*>(this)->Find(digest);
}

KeyStreamCache::Slot* KeyStreamCache::Claim(const uint8_t (&digest)[kMd5DigestSize])
{
    Slot* chosen = &m_slots[0];
    for (Slot& slot : m_slots) {
        if (!slot.used) {
            chosen = &slot;
            break;
        }
        if (slot.lastUse < chosen->lastUse) chosen = &slot;
    }
    // The previous key's stream is cleared before the slot serves another key.
    Clear(*chosen);
    // Allocated once and then reused: a stream that grew by reallocation would leave
    // uncleared copies of key-stream bytes in freed memory.
    if (chosen->stream == nullptr) chosen->stream.reset(new (std::nothrow) uint8_t[kLongestCachedSpan]);
    if (chosen->stream == nullptr) return nullptr;
    chosen->used = true;
    std::memcpy(chosen->digest, digest, kMd5DigestSize);
    chosen->generator.emplace(chosen->digest, kMd5DigestSize);
    return chosen;
}

void KeyStreamCache::Clear(Slot& slot)
{
    if (slot.stream != nullptr) SecureClear(slot.stream.get(), slot.ready);
    if (slot.generator) {
        slot.generator->Wipe();
        slot.generator.reset();
    }
    SecureClear(slot.digest, sizeof slot.digest);
    slot.ready = 0;
    slot.used = false;
    slot.lastUse = 0;
}

void KeyStreamCache::Extend(Slot& slot, std::size_t length)
{
    // The generator continues where the last extension stopped; applied to zeros it
    // yields the key stream itself.
    uint8_t* next = slot.stream.get() + slot.ready;
    const std::size_t more = length - slot.ready;
    std::memset(next, 0, more);
    slot.generator->Apply(next, more);
    slot.ready = length;
}

}  // namespace cipher
