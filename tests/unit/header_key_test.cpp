/*
 * Checks that the built-in header key is eight characters long, and that ResolveHeaderKey uses an
 * override only when it has exactly eight characters, falling back to the built-in key otherwise.
 */
#include "cipher/header_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Resolve(const char* overrideText)
{
    char key[32] = {};
    cipher::ResolveHeaderKey(overrideText, key, sizeof key);
    return key;
}

TEST(HeaderKey, BuiltInValueHasEightCharacters)
{
    EXPECT_EQ(std::string(cipher::BuiltInHeaderKey()).size(), 8u);
}

TEST(HeaderKey, OverrideTakenOnlyWithExactlyEightCharacters)
{
    const std::string builtIn = cipher::BuiltInHeaderKey();
    EXPECT_EQ(Resolve(nullptr), builtIn);
    EXPECT_EQ(Resolve(""), builtIn);
    // Seven and nine characters sit on either side of the single accepted length.
    EXPECT_EQ(Resolve("Seven77"), builtIn);
    EXPECT_EQ(Resolve("NineNine9"), builtIn);
    EXPECT_EQ(Resolve("Other8Ky"), "Other8Ky");
}

}  // namespace
