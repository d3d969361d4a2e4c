// Arguments reach the started program exactly as given: the fixture writes back what
// its command-line splitter made of them.
#include "fixture_scenario.h"

namespace e2e::scenario {
namespace {

std::wstring EchoLine(const std::wstring& argument)
{
    // The length prefix exposes empty and whitespace-only arguments: "with space" gives "10:with
    // space\n" and "" gives "0:\n".
    return std::to_wstring(argument.size()) + L":" + argument + L"\n";
}

TEST_F(FixtureScenario, ArgumentsArriveUnchanged)
{
    const std::vector<std::wstring> arguments = {
        L"plain",
        L"with space",
        L"",
        L"trailing backslash\\",
        L"D:\\folder with space\\",
        L"quote\"inside",
        L"backslashes before quote\\\\\"end",
        L"\\\\server\\share",
        L"tab\tinside",
        L"/p",
        L"日本語のファイル名.smk",
    };
    // The first two arguments tell the fixture to echo into ResultPath; only the ones after them
    // are compared.
    std::vector<std::wstring> fixtureArguments = {L"echo-args", ResultPath()};
    fixtureArguments.insert(fixtureArguments.end(), arguments.begin(), arguments.end());

    TargetProcess fixture = StartFixture(fixtureArguments);
    ExpectExit(fixture, 0);

    std::wstring expected;
    for (const std::wstring& argument : arguments) expected += EchoLine(argument);
    // Both sides are compared as UTF-8 so that a mismatch prints readably.
    EXPECT_EQ(WideToUtf8(Result()), WideToUtf8(expected));
}

TEST(CommandLine, LeavesSimpleArgumentsBareAndQuotesTheRest)
{
    EXPECT_EQ(QuoteArgument(L"/p"), L"/p");
    EXPECT_EQ(QuoteArgument(L""), L"\"\"");
    // A backslash is left alone unless it comes before a quote.
    EXPECT_EQ(QuoteArgument(L"a\\b"), L"a\\b");
    // The space forces quotes, and the trailing backslash is doubled so that it does not escape
    // the closing quote.
    EXPECT_EQ(QuoteArgument(L"a b\\"), L"\"a b\\\\\"");
    EXPECT_EQ(BuildCommandLine(L"C:\\p.exe", {L"x", L"y z"}), L"\"C:\\p.exe\" x \"y z\"");
}

}  // namespace
}  // namespace e2e::scenario
