// Replays every file of the seed corpus folder through the fuzz entries (reading,
// extracting into a scratch folder, reading as a sealed container): a regression test
// that runs without the fuzzer.
// Exits non-zero when the folder has no seeds; a broken promise aborts inside an entry.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "container_extracting.h"
#include "container_reading.h"
#include "sealed_reading.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzz::ReadContainerBytes(bytes.data(), bytes.size());
        fuzz::ExtractContainerBytes(bytes.data(), bytes.size());
        fuzz::ReadSealedBytes(bytes.data(), bytes.size());
        ++replayed;
    }
    std::printf("replayed %d seeds\n", replayed);
    return replayed > 0 ? 0 : 1;
}
