// One run of the command-line tool's extract over arbitrary bytes, into a scratch
// folder of its own.
//
// The bytes are taken, as by the reading pass (container_reading.h), as the
// deciphered form of a container: its kind and file count come from the plain header,
// and every span a reader deciphers on its own (entry header, path, base, each content
// chunk) is enciphered here under a fixed key, span by span, so that the fuzzer's
// changes reach the records instead of dying in the cipher. The container is written
// to the scratch folder and extracted below a destination inside it. Afterwards the
// scratch folder must hold the container and the destination and nothing else, and
// the destination only plain files and folders; a broken promise aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void ExtractContainerBytes(const uint8_t* data, std::size_t size);

}  // namespace fuzz
