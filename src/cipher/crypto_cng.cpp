// The primitives from the system's own library (CNG, bcrypt.dll), for the Windows builds.
#include <windows.h>

#include <bcrypt.h>

#include <climits>

#include "cipher/crypto_primitives.h"
#include "cipher/secure_clear.h"

namespace cipher::crypto {
namespace {

constexpr NTSTATUS kSuccess = 0;
// The status CNG returns when a GCM tag does not match; Open tells it apart from other failures.
constexpr NTSTATUS kAuthTagMismatch = NTSTATUS(0xC000A002L);

// CNG takes lengths as ULONG; each call below checks its variable lengths with this before
// narrowing, so an oversized span fails instead of being truncated.
bool FitsUlong(std::size_t length)
{
    return length <= std::size_t(ULONG_MAX);
}

// The library takes input through non-const pointers that it only reads.
PUCHAR Input(Bytes bytes)
{
    return const_cast<PUCHAR>(bytes.data());
}

// The algorithm providers, opened once for the process: opening one is far dearer
// than the work of a call. A provider the system refuses stays null, and every call
// that needs it fails.
class Providers {
public:
    Providers()
    {
        // A failed open leaves the handle null, so Hmac() reports it and every HMAC-based call
        // fails.
        if (BCryptOpenAlgorithmProvider(&m_hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) !=
            kSuccess) {
            m_hmac = nullptr;
        }
        // GCM must be set as the chaining mode on the provider; if that fails the provider is
        // closed and treated as absent, so no key is made in another mode.
        if (BCryptOpenAlgorithmProvider(&m_aes, BCRYPT_AES_ALGORITHM, nullptr, 0) != kSuccess) {
            m_aes = nullptr;
        } else if (BCryptSetProperty(m_aes, BCRYPT_CHAINING_MODE,
                                     reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                                     sizeof(BCRYPT_CHAIN_MODE_GCM), 0) != kSuccess) {
            BCryptCloseAlgorithmProvider(m_aes, 0);
            m_aes = nullptr;
        }
    }
    // The providers live until static destruction, so their handles close only at process exit.
    ~Providers()
    {
        if (m_hmac != nullptr) BCryptCloseAlgorithmProvider(m_hmac, 0);
        if (m_aes != nullptr) BCryptCloseAlgorithmProvider(m_aes, 0);
    }
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;

    BCRYPT_ALG_HANDLE Hmac() const { return m_hmac; }
    BCRYPT_ALG_HANDLE AesGcm() const { return m_aes; }

private:
    BCRYPT_ALG_HANDLE m_hmac = nullptr;
    BCRYPT_ALG_HANDLE m_aes = nullptr;
};

const Providers& System()
{
    // A function-local static is built once, on first use, and its construction is thread-safe in
    // C++11 and later; every later call shares it.
    static const Providers providers;
    return providers;
}

// Seal and Open share this block: the library writes the tag through pbTag when sealing and reads
// the expected tag from it when opening.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO ModeInfo(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated,
                                               uint8_t* tag)
{
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    // The macro zeroes the block and sets its size and version, which the library checks.
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    info.pbNonce = const_cast<PUCHAR>(nonce.data());
    info.cbNonce = ULONG(nonce.size());
    // Absent associated data is passed as a null pointer with length 0.
    info.pbAuthData = associated.empty() ? nullptr : Input(associated);
    info.cbAuthData = ULONG(associated.size());
    info.pbTag = tag;
    info.cbTag = ULONG(kGcmTagBytes);
    return info;
}

}  // namespace

bool Pbkdf2HmacSha256(Bytes passphrase, Bytes salt, uint32_t iterations, std::span<uint8_t> derived)
{
    // Zero iterations or an empty output is refused before the library is called.
    if (System().Hmac() == nullptr || iterations == 0 || derived.empty()) return false;
    if (!FitsUlong(passphrase.size()) || !FitsUlong(salt.size()) || !FitsUlong(derived.size())) return false;
    return BCryptDeriveKeyPBKDF2(System().Hmac(), Input(passphrase), ULONG(passphrase.size()), Input(salt),
                                 ULONG(salt.size()), ULONGLONG(iterations), derived.data(), ULONG(derived.size()),
                                 0) == kSuccess;
}

bool HmacSha256(Bytes key, Bytes message, std::span<uint8_t, kSha256Bytes> mac)
{
    if (System().Hmac() == nullptr || !FitsUlong(key.size()) || !FitsUlong(message.size())) return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(System().Hmac(), &hash, nullptr, 0, Input(key), ULONG(key.size()), 0) != kSuccess) {
        return false;
    }
    // An empty message skips BCryptHashData, so the MAC covers nothing but what the key gives; the
    // hash handle is destroyed whichever step fails.
    const bool done = (message.empty() || BCryptHashData(hash, Input(message), ULONG(message.size()), 0) == kSuccess) &&
                      BCryptFinishHash(hash, mac.data(), ULONG(mac.size()), 0) == kSuccess;
    BCryptDestroyHash(hash);
    return done;
}

bool FillRandom(std::span<uint8_t> bytes)
{
    if (!FitsUlong(bytes.size())) return false;
    // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG uses the system's generator
    // without opening a provider; an empty span succeeds with no call at all.
    return bytes.empty() ||
           BCryptGenRandom(nullptr, bytes.data(), ULONG(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == kSuccess;
}

// The key object, made once from the key bytes; the library keeps its schedule.
struct Aes256Gcm::State {
    BCRYPT_KEY_HANDLE key = nullptr;

    ~State()
    {
        if (key != nullptr) BCryptDestroyKey(key);
    }
};

Aes256Gcm::Aes256Gcm(std::span<const uint8_t, kAes256KeyBytes> key) : m_state(std::make_unique<State>())
{
    // Without an AES provider the key stays null, Ready() is false, and Seal and Open then fail.
    if (System().AesGcm() == nullptr) return;
    if (BCryptGenerateSymmetricKey(System().AesGcm(), &m_state->key, nullptr, 0, const_cast<PUCHAR>(key.data()),
                                   ULONG(key.size()), 0) != kSuccess) {
        m_state->key = nullptr;
    }
}

Aes256Gcm::~Aes256Gcm() = default;

bool Aes256Gcm::Ready() const
{
    return m_state->key != nullptr;
}

bool Aes256Gcm::Seal(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes plain, uint8_t* sealed,
                     std::span<uint8_t, kGcmTagBytes> tag)
{
    if (!Ready() || !FitsUlong(associated.size()) || !FitsUlong(plain.size())) return false;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, tag.data());
    ULONG written = 0;
    // Empty plain text passes null buffers of length 0, so only the tag is produced; success also
    // needs `written` to equal the input length, as GCM gives one output byte per input byte.
    return BCryptEncrypt(m_state->key, plain.empty() ? nullptr : Input(plain), ULONG(plain.size()), &info, nullptr, 0,
                         plain.empty() ? nullptr : sealed, ULONG(plain.size()), &written, 0) == kSuccess &&
           written == plain.size();
}

OpenVerdict Aes256Gcm::Open(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes sealed,
                            std::span<const uint8_t, kGcmTagBytes> tag, uint8_t* plain)
{
    if (!Ready() || !FitsUlong(associated.size()) || !FitsUlong(sealed.size())) return OpenVerdict::Failed;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = ModeInfo(nonce, associated, const_cast<uint8_t*>(tag.data()));
    ULONG written = 0;
    const NTSTATUS status =
        BCryptDecrypt(m_state->key, sealed.empty() ? nullptr : Input(sealed), ULONG(sealed.size()), &info, nullptr, 0,
                      sealed.empty() ? nullptr : plain, ULONG(sealed.size()), &written, 0);
    // Success needs both the status and a full-length output; a success status with a short output
    // falls through to Failed below.
    if (status == kSuccess && written == sealed.size()) return OpenVerdict::Opened;
    // Whatever the library left in `plain` for a message that did not open is cleared.
    SecureClear(plain, sealed.size());
    // Only a tag mismatch becomes Refused, meaning the data, tag or key did not match; any other
    // status is Failed.
    return status == kAuthTagMismatch ? OpenVerdict::Refused : OpenVerdict::Failed;
}

const char* BackendName()
{
    return "Windows CNG (bcrypt)";
}

}  // namespace cipher::crypto
