// The container that tests/sealed/fixtures holds, once made by the native build (OpenSSL)
// and once by the Windows build under Wine (CNG): its passphrase (not ASCII, so that its
// UTF-8 bytes are what both derive from) and its plain bytes, several chunks of them.
#pragma once

#include "sealed_test_support.h"

namespace sealed_test {

inline constexpr char kFixturePassphrase[] = "封印の鍵 – fixture";

inline Bytes FixturePlain()
{
    return Pattern(3 * kTestChunkBytes + 77, 2026);
}

}  // namespace sealed_test
