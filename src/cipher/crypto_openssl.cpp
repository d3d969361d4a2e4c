// The primitives from OpenSSL's libcrypto, for the native builds.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

#include "cipher/crypto_primitives.h"
#include "cipher/secure_clear.h"

namespace cipher::crypto {
namespace {

bool FitsInt(std::size_t length)
{
    return length <= std::size_t(INT_MAX);
}

// A pointer the library may read even for an empty span (it never reads it then).
const unsigned char* BytesOf(Bytes bytes)
{
    static const unsigned char kNothing = 0;
    return bytes.empty() ? &kNothing : bytes.data();
}

}  // namespace

bool Pbkdf2HmacSha256(Bytes passphrase, Bytes salt, uint32_t iterations, std::span<uint8_t> derived)
{
    if (iterations == 0 || iterations > uint32_t(INT_MAX) || derived.empty()) return false;
    if (!FitsInt(passphrase.size()) || !FitsInt(salt.size()) || !FitsInt(derived.size())) return false;
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(BytesOf(passphrase)), int(passphrase.size()), BytesOf(salt),
                             int(salt.size()), int(iterations), EVP_sha256(), int(derived.size()), derived.data()) == 1;
}

bool HmacSha256(Bytes key, Bytes message, std::span<uint8_t, kSha256Bytes> mac)
{
    if (!FitsInt(key.size())) return false;
    unsigned int length = 0;
    return HMAC(EVP_sha256(), BytesOf(key), int(key.size()), BytesOf(message), message.size(), mac.data(), &length) !=
               nullptr &&
           length == kSha256Bytes;
}

bool FillRandom(std::span<uint8_t> bytes)
{
    if (!FitsInt(bytes.size())) return false;
    return bytes.empty() || RAND_bytes(bytes.data(), int(bytes.size())) == 1;
}

// One context for each direction, each given the key once; a message only sets
// its nonce, so the key schedule is not repeated.
struct Aes256Gcm::State {
    EVP_CIPHER_CTX* sealing = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* opening = EVP_CIPHER_CTX_new();
    bool ready = false;

    ~State()
    {
        EVP_CIPHER_CTX_free(sealing);
        EVP_CIPHER_CTX_free(opening);
    }
};

Aes256Gcm::Aes256Gcm(std::span<const uint8_t, kAes256KeyBytes> key) : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    state.ready = state.sealing != nullptr && state.opening != nullptr &&
                  EVP_EncryptInit_ex(state.sealing, EVP_aes_256_gcm(), nullptr, key.data(), nullptr) == 1 &&
                  EVP_DecryptInit_ex(state.opening, EVP_aes_256_gcm(), nullptr, key.data(), nullptr) == 1;
}

Aes256Gcm::~Aes256Gcm() = default;

bool Aes256Gcm::Ready() const
{
    return m_state->ready;
}

bool Aes256Gcm::Seal(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes plain, uint8_t* sealed,
                     std::span<uint8_t, kGcmTagBytes> tag)
{
    EVP_CIPHER_CTX* context = m_state->sealing;
    if (!m_state->ready || !FitsInt(associated.size()) || !FitsInt(plain.size())) return false;
    int written = 0;
    int finished = 0;
    if (EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, nonce.data()) != 1) return false;
    if (!associated.empty() &&
        EVP_EncryptUpdate(context, nullptr, &written, associated.data(), int(associated.size())) != 1) {
        return false;
    }
    if (!plain.empty() && EVP_EncryptUpdate(context, sealed, &written, plain.data(), int(plain.size())) != 1) {
        return false;
    }
    if (plain.empty()) written = 0;
    // GCM writes nothing at the end; the library still wants somewhere it could.
    unsigned char spare[16];
    return std::size_t(written) == plain.size() && EVP_EncryptFinal_ex(context, spare, &finished) == 1 &&
           finished == 0 && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, int(kGcmTagBytes), tag.data()) == 1;
}

OpenVerdict Aes256Gcm::Open(std::span<const uint8_t, kGcmNonceBytes> nonce, Bytes associated, Bytes sealed,
                            std::span<const uint8_t, kGcmTagBytes> tag, uint8_t* plain)
{
    EVP_CIPHER_CTX* context = m_state->opening;
    if (!m_state->ready || !FitsInt(associated.size()) || !FitsInt(sealed.size())) return OpenVerdict::Failed;
    int written = 0;
    int finished = 0;
    if (EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, nonce.data()) != 1) return OpenVerdict::Failed;
    if (!associated.empty() &&
        EVP_DecryptUpdate(context, nullptr, &written, associated.data(), int(associated.size())) != 1) {
        return OpenVerdict::Failed;
    }
    written = 0;
    if (!sealed.empty() && EVP_DecryptUpdate(context, plain, &written, sealed.data(), int(sealed.size())) != 1) {
        return OpenVerdict::Failed;
    }
    if (std::size_t(written) != sealed.size()) return OpenVerdict::Failed;
    // The library reads the expected tag through a non-const pointer but does not change it.
    if (EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, int(kGcmTagBytes), const_cast<uint8_t*>(tag.data())) != 1) {
        return OpenVerdict::Failed;
    }
    unsigned char spare[16];
    if (EVP_DecryptFinal_ex(context, spare, &finished) == 1 && finished == 0) return OpenVerdict::Opened;
    // The deciphered bytes of a message that did not verify must not be used: clear them.
    SecureClear(plain, sealed.size());
    return OpenVerdict::Refused;
}

const char* BackendName()
{
    return "OpenSSL libcrypto";
}

}  // namespace cipher::crypto
