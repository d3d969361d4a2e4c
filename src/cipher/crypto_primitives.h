// The cryptographic primitives of the sealed format, behind one interface that both
// builds share: PBKDF2-HMAC-SHA256, HMAC-SHA256, AES-256-GCM and the system's random
// bytes. None of them is written here. Windows builds take them from the system's own
// library (crypto_cng.cpp, bcrypt), native builds from OpenSSL's libcrypto
// (crypto_openssl.cpp); src/cipher/CMakeLists.txt picks the file.
//
// Every function reports a failure of the library (an algorithm the system does not
// offer, memory) as false rather than throwing: a caller turns it into a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace cipher::crypto {

inline constexpr std::size_t kSha256Bytes = 32;
inline constexpr std::size_t kAes256KeyBytes = 32;
inline constexpr std::size_t kGcmNonceBytes = 12;
inline constexpr std::size_t kGcmTagBytes = 16;

using Bytes = std::span<const uint8_t>;

// Fills `derived` from the passphrase's bytes and the salt with `iterations` rounds
// (iterations >= 1, derived not empty).
bool Pbkdf2HmacSha256(Bytes passphrase, Bytes salt, uint32_t iterations, std::span<uint8_t> derived);

// The HMAC-SHA256 of `message` under `key` (a key of any length).
bool HmacSha256(Bytes key, Bytes message, std::span<uint8_t, kSha256Bytes> mac);

// Bytes from the system's cryptographic random generator.
bool FillRandom(std::span<uint8_t> bytes);

// What opening a sealed message found: it verified, it did not (changed, damaged, or
// another key), or the library failed before it could tell.
enum class OpenVerdict { Opened, Refused, Failed };

// AES-256-GCM under one key, set up once for many messages (the key schedule and the
// library's objects are kept). Not for use from two threads at once.
class Aes256Gcm {
public:
    explicit Aes256Gcm(std::span<const uint8_t, kAes256KeyBytes> key);
    ~Aes256Gcm();
    Aes256Gcm(const Aes256Gcm&) = delete;
    Aes256Gcm& operator=(const Aes256Gcm&) = delete;

    // False when the library could not take the key; every call then fails.
    bool Ready() const;

    // Enciphers `plain` into `sealed` (plain.size() bytes; it may be the same memory)
    // and writes the tag over the nonce, `associated` and the enciphered bytes.
    bool Seal(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes plain, uint8_t* sealed,
              std::span<uint8_t, kGcmTagBytes> tag);

    // Deciphers `sealed` into `plain` (sealed.size() bytes) and checks the tag. The
    // bytes in `plain` are meaningful only when the verdict is Opened; on Refused they
    // have been cleared.
    OpenVerdict Open(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes sealed,
                     std::span<const uint8_t, kGcmTagBytes> tag, uint8_t* plain);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The name of the library behind these functions, for a test's or benchmark's output.
const char* BackendName();

}  // namespace cipher::crypto
