// The command line of the tool: usage errors, key sources and key rules, existing
// outputs, and the exit status of each.
#include <gtest/gtest.h>

#include "smk_runner.h"

using namespace smk_test;

namespace {

// Each case is one malformed command line: no command, an unknown command, list with no container,
// an unknown option, -C with no folder, create with no -o, create with --each, a key given in
// either --key spelling, a value on --json and --overwrite on test. Each must end with status 2
// and a line with the tool's prefix on standard error.
TEST(SmkUsage, WrongUsageEndsWithStatusTwo)
{
    Scratch scratch;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"unpack", "a.smk"},
        {"list"},
        {"extract", "--bogus", "a.smk"},
        {"extract", "-C"},
        {"create", "x"},
        {"create", "-o", "a.smk", "--each", "d", "x"},
        {"extract", "--key", "abcd", "a.smk"},
        {"extract", "--key=abcd", "a.smk"},
        {"list", "--json=1", "a.smk"},
        {"test", "--overwrite", "a.smk"},
    };
    for (const auto& arguments : cases) {
        const RunResult run = RunSmk(scratch.Path(), arguments, "abcd1234");
        EXPECT_EQ(run.status, 2) << testing::PrintToString(arguments);
        EXPECT_NE(run.err.find("smk: "), std::string::npos);
    }
    // This runs after all eleven cases, so a usage error in any of them that still left an output
    // or a temporary file in the scratch folder fails here.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));
}

TEST(SmkUsage, HelpForTheToolAndEachCommand)
{
    Scratch scratch;
    // The tool-wide help, each command's --help and the short -h must all succeed with an empty
    // key and begin with the usage line.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"list", "--help"}, {"test", "-h"}, {"extract", "--help"}, {"create", "--help"}}) {
        const RunResult run = RunSmk(scratch.Path(), arguments, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("usage: smk", 0), 0u) << run.out;
    }
}

// Creating with a key file whose content has a CR LF and a second line, then testing with only the
// first line as the key, shows that the key is the first line without its line break.
TEST(SmkUsage, KeyComesFromTheKeyFileOrTheEnvironmentAndFollowsTheRules)
{
    Scratch scratch;
    WriteFileBytes(scratch / "a.txt", "a");
    WriteFileBytes(scratch / "key", "日本語キー\r\nsecond line\n");
    // The key file is made readable by the owner only, the mode that the next test shows draws no
    // warning.
    fs::permissions(scratch / "key", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(RunSmk(scratch.Path(), {"create", "-q", "--key-file", "key", "-o", "a.smk", "a.txt"}, "").status, 0);
    EXPECT_EQ(RunSmk(scratch.Path(), {"test", "-q", "a.smk"}, "日本語キー").status, 0);
    // No terminal, no variable, no file: no key.
    const RunResult none = RunSmk(scratch.Path(), {"test", "a.smk"}, "");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no key"), std::string::npos) << none.err;

    struct Case {
        std::string key;
        int status;
    };
    int index = 0;
    // The cases trace the length rule in characters at the low end: "abc" (3) fails and "abcd" (4)
    // passes, 16 characters pass and 17 fail, and "日本語" fails at 3 characters although it is 6
    // bytes. At the high end bytes count: nine Japanese characters pass and ten fail. A character
    // outside code page 932 is refused whatever the length.
    for (const Case& c : std::vector<Case>{{"abc", 2},
                                           {"abcd", 0},
                                           {"0123456789abcdef", 0},
                                           {"0123456789abcdefg", 2},
                                           {"日本語", 2},  // 6 bytes, but 3 characters
                                           {"日本語の鍵です", 0},
                                           {"日本語の鍵ですよね", 0},  // 18 bytes: the most a header can hold
                                           {"日本語の鍵ですよねえ", 2},
                                           {"key😀ab", 2},  // outside code page 932
                                           {"ключ1234", 0}}) {
        SCOPED_TRACE(c.key);
        // Each case writes its own container (k0.smk, k1.smk, …), so a container left by an
        // earlier case cannot trip the existing-output rule and change a later case's status.
        const std::string container = "k" + std::to_string(index++) + ".smk";
        const RunResult run = RunSmk(scratch.Path(), {"create", "-q", "-o", container, "a.txt"}, c.key);
        EXPECT_EQ(run.status, c.status) << run.err;
        // A refused key must leave no container behind, and an accepted one must leave one.
        EXPECT_EQ(fs::exists(scratch / container), run.status == 0);
    }
}

// SMK_KEY and --key-file together must agree, or the run is refused before anything
// is written: a container made under the one that wins would not open under the
// other. An empty SMK_KEY counts as unset. A key file that others may read is named.
TEST(SmkUsage, KeySourcesThatDisagreeAreRefusedAndAnEmptyVariableIsUnset)
{
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        fs::perms keyFileMode;
        int status;
        // The message is a substring searched for in standard error; an empty one demands that
        // standard error is empty.
        const char* message;  // expected on standard error; empty: no line at all
    };
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    // A variable that differs from the file is refused with 2. A variable that agrees runs
    // silently, and so does an empty one, because it counts as unset. A file that group and others
    // can read still gives status 0, but standard error names it.
    const std::vector<Case> cases = {
        {"variable and file differ", {"SMK_KEY=OldKey11"}, privateMode, 2, "different keys"},
        {"variable and file agree", {"SMK_KEY=NewKey22"}, privateMode, 0, ""},
        {"empty variable", {"SMK_KEY="}, privateMode, 0, ""},
        {"file readable by others",
         {},
         privateMode | fs::perms::group_read | fs::perms::others_read,
         0,
         "can be read by other accounts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scratch folder for each case, so the a.smk from a successful case cannot meet
        // the existing-container rule in the next one.
        Scratch scratch;
        WriteFileBytes(scratch / "a.txt", "a");
        WriteFileBytes(scratch / "new.key", "NewKey22\n");
        fs::permissions(scratch / "new.key", c.keyFileMode);
        RunSetting setting;
        setting.environment = c.environment;
        const RunResult run =
            RunSmkWith(scratch.Path(), {"create", "-q", "--key-file", "new.key", "-o", "a.smk", "a.txt"}, "", setting);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (*c.message == '\0')
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(scratch / "a.smk"), c.status == 0);
        // Opening the result with the file's key shows that the container was made under that key,
        // including the cases where the variable was also set.
        if (c.status == 0) EXPECT_EQ(RunSmk(scratch.Path(), {"test", "-q", "a.smk"}, "NewKey22").status, 0);
    }
}

// The steps run in order. Create over an existing a.smk is refused with 1 and the old bytes stay;
// with --overwrite it is replaced. Extract over a changed a.txt is then refused with 1 and keeps
// "changed"; with --overwrite it restores "new".
TEST(SmkUsage, ExistingContainersAreKeptUnlessOverwriteIsGiven)
{
    Scratch scratch;
    WriteFileBytes(scratch / "a.txt", "new");
    WriteFileBytes(scratch / "a.smk", "old");
    EXPECT_EQ(RunSmk(scratch.Path(), {"create", "-q", "-o", "a.smk", "a.txt"}, "abcd1234").status, 1);
    EXPECT_EQ(ReadFileBytes(scratch / "a.smk"), "old");
    EXPECT_EQ(RunSmk(scratch.Path(), {"create", "-q", "--overwrite", "-o", "a.smk", "a.txt"}, "abcd1234").status, 0);
    fs::remove(scratch / "a.txt");
    WriteFileBytes(scratch / "a.txt", "changed");
    EXPECT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "a.smk"}, "abcd1234").status, 1);
    EXPECT_EQ(ReadFileBytes(scratch / "a.txt"), "changed");
    EXPECT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "--overwrite", "a.smk"}, "abcd1234").status, 0);
    EXPECT_EQ(ReadFileBytes(scratch / "a.txt"), "new");
    // Nothing but the outputs is left: no temporaries.
    EXPECT_EQ(TreeOf(scratch.Path()).size(), 2u);
}

TEST(SmkUsage, InputsThatCannotBeStoredAreLeftOutWithStatusOne)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    WriteFileBytes(scratch / "in" / "ok.txt", "ok");
    WriteFileBytes(scratch / "in" / "what?.txt", "no");
    WriteFileBytes(scratch / "in" / "back\\slash.txt", "no");
    fs::create_symlink("ok.txt", scratch / "in" / "link");
    // The operands are the folder in, holding a name with '?', a name with a backslash and a
    // symlink, and a missing path. Each unusable input is left out with status 1, and the JSON
    // counts show that only ok.txt and the folder itself were stored.
    const RunResult run = RunSmk(scratch.Path(), {"create", "-q", "-o", "a.smk", "in", "missing"}, "abcd1234");
    EXPECT_EQ(run.status, 1) << run.err;
    const RunResult listed = RunSmk(scratch.Path(), {"list", "--json", "a.smk"}, "abcd1234");
    EXPECT_NE(listed.out.find("\"files\":1,\"folders\":1"), std::string::npos) << listed.out;
    // Two inputs of the same name would land on each other.
    fs::create_directories(scratch / "other" / "in");
    // Two operands that both end in "in" are a usage error (2), and no b.smk is written.
    EXPECT_EQ(RunSmk(scratch.Path(), {"create", "-q", "-o", "b.smk", "in", "other/in"}, "abcd1234").status, 2);
    EXPECT_FALSE(fs::exists(scratch / "b.smk"));
}

}  // namespace
