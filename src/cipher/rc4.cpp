#include "cipher/rc4.h"

#include <bit>
#include <cstring>

#include "cipher/secure_clear.h"

namespace cipher {

// The key stream is gathered into words lowest byte first.
static_assert(std::endian::native == std::endian::little);

Rc4KeyStream::Rc4KeyStream(const uint8_t* key, std::size_t keyLength)
{
    for (int k = 0; k < 256; ++k) m_state[k] = uint8_t(k);
    uint8_t j = 0;
    std::size_t keyIndex = 0;
    for (int k = 0; k < 256; ++k) {
        const uint8_t cell = m_state[k];
        j = uint8_t(j + cell + key[keyIndex]);
        m_state[k] = m_state[j];
        m_state[j] = cell;
        if (++keyIndex == keyLength) keyIndex = 0;
    }
}

namespace {

// Walks the key stream with the state cell of the next step already in hand.
//
// Each step stores into the cell at j, and j comes out of a dependency chain; the next
// step's read of cell i + 1 is independent of j and the processor runs it early, ahead
// of that store. When it guesses wrong, or learns to wait for the store, every step
// pays the latency of a load. Reading cell i + 1 in program order before this step's
// stores takes that store out of its way; the one case in 256 where the store lands on
// cell i + 1 (j == i + 1) is caught by a test and the cell is read again.
//
// The indices live in locals rather than members, which the byte-wide state might alias
// in the compiler's eyes; byte-wide indices wrap at 256 by themselves.
class KeyStreamWalker {
public:
    KeyStreamWalker(uint8_t* state, uint8_t i, uint8_t j)
        : m_state(state), m_i(i), m_j(j), m_nextCell(state[uint8_t(i + 1)])
    {}

    uint8_t Next()
    {
        ++m_i;
        const uint8_t si = m_nextCell;
        m_j = uint8_t(m_j + si);
        const uint8_t sj = m_state[m_j];
        const uint8_t nextIndex = uint8_t(m_i + 1);
        uint8_t next = m_state[nextIndex];
        m_state[m_i] = sj;
        m_state[m_j] = si;
        const uint8_t out = m_state[uint8_t(si + sj)];
        // Reading the cell again, rather than taking si, keeps the compiler from turning
        // this rare branch into a conditional move on the chain of j.
        if (m_j == nextIndex) [[unlikely]]
            next = m_state[nextIndex];
        m_nextCell = next;
        return out;
    }

    uint8_t I() const { return m_i; }
    uint8_t J() const { return m_j; }

private:
    uint8_t* m_state;
    uint8_t m_i;
    uint8_t m_j;
    uint8_t m_nextCell;
};

}  // namespace

void Rc4KeyStream::Apply(uint8_t* data, std::size_t length)
{
    // This loop is the program's hot path: all file content passes through it. Eight
    // key-stream bytes are gathered into one word and combined with eight data bytes at
    // once; a byte-wise read-modify-write of the data would make every data store a
    // possible alias of the state for the compiler and the processor alike.
    KeyStreamWalker walker(m_state, m_i, m_j);
    std::size_t offset = 0;
    for (; offset + 8 <= length; offset += 8) {
        uint64_t keyStream = 0;
        for (int k = 0; k < 8; ++k) keyStream |= uint64_t(walker.Next()) << (8 * k);
        uint64_t word;
        std::memcpy(&word, data + offset, sizeof word);
        word ^= keyStream;  // the first key-stream byte meets the first data byte
        std::memcpy(data + offset, &word, sizeof word);
    }
    for (; offset < length; ++offset) data[offset] ^= walker.Next();
    m_i = walker.I();
    m_j = walker.J();
}

void Rc4KeyStream::Wipe()
{
    SecureClear(m_state, sizeof m_state);
    SecureClear(&m_i, sizeof m_i);
    SecureClear(&m_j, sizeof m_j);
}

}  // namespace cipher
