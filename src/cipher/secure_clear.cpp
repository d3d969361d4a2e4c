#include "cipher/secure_clear.h"

#include <cstring>

namespace cipher {

void SecureClear(void* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0) return;
#if defined(__GNUC__) || defined(__clang__)
    std::memset(bytes, 0, length);
    // The compiler must assume that this empty statement reads the memory behind
    // `bytes`, so the zeroing above is not a dead store it could remove.
    __asm__ __volatile__("" : : "r"(bytes) : "memory");
#else
    volatile unsigned char* cursor = static_cast<volatile unsigned char*>(bytes);
    while (length-- != 0) *cursor++ = 0;
#endif
}

}  // namespace cipher
