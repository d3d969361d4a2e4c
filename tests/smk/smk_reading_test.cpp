// Containers from other hands through the tool: made by the tests' own writer, sound
// ones in both name forms, hostile ones whose stored paths would lead anywhere but
// below the destination, damaged and cut ones, wrong keys and files that are no
// container, with the exit status of each.
#include <gtest/gtest.h>

#include "cipher/code_page_932.h"
#include "layout_writer.h"
#include "smk_runner.h"

using namespace smk_test;

namespace {

const std::string kKey = "abcd1234";

// Converts to code page 932 and fails the current test when the text has no form there, so every
// narrow name below is known to be representable.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    EXPECT_TRUE(cipher::Utf16ToCp932(text, narrow));
    return narrow;
}

// Both the stored path and the stored base begin with "D:\base"; the restores below show only the
// part after the base coming back, so "D:\base\日本語\ﾌｧｲﾙ.txt" is restored as "日本語/ﾌｧｲﾙ.txt". The
// wide form stores the same text as UTF-16LE instead of code page 932.
Record StoredFile(const std::u16string& path, const std::string& content, bool wide = false)
{
    Record record;
    record.wide = wide;
    record.path = wide ? Utf16Le(u"D:\\base\\" + path) : Narrow(u"D:\\base\\" + path);
    record.base = wide ? Utf16Le(u"D:\\base") : Narrow(u"D:\\base");
    record.content = content;
    return record;
}

// A folder record is a file record with no content, marked as a folder and given its own attribute
// and mode values.
Record StoredFolder(const std::u16string& path, bool wide = false)
{
    Record record = StoredFile(path, "", wide);
    record.folder = true;
    record.attributes = 0x10;
    record.mode = 0x41FF;
    return record;
}

TEST(SmkReading, ContainersOfTheLayoutAreListedAndRestoredInBothNameForms)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        Scratch scratch;
        // Folder parts of the stored path use a backslash, which the restore turns into a real
        // subfolder.
        Record file = StoredFile(u"日本語\\ﾌｧｲﾙ.txt", "content", wide);
        // The listing must show these attributes as the letters "RA", and the restored file must
        // lack owner write.
        file.attributes = 0x21;
        file.writeTime = 1234567890;
        WriteFileBytes(scratch / "a.smk",
                       LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {file, StoredFile(u"empty", "", wide)},
                                              {StoredFolder(u"日本語", wide), StoredFolder(u"空", wide)}));
        // The JSON listing keeps the stored backslash, escaped as a double backslash.
        const RunResult listed = RunSmk(scratch.Path(), {"list", "--json", "a.smk"}, kKey);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("\"path\":\"日本語\\\\ﾌｧｲﾙ.txt\""), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("\"modified\":\"2009-02-13T23:31:30Z\""), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("\"attributeLetters\":\"RA\""), std::string::npos) << listed.out;
        // The two folder records count as folders even though the file under one of them also
        // implies that folder.
        EXPECT_NE(listed.out.find("\"files\":2,\"folders\":2"), std::string::npos) << listed.out;

        const RunResult extracted = RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "a.smk"}, kKey);
        EXPECT_EQ(extracted.status, 0) << extracted.err;
        // TreeOf marks folders with a trailing slash and an empty content, so "空/" proves that an
        // empty folder record alone creates the folder.
        EXPECT_EQ(TreeOf(scratch / "out"),
                  (std::map<std::string, std::string>{
                      {"empty", ""}, {"日本語/", ""}, {"日本語/ﾌｧｲﾙ.txt", "content"}, {"空/", ""}}));
        // The restored modification time must equal the stored write time to the second.
        EXPECT_EQ(fs::last_write_time(scratch / "out" / "日本語" / "ﾌｧｲﾙ.txt").time_since_epoch(),
                  (fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1234567890))))
                      .time_since_epoch());
        EXPECT_EQ(fs::status(scratch / "out" / "日本語" / "ﾌｧｲﾙ.txt").permissions() & fs::perms::owner_write,
                  fs::perms::none);
    }
}

TEST(SmkReading, SingleFileContainerGoesBesideItselfOrBelowTheChosenFolder)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    WriteFileBytes(scratch / "in" / "x.smk",
                   LayoutWriter::Single(kKey, SMK_HEADER_KEY, StoredFile(u"deep\\down\\x.txt", "single")));
    // Without -C, the single-file container restores beside itself and only the leaf name is kept:
    // "deep\down\x.txt" becomes in/x.txt.
    EXPECT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "in/x.smk"}, kKey).status, 0);
    EXPECT_EQ(ReadFileBytes(scratch / "in" / "x.txt"), "single");
    // With -C, the leaf still goes directly into the chosen folder, not below deep/down.
    EXPECT_EQ(RunSmk(scratch.Path(), {"extract", "-q", "-C", "chosen", "in/x.smk"}, kKey).status, 0);
    EXPECT_EQ(TreeOf(scratch / "chosen"), (std::map<std::string, std::string>{{"x.txt", "single"}}));
}

// Stored paths that would reach outside the destination, or name what Windows cannot
// hold, cost their record only: the entries around them are restored, and nothing
// outside the destination appears or changes.
TEST(SmkReading, HostilePathsAreRefusedOneByOneAndNothingOutsideTheDestinationChanges)
{
    // Each entry is tried alone between two sound records, in both name forms; the list mixes
    // escapes by "..", roots, drive letters, streams, control characters, reserved device names,
    // trailing dots and spaces, and an empty name.
    const std::vector<std::u16string> hostile = {
        u"..\\evil.txt",
        u"a\\..\\..\\evil.txt",
        u".\\evil.txt",
        u"\\evil.txt",
        u"\\\\server\\share\\evil.txt",
        u"C:\\evil.txt",
        u"C:evil.txt",
        u"evil.txt:stream",
        u"a/../../evil.txt",
        u"evil\x01.txt",
        u"evil\nline.txt",
        u"evil?.txt",
        u"a\\\\evil.txt",
        u"evil.",
        u"evil ",
        u"CON",
        u"nul.txt",
        u"sub\\Com1.log",
        u"LPT9",
        u"aux .txt",
        u"",
        u"..",
        u"../evil.txt",
        u"/tmp/evil.txt",
    };
    for (const std::u16string& path : hostile) {
        for (const bool wide : {false, true}) {
            // The range loop yields references into the vector, so the pointer difference is the
            // entry's index, which names the failing case.
            SCOPED_TRACE(testing::Message() << (wide ? "wide #" : "narrow #") << (&path - hostile.data()));
            Scratch scratch;
            fs::create_directories(scratch / "around" / "keep");
            WriteFileBytes(scratch / "around" / "keep" / "file", "untouched");
            Record evil = StoredFile(path, "payload", wide);
            WriteFileBytes(scratch / "around" / "h.smk",
                           LayoutWriter::Gathered(
                               kKey, SMK_HEADER_KEY,
                               {StoredFile(u"first.txt", "1", wide), evil, StoredFile(u"last.txt", "2", wide)}));
            fs::create_directories(scratch / "around" / "dest" / "sub");
            // The whole scratch tree is taken before the run, including the container and the
            // untouched file, so any change anywhere under it shows below.
            const auto outside = TreeOf(scratch.Path());

            // No -C is given, so the gathered container restores into the working directory,
            // dest/sub, two levels below the container.
            const RunResult run = RunSmk(scratch / "around" / "dest" / "sub", {"extract", "-q", "../../h.smk"}, kKey);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
            EXPECT_EQ(TreeOf(scratch / "around" / "dest" / "sub"),
                      (std::map<std::string, std::string>{{"first.txt", "1"}, {"last.txt", "2"}}));
            auto now = TreeOf(scratch.Path());
            // Only the two expected files are removed from the comparison; any other new or
            // changed file fails it.
            for (const char* restored : {"around/dest/sub/first.txt", "around/dest/sub/last.txt"}) now.erase(restored);
            EXPECT_EQ(now, outside) << "something outside the destination appeared or changed";
            // "/tmp/evil.txt" lies outside the scratch tree, so it is checked on its own.
            EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
        }
    }
}

TEST(SmkReading, SymbolicLinkInTheDestinationIsNotFollowed)
{
    Scratch scratch;
    fs::create_directories(scratch / "elsewhere");
    fs::create_directories(scratch / "dest");
    // dest/docs is a link to a real folder, so following it would place x.txt in elsewhere.
    fs::create_directory_symlink(scratch / "elsewhere", scratch / "dest" / "docs");
    WriteFileBytes(scratch / "h.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"docs\\x.txt", "x")}));
    const RunResult run = RunSmk(scratch.Path(), {"extract", "-q", "-C", "dest", "h.smk"}, kKey);
    // Status 1 means the entry was refused while the run itself went on.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(fs::is_empty(scratch / "elsewhere")) << run.err;
}

TEST(SmkReading, WrongKeyAndFilesThatAreNoContainerEndWithStatusTwoAndWriteNothing)
{
    Scratch scratch;
    WriteFileBytes(scratch / "a.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"x.txt", "x")}));
    WriteFileBytes(scratch / "short.smk", std::string(20, 'x'));
    // 4096 identical bytes, long enough to pass any length check that "short.smk" fails.
    WriteFileBytes(scratch / "random.smk", std::string(4096, '\x5a'));
    // Made with the right key but another header key, so it must read as no container rather than
    // as a wrong key.
    WriteFileBytes(scratch / "other.smk", LayoutWriter::Gathered(kKey, "OtherKey", {StoredFile(u"x.txt", "x")}));
    struct Case {
        std::string container, key, message;
    };
    // "ABCD1234" differs from the key only in letter case, so key comparison must be
    // case-sensitive; "missing.smk" does not exist, and only its name is required in the message.
    for (const Case& c : std::vector<Case>{{"a.smk", "abcd1235", "wrong key"},
                                           {"a.smk", "ABCD1234", "wrong key"},
                                           {"short.smk", kKey, "not a container"},
                                           {"random.smk", kKey, "not a container"},
                                           {"other.smk", kKey, "not a container"},
                                           {"missing.smk", kKey, "missing.smk: "}}) {
        // Each command must fail the same way with status 2, which sets these apart from the
        // status 1 of damage inside a container.
        for (const std::string command : {"list", "test", "extract"}) {
            SCOPED_TRACE(c.container + " " + command);
            const std::vector<std::string> arguments =
                command == "extract" ? std::vector<std::string>{command, "-q", "-C", "out", c.container}
                                     : std::vector<std::string>{command, c.container};
            const RunResult run = RunSmk(scratch.Path(), arguments, c.key);
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
        // Checked after all three commands of a case, so an extract that wrote anything before
        // failing is caught.
        EXPECT_FALSE(fs::exists(scratch / "out" / "x.txt"));
    }
}

// A container cut anywhere: the files before the cut are restored, the file at the cut
// is absent (no part of it, no temporary), and the status is 1. A cut right where a
// file record is due is no end either: the header counts that record.
TEST(SmkReading, TruncatedContainerKeepsWhatCameBeforeAndLeavesNoPartialFile)
{
    const std::string whole = LayoutWriter::Gathered(
        kKey, SMK_HEADER_KEY, {StoredFile(u"first.txt", "first"), StoredFile(u"big.bin", std::string(1048577, 'b'))});
    // The offset just past the first file's content: fixed layout sizes, plus the base name
    // counted twice (as the stored base and as the start of the stored path), plus the 10 bytes of
    // "\first.txt" and the 5 bytes of "first".
    const std::size_t firstEnds = 49 + 69 + 2 * Narrow(u"D:\\base").size() + 10 + 5;
    // The cuts fall exactly where the second record is due, inside that record, inside the big
    // file's content, and one byte before the end.
    for (const std::size_t cut :
         {firstEnds, firstEnds + 10, firstEnds + 69 + 30, whole.size() - 1048000, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Scratch scratch;
        WriteFileBytes(scratch / "cut.smk", whole.substr(0, cut));
        const RunResult run = RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "cut.smk"}, kKey);
        // Even the cut at the record boundary gives status 1, because the header's file count
        // still expects the second record.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("the rest of the container is not restored"), std::string::npos) << run.err;
        EXPECT_EQ(TreeOf(scratch / "out"), (std::map<std::string, std::string>{{"first.txt", "first"}}));
        // test must reach the same verdict without writing anything.
        EXPECT_EQ(RunSmk(scratch.Path(), {"test", "-q", "cut.smk"}, kKey).status, 1);
    }
}

// A record whose lengths or size the format cannot hold, or that reach past the end,
// ends the container: where the next record begins is unknown. The files before it
// are restored, nothing of it or after it, and the message names the damage.
TEST(SmkReading, DamagedLengthsAndSizesEndTheContainer)
{
    struct Case {
        const char* what;
        // Each case rewrites fields of an otherwise sound record before the container is gathered,
        // so the writer emits the damaged values as they stand.
        void (*damage)(Record&);
        std::string message;
    };
    const std::string badLength = "damaged record: stored path too long";
    // Two path lengths are tried: the largest unsigned value and 260 for a narrow name, both
    // expected to be refused as too long.
    const std::vector<Case> cases = {
        {"path length 4 GiB - 1", [](Record& r) { r.pathBytes = 0xFFFFFFFFu; }, badLength},
        {"path length 260 narrow", [](Record& r) { r.pathBytes = 260; }, badLength},
        {"base length 100000", [](Record& r) { r.baseBytes = 100000; }, "damaged record: stored base folder too long"},
        {"odd wide length",
         [](Record& r) {
             r.path = Utf16Le(u"D:\\base\\bad.txt");
             r.base = Utf16Le(u"D:\\base");
             r.wide = true;
             // A UTF-16 name must have an even byte count; one byte less than the real size makes
             // it odd.
             r.pathBytes = static_cast<uint32_t>(r.path.size()) - 1;
         },
         "damaged record: wide name of odd length"},
        {"names form 7", [](Record& r) { r.namesForm = 7; }, "damaged record: unknown name form"},
        {"negative size", [](Record& r) { r.size = -1; }, "damaged record: negative size"},
        {"most negative size", [](Record& r) { r.size = INT64_MIN; }, "damaged record: negative size"},
        {"size beyond the file", [](Record& r) { r.size = 1000000; },
         "damaged record: size reaches past the end of the container"},
        {"largest size", [](Record& r) { r.size = INT64_MAX; },
         "damaged record: size reaches past the end of the container"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        Record damaged = StoredFile(u"bad.txt", "bad content");
        c.damage(damaged);
        WriteFileBytes(scratch / "h.smk",
                       LayoutWriter::Gathered(kKey, SMK_HEADER_KEY,
                                              {StoredFile(u"first.txt", "1"), damaged, StoredFile(u"last.txt", "2")}));
        const RunResult run = RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "h.smk"}, kKey);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message + "; the rest of the container is not restored"), std::string::npos)
            << run.err;
        // last.txt is absent as well, since after a damaged record the start of the next one is
        // unknown.
        EXPECT_EQ(TreeOf(scratch / "out"), (std::map<std::string, std::string>{{"first.txt", "1"}}));
    }
}

// One name, one file per run: a later entry that leads to a file this run restored
// (the same stored name again, names that become one on this system, the same name in
// a later container of the run) never replaces it, with --overwrite or without; it
// gets a line and status 1.
TEST(SmkReading, LaterEntryNeverReplacesAFileTheSameRunRestored)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Record>> containers;
        std::string restoredName;
    };
    // Both unpaired surrogates become U+FFFD when converted, so two stored names turn into the one
    // UTF-8 name "x\xEF\xBF\xBD".
    const std::vector<Case> cases = {
        {"unpaired surrogates that both become U+FFFD",
         {{StoredFile(u"x\xD800", "first", true), StoredFile(u"x\xD801", "second", true)}},
         "x\xEF\xBF\xBD"},
        {"the same record twice", {{StoredFile(u"x", "first"), StoredFile(u"x", "second")}}, "x"},
        {"a later container of the run", {{StoredFile(u"x", "first")}, {StoredFile(u"x", "second")}}, "x"},
    };
    for (const Case& c : cases) {
        // --overwrite must not change the outcome: it never lets a later entry replace a file this
        // same run restored.
        for (const bool overwrite : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (overwrite ? ", --overwrite" : ""));
            Scratch scratch;
            std::vector<std::string> arguments = {"extract", "-q", "-C", "out"};
            if (overwrite) arguments.push_back("--overwrite");
            // Each inner list becomes its own container, c0.smk, c1.smk and so on, all given to
            // one extract run in that order.
            for (std::size_t at = 0; at < c.containers.size(); ++at) {
                const std::string name = "c" + std::to_string(at) + ".smk";
                WriteFileBytes(scratch / name, LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, c.containers[at]));
                arguments.push_back(name);
            }
            const RunResult run = RunSmk(scratch.Path(), arguments, kKey);
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("already restored from another entry of this run"), std::string::npos) << run.err;
            // Only the first entry's content survives, whatever the case.
            EXPECT_EQ(TreeOf(scratch / "out"), (std::map<std::string, std::string>{{c.restoredName, "first"}}));
        }
    }
}

}  // namespace
