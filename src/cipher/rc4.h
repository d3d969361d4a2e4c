// RC4 stream cipher: the key stream that the buffer cipher combines with every span.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cipher {

class Rc4KeyStream {
public:
    // Runs the key schedule. `keyLength` is 1 to 256 bytes; the buffer cipher always
    // passes the 16-byte MD5 digest of the key text.
    Rc4KeyStream(const uint8_t* key, std::size_t keyLength);

    // Combines the next `length` key-stream bytes with `data` by exclusive or, in place.
    // Successive calls continue the stream where the previous one stopped.
    void Apply(uint8_t* data, std::size_t length);

private:
    uint8_t m_state[256];
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};

}  // namespace cipher
