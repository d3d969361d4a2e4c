// libFuzzer entry: every input is one container's bytes, read by the portable reading
// code (container_reading.h) and extracted by the command-line tool (container_extracting.h),
// and read as a sealed container and as the recipe of one (sealed_reading.h).
#include <cstddef>
#include <cstdint>

#include "container_extracting.h"
#include "container_reading.h"
#include "sealed_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::ReadContainerBytes(data, size);
    fuzz::ExtractContainerBytes(data, size);
    fuzz::ReadSealedBytes(data, size);
    return 0;
}
