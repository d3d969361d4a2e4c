// smk in a shell and in scripts: the conventions a script relies on (version, standard
// input as "-", grouped options, help for a command, write errors on standard output,
// a closed pipe), output that cannot be turned against the terminal or a JSON reader,
// and what create does with links, with nothing to store, with its own output and with
// a file that shrinks while it is read.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "cipher/code_page_932.h"
#include "layout_writer.h"
#include "smk/progress_line.h"
#include "smk/utf_text.h"
#include "smk_runner.h"

using namespace smk_test;

namespace {

const std::string kKey = "abcd1234";

Record StoredFile(const std::u16string& path, const std::string& content, bool wide = false)
{
    std::string narrowPath, narrowBase;
    Record record;
    record.wide = wide || !cipher::Utf16ToCp932(u"D:\\base\\" + path, narrowPath);
    cipher::Utf16ToCp932(u"D:\\base", narrowBase);
    record.path = record.wide ? Utf16Le(u"D:\\base\\" + path) : narrowPath;
    record.base = record.wide ? Utf16Le(u"D:\\base") : narrowBase;
    record.content = content;
    return record;
}

bool IsUtf8(const std::string& bytes)
{
    std::u16string wide;
    return smk::Utf8ToUtf16(bytes, wide);
}

TEST(SmkShell, VersionHelpForACommandAndGroupedOptions)
{
    Scratch scratch;
    const RunResult version = RunSmk(scratch.Path(), {"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("smk 1.03", 0), 0u) << version.out;
    const RunResult help = RunSmk(scratch.Path(), {"help", "extract"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: smk extract", 0), 0u) << help.out;
    EXPECT_EQ(RunSmk(scratch.Path(), {"help", "unpack"}, "").status, 2);

    WriteFileBytes(scratch / "a.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"x.txt", "x")}));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"extract", "-qC", "out1", "a.smk"}, {"extract", "-qCout2", "a.smk"}}) {
        const RunResult run = RunSmk(scratch.Path(), arguments, kKey);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");  // -q took effect
    }
    EXPECT_EQ(ReadFileBytes(scratch / "out1" / "x.txt"), "x");
    EXPECT_EQ(ReadFileBytes(scratch / "out2" / "x.txt"), "x");
    EXPECT_EQ(RunSmk(scratch.Path(), {"extract", "-qx", "a.smk"}, kKey).status, 2);
}

// "-" is standard input for list, test and extract, from a file or from a pipe; create
// cannot write a container to standard output (its header is written again at the end).
TEST(SmkShell, DashReadsTheContainerFromStandardInput)
{
    Scratch scratch;
    const std::string container =
        LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"d\\x.txt", "x"), StoredFile(u"y.txt", "y")});
    WriteFileBytes(scratch / "a.smk", container);
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    for (const bool fromPipe : {false, true}) {
        for (const std::string command : {"list", "test", "extract"}) {
            SCOPED_TRACE(command + (fromPipe ? " from a pipe" : " from a file"));
            RunSetting setting;
            setting.input = fromPipe ? scratch / "pipe" : scratch / "a.smk";
            std::thread writer;
            if (fromPipe) {
                writer = std::thread([&] { WriteFileBytes(scratch / "pipe", container); });
            }
            const std::string out = "out-" + command + (fromPipe ? "-pipe" : "-file");
            std::vector<std::string> arguments = {command, "-"};
            if (command == "extract") arguments = {command, "-C", out, "-"};
            const RunResult run = RunSmkWith(scratch.Path(), arguments, kKey, setting);
            if (writer.joinable()) writer.join();
            EXPECT_EQ(run.status, 0) << run.err;
            if (command == "list") EXPECT_NE(run.out.find("y.txt  <=  D:\\base\\y.txt"), std::string::npos) << run.out;
            if (command == "extract")
                EXPECT_EQ(TreeOf(scratch / out),
                          (std::map<std::string, std::string>{{"d/", ""}, {"d/x.txt", "x"}, {"y.txt", "y"}}));
        }
        RunSetting setting;
        setting.input = fromPipe ? scratch / "pipe" : scratch / "a.smk";
        std::thread writer;
        if (fromPipe) writer = std::thread([&] { WriteFileBytes(scratch / "pipe", container); });
        const RunResult listed = RunSmkWith(scratch.Path(), {"list", "--json", "-"}, kKey, setting);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("\"files\":2"), std::string::npos) << listed.out;
    }
    const RunResult refused = RunSmk(scratch.Path(), {"create", "-o", "-", "a.smk"}, kKey);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("standard output"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(scratch / "-"));
    EXPECT_EQ(RunSmk(scratch.Path(), {"test", "-", "-"}, kKey).status, 2);
}

// What goes to standard output must arrive: a full device is status 2 with a line; a
// reader that went away (a closed pipe) ends the run as the signal does, with 141.
TEST(SmkShell, StandardOutputThatCannotBeWrittenIsNotSuccess)
{
    Scratch scratch;
    std::vector<Record> files;
    for (int n = 0; n < 2000; ++n) files.push_back(StoredFile(u"file" + std::u16string(1, u'a' + n % 26), "x"));
    WriteFileBytes(scratch / "a.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, files));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"list", "a.smk"}, {"list", "--json", "a.smk"}, {"--help"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        RunSetting setting;
        setting.output = "/dev/full";
        const RunResult full = RunSmkWith(scratch.Path(), arguments, kKey, setting);
        EXPECT_EQ(full.status, 2);
        EXPECT_NE(full.err.find("standard output: No space left on device"), std::string::npos) << full.err;
    }
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    RunSetting setting;
    setting.outputFd = ends[1];
    const RunResult closed = RunSmkWith(scratch.Path(), {"list", "a.smk"}, kKey, setting);
    ::close(ends[1]);
    EXPECT_EQ(closed.status, 141) << closed.err;
}

// Names are shown so that they can neither drive the terminal nor turn the line
// around; JSON is valid UTF-8 whatever the bytes of a name are.
TEST(SmkShell, NamesAreEscapedForTheTerminalAndJsonIsAlwaysUtf8)
{
    Scratch scratch;
    const std::string container =
        LayoutWriter::Gathered(kKey, SMK_HEADER_KEY,
                               {StoredFile(u"csi\u009B.txt", "1", true), StoredFile(u"abc\u202Etxt.exe", "2", true),
                                StoredFile(u"lone\xD800", "3", true)});
    const std::string oddName = "odd\xff.smk";
    WriteFileBytes(scratch / "a.smk", container);
    WriteFileBytes(scratch / oddName, container);

    const RunResult text = RunSmk(scratch.Path(), {"list", "a.smk"}, kKey);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find("\u009B"), std::string::npos) << "a raw C1 control reached the terminal";
    EXPECT_EQ(text.out.find("\u202E"), std::string::npos) << "a raw direction override reached the terminal";
    EXPECT_NE(text.out.find("csi\\x9B.txt"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("abc\\u202Etxt.exe"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("lone\\uD800"), std::string::npos) << text.out;
    // The path as extracted beside the stored one, and the times labelled UTC.
    EXPECT_NE(text.out.find("modified (UTC)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  <=  D:\\base\\csi\\x9B.txt"), std::string::npos) << text.out;

    const RunResult extracted = RunSmk(scratch.Path(), {"extract", "-C", "out", oddName}, kKey);
    EXPECT_EQ(extracted.err.find("\u202E"), std::string::npos) << extracted.err;
    EXPECT_NE(extracted.err.find("odd\\xFF.smk: 3 files restored"), std::string::npos) << extracted.err;

    const RunResult json = RunSmk(scratch.Path(), {"list", "--json", oddName}, kKey);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(IsUtf8(json.out)) << json.out;
    EXPECT_NE(json.out.find("\"container\":\"odd\\udcff.smk\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"storedPath\":\"D:\\\\base\\\\lone\\ud800\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"path\":\"abc\\u202etxt.exe\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"extractPath\":\"csi\\u009b.txt\""), std::string::npos) << json.out;
}

TEST(SmkShell, ProgressLineFitsTheTerminalWidth)
{
    const int64_t gib = int64_t(1) << 30;
    for (const int columns : {80, 40, 20, 10, 3}) {
        SCOPED_TRACE(columns);
        const std::string line = smk::ProgressLine::Compose(gib / 3, gib, 2.5, columns);
        EXPECT_LT(line.size(), static_cast<std::size_t>(columns));
        EXPECT_EQ(line.rfind("33%", 0), columns > 3 ? 0u : std::string::npos) << line;
    }
    EXPECT_NE(smk::ProgressLine::Compose(gib / 3, gib, 2.5, 80).find("left"), std::string::npos);
}

// Links named on the command line are followed (as by cp and zip); links met inside a
// tree are left out with a line. When nothing can be stored, nothing is written.
TEST(SmkShell, CreateFollowsOperandLinksAndWritesNothingWhenNothingIsStored)
{
    Scratch scratch;
    fs::create_directories(scratch / "real" / "tree");
    WriteFileBytes(scratch / "real" / "file.txt", "file");
    WriteFileBytes(scratch / "real" / "tree" / "in.txt", "in");
    fs::create_symlink("../file.txt", scratch / "real" / "tree" / "inner-link");
    fs::create_symlink("real/file.txt", scratch / "file-link");
    fs::create_directory_symlink("real/tree", scratch / "tree-link");
    const RunResult created = RunSmk(scratch.Path(), {"create", "-o", "a.smk", "file-link", "tree-link"}, kKey);
    EXPECT_EQ(created.status, 1) << created.err;
    EXPECT_NE(created.err.find("inner-link: not a file or folder"), std::string::npos) << created.err;
    ASSERT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "a.smk"}, kKey).status, 0);
    EXPECT_EQ(TreeOf(scratch / "out"), (std::map<std::string, std::string>{
                                           {"file-link", "file"}, {"tree-link/", ""}, {"tree-link/in.txt", "in"}}));

    const RunResult nothing = RunSmk(scratch.Path(), {"create", "-o", "none.smk", "missing", "gone"}, kKey);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("nothing could be stored"), std::string::npos) << nothing.err;
    EXPECT_FALSE(fs::exists(scratch / "none.smk"));
}

// A container written inside one of its own input folders never holds itself (an
// older copy, when it is made again with --overwrite).
TEST(SmkShell, OutputContainerIsNeverStoredInItself)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    WriteFileBytes(scratch / "in" / "a.txt", "a");
    ASSERT_EQ(RunSmk(scratch.Path(), {"create", "-q", "-o", "in/all.smk", "in"}, kKey).status, 0);
    const RunResult again = RunSmk(scratch.Path(), {"create", "--overwrite", "-o", "in/all.smk", "in"}, kKey);
    EXPECT_EQ(again.status, 0) << again.err;
    const RunResult listed = RunSmk(scratch.Path(), {"list", "--json", "in/all.smk"}, kKey);
    EXPECT_NE(listed.out.find("\"files\":1,"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("in\\\\all.smk"), std::string::npos) << listed.out;
}

// A file that shrinks while it is read is stored as it was read, with a warning and
// status 1, and the files after it are stored as usual. The moment: the first read of
// the file, seen with inotify; the file is then cut.
TEST(SmkShell, FileThatShrinksWhileReadIsStoredAsReadAndTheRestGoesOn)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    const std::string original(64u << 20, 's');
    WriteFileBytes(scratch / "in" / "a-shrinks.bin", original);
    WriteFileBytes(scratch / "in" / "b-after.txt", "after");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, (scratch / "in" / "a-shrinks.bin").c_str(), IN_ACCESS);
    const int pid = StartSmk(scratch.Path(), {"create", "-q", "-o", "a.smk", "in"}, kKey);
    struct pollfd ready = {watch, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 20000), 1);
    fs::resize_file(scratch / "in" / "a-shrinks.bin", 1536u << 10);
    ::close(watch);
    const RunResult run = FinishSmk(pid);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("a-shrinks.bin: shrank while it was read; stored as read"), std::string::npos) << run.err;
    ASSERT_EQ(RunSmk(scratch.Path(), {"test", "-q", "a.smk"}, kKey).status, 0);
    ASSERT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "a.smk"}, kKey).status, 0);
    EXPECT_EQ(ReadFileBytes(scratch / "out" / "in" / "b-after.txt"), "after");
    const std::string stored = ReadFileBytes(scratch / "out" / "in" / "a-shrinks.bin");
    EXPECT_GE(stored.size(), 1536u << 10);
    EXPECT_LT(stored.size(), original.size());
    EXPECT_EQ(stored, original.substr(0, stored.size()));
}

// Bytes after the one entry of a single-file container are not part of it: list, test
// and extract say so and end with status 1.
TEST(SmkShell, BytesAfterASingleFileContainersEntryGetAWarning)
{
    Scratch scratch;
    WriteFileBytes(scratch / "x.smk",
                   LayoutWriter::Single(kKey, SMK_HEADER_KEY, StoredFile(u"x.txt", "x")) + "trailing");
    for (const std::string command : {"list", "test", "extract"}) {
        SCOPED_TRACE(command);
        const RunResult run = RunSmk(scratch.Path(), {command, "x.smk"}, kKey);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("8 bytes after the entry are not part of the container"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(scratch / "x.txt"), "x");
}

}  // namespace
