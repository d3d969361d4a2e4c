// Writes the fixture container (sealed_fixture_content.h) to the file named on the
// command line, with this build's library. Run once per build when the format changes;
// the files are kept in tests/sealed/fixtures and read by both builds' tests.
#include <cstdio>

#include "sealed_fixture_content.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    cipher::SealedRun run;
    if (!run.Start(sealed_test::BytesOf(sealed_test::kFixturePassphrase), sealed_test::TestSettings())) {
        std::fprintf(stderr, "the run did not start (%s)\n", cipher::crypto::BackendName());
        return 1;
    }
    const sealed_test::Bytes stored = sealed_test::SealWith(run, sealed_test::FixturePlain());
    // A fixture in use is never replaced: remove it on purpose first.
    if (std::FILE* existing = std::fopen(argv[1], "rb")) {
        std::fclose(existing);
        std::fprintf(stderr, "%s: exists, left as it is\n", argv[1]);
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = !stored.empty() && std::fwrite(stored.data(), 1, stored.size(), file) == stored.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: not written\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes with %s\n", argv[1], stored.size(), cipher::crypto::BackendName());
    return 0;
}
