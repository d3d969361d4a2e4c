// A container made by one build opens in the other: the fixtures were written once by the
// native build (OpenSSL) and once by the Windows build (CNG), and each build reads both.
// Both are also stored containers whose format must stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "sealed_fixture_content.h"

namespace {

struct EmbeddedFixture {
    const char* name;
    std::string_view bytes;
};

// Generated from tests/sealed/fixtures at build time (embed_fixtures.cmake).
#include "sealed_fixtures.inc"

TEST(SealedCrossPlatform, BothBuildsFixturesAreThere)
{
    std::vector<std::string_view> names;
    for (const EmbeddedFixture& fixture : kEmbeddedFixtures) names.push_back(fixture.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "made_natively.smkx"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "made_under_wine.smkx"), names.end());
}

TEST(SealedCrossPlatform, EachFixtureOpensWithThisBuildsLibrary)
{
    for (const EmbeddedFixture& fixture : kEmbeddedFixtures) {
        SCOPED_TRACE(fixture.name);
        const sealed_test::Bytes stored(fixture.bytes.begin(), fixture.bytes.end());
        const sealed_test::ReadBack back = sealed_test::ReadAll(stored, sealed_test::kFixturePassphrase);
        EXPECT_EQ(back.verdict, cipher::SealedOpenVerdict::Opened) << cipher::crypto::BackendName();
        EXPECT_TRUE(back.ended);
        EXPECT_EQ(back.plain, sealed_test::FixturePlain());
        // And refused under another passphrase, so the fixture is not opened by chance.
        EXPECT_EQ(sealed_test::ReadAll(stored, "封印の鍵 – fixturE").verdict, cipher::SealedOpenVerdict::KeyRefused);
    }
}

}  // namespace
