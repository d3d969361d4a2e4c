// libFuzzer entry: every input is one container's bytes (see container_reading.h).
#include <cstddef>
#include <cstdint>

#include "container_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::ReadContainerBytes(data, size);
    return 0;
}
