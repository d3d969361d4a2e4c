#include "cipher/rc4.h"

#include <bit>
#include <cstring>

namespace vk {

// The key stream is gathered into words lowest byte first.
static_assert(std::endian::native == std::endian::little);

Rc4KeyStream::Rc4KeyStream(const uint8_t* key, std::size_t keyLength)
{
    for (int k = 0; k < 256; ++k) state_[k] = uint8_t(k);
    uint8_t j = 0;
    std::size_t keyIndex = 0;
    for (int k = 0; k < 256; ++k) {
        const uint8_t cell = state_[k];
        j = uint8_t(j + cell + key[keyIndex]);
        state_[k] = state_[j];
        state_[j] = cell;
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
        : state_(state), i_(i), j_(j), nextCell_(state[uint8_t(i + 1)])
    {
    }

    uint8_t Next()
    {
        ++i_;
        const uint8_t si = nextCell_;
        j_ = uint8_t(j_ + si);
        const uint8_t sj = state_[j_];
        const uint8_t nextIndex = uint8_t(i_ + 1);
        uint8_t next = state_[nextIndex];
        state_[i_] = sj;
        state_[j_] = si;
        const uint8_t out = state_[uint8_t(si + sj)];
        // Reading the cell again, rather than taking si, keeps the compiler from turning
        // this rare branch into a conditional move on the chain of j.
        if (j_ == nextIndex) [[unlikely]] next = state_[nextIndex];
        nextCell_ = next;
        return out;
    }

    uint8_t I() const { return i_; }
    uint8_t J() const { return j_; }

private:
    uint8_t* state_;
    uint8_t i_;
    uint8_t j_;
    uint8_t nextCell_;
};

}  // namespace

void Rc4KeyStream::Apply(uint8_t* data, std::size_t length)
{
    // This loop is the program's hot path: all file content passes through it. Eight
    // key-stream bytes are gathered into one word and combined with eight data bytes at
    // once; a byte-wise read-modify-write of the data would make every data store a
    // possible alias of the state for the compiler and the processor alike.
    KeyStreamWalker walker(state_, i_, j_);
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
    i_ = walker.I();
    j_ = walker.J();
}

}  // namespace vk
