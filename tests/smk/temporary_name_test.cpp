// The search for a free temporary name that both platforms' file layers use: taken
// names are passed over in order, a failure ends the search at once, and a folder in
// which every number is taken gives a message instead of a loop without end.
#include "smk/temporary_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "smk/platform.h"

namespace {

TEST(SmkTemporaryName, TheFirstNameThatIsNotTakenIsMadeAndNoneAfterIt)
{
    const unsigned long process = smk::ProcessId();
    const std::string first = smk::TemporaryName('.', process, 0);
    const std::string second = smk::TemporaryName('.', process, 1);
    const std::set<std::string> taken = {first, second};
    std::vector<std::string> tried;
    std::string error;
    const std::string made = smk::FirstFreeTemporaryName(
        '.',
        [&](const std::string& name) {
            tried.push_back(name);
            return taken.count(name) != 0 ? smk::NameTry::Taken : smk::NameTry::Made;
        },
        error);
    const std::string expected = ".smk." + std::to_string(process) + ".2.smk-part";
    EXPECT_EQ(made, expected);
    EXPECT_EQ(tried, (std::vector<std::string>{first, second, expected}));
    EXPECT_EQ(error, "");
}

TEST(SmkTemporaryName, AFailedTryEndsTheSearchWithTheTrysOwnReason)
{
    int tries = 0;
    std::string error;
    const std::string made = smk::FirstFreeTemporaryName(
        '~',
        [&](const std::string& name) {
            ++tries;
            EXPECT_EQ(name.substr(0, 5), "~smk.");
            if (tries < 3) return smk::NameTry::Taken;
            error = "permission denied";
            return smk::NameTry::Failed;
        },
        error);
    EXPECT_EQ(made, "");
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(error, "permission denied");
}

TEST(SmkTemporaryName, EveryNumberTakenEndsWithAMessage)
{
    std::set<std::string> tried;
    std::string error;
    const std::string made = smk::FirstFreeTemporaryName(
        '.',
        [&](const std::string& name) {
            tried.insert(name);
            return smk::NameTry::Taken;
        },
        error);
    EXPECT_EQ(made, "");
    EXPECT_EQ(tried.size(), smk::kTemporaryNameTries);  // every number once, none twice
    EXPECT_EQ(error, "no free temporary name");
}

}  // namespace
