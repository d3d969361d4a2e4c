// Clearing memory that held secrets (keys, key streams, cipher state) in a way the
// compiler may not drop as a dead store, even when the memory is freed right after.
#pragma once

#include <cstddef>

namespace cipher {

// Sets `length` bytes at `bytes` to zero; a null `bytes` or a length of 0 does nothing.
void SecureClear(void* bytes, std::size_t length);

}  // namespace cipher
