// Round trips through the tool on Linux: a tree with Japanese, wide and empty names,
// an empty file, files of 1 MiB and 1 MiB + 1, a read-only file, put into containers
// of both kinds and restored; and the stored bytes of a container compared with the
// tests' own writer.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "cipher/code_page_932.h"
#include "layout_writer.h"
#include "smk/utf_text.h"
#include "smk_runner.h"

using namespace smk_test;

namespace {

const std::string kKey = "abcd1234";

// Fills the bytes from a linear congruential sequence, taking the top byte of each state; the same
// seed always gives the same bytes, and different seeds give different contents, so files of equal
// size cannot be confused.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The tree of the round trips; names chosen to need both stored forms.
void MakeTree(const fs::path& root)
{
    // The tree mixes names that code page 932 can hold (Japanese, half-width katakana) with names
    // it cannot (©, ⛄, 😀, é), so one container needs both stored forms.
    fs::create_directories(root / "日本語フォルダ" / "下");
    fs::create_directories(root / "空のフォルダ");
    fs::create_directories(root / "wide ©2024 ⛄" / "😀");
    WriteFileBytes(root / "empty.bin", "");
    // Sizes of exactly 1 MiB and 1 MiB + 1 put the end of a file on and just past a 1 MiB
    // boundary.
    WriteFileBytes(root / "mebi.bin", Pattern(1048576, 1));
    WriteFileBytes(root / "mebi+1.bin", Pattern(1048577, 2));
    WriteFileBytes(root / "日本語フォルダ" / "下" / "ファイル.txt", "こんにちは");
    WriteFileBytes(root / "wide ©2024 ⛄" / "😀" / "é.txt", "wide names");
    WriteFileBytes(root / "ｶﾀｶﾅ.txt", "half-width");
    WriteFileBytes(root / "readonly.txt", "keep me");
    // Removing every write bit makes this the read-only file whose attribute must come back.
    fs::permissions(root / "readonly.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Times are set after all writes and only on files, with the access time first and the
    // modification time second, so every file carries the same known pair that ExpectSameFiles
    // checks.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        struct timespec times[2] = {{1500000000, 0}, {1600000000, 0}};
        ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
    }
}

// Times first: reading the contents moves the access times.
void ExpectSameFiles(const fs::path& expected, const fs::path& restored)
{
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const fs::path twin = restored / fs::relative(entry.path(), expected);
        struct stat original {
        }, copy{};
        // The restored copy is stat-ed before anything reads it; TreeOf, which reads contents,
        // comes last.
        ASSERT_EQ(::stat(twin.c_str(), &copy), 0) << twin;
        ::stat(entry.path().c_str(), &original);
        EXPECT_EQ(copy.st_mtim.tv_sec, 1600000000) << twin;
        EXPECT_EQ(copy.st_atim.tv_sec, 1500000000) << twin;
        // Only the owner write bit is compared, since that is what carries read-only; the other
        // permission bits depend on the umask.
        EXPECT_EQ((copy.st_mode & S_IWUSR) == 0, (original.st_mode & S_IWUSR) == 0) << twin;
    }
    EXPECT_EQ(TreeOf(restored), TreeOf(expected));
}

TEST(SmkRoundTrip, GatheredContainerRestoresTheTreeWithTimesAndReadOnly)
{
    Scratch scratch;
    MakeTree(scratch / "tree");
    // -o gathers the whole tree into one container.
    const RunResult created = RunSmk(scratch.Path(), {"create", "-q", "-o", "all.smk", "tree"}, kKey);
    ASSERT_EQ(created.status, 0) << created.err;
    const RunResult tested = RunSmk(scratch.Path(), {"test", "-q", "all.smk"}, kKey);
    EXPECT_EQ(tested.status, 0) << tested.err;
    const RunResult extracted = RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "all.smk"}, kKey);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // The restore keeps the top folder name, so the tree comes back under out/tree.
    ExpectSameFiles(scratch / "tree", scratch / "out" / "tree");
    // Checked apart because ExpectSameFiles walks only files, and an empty folder holds none.
    EXPECT_TRUE(fs::is_directory(scratch / "out" / "tree" / "空のフォルダ"));

    // A second restore into the same folder skips every file and changes nothing.
    const auto before = TreeOf(scratch / "out");
    const RunResult again = RunSmk(scratch.Path(), {"extract", "-q", "-C", "out", "all.smk"}, kKey);
    // Without --overwrite every existing file is skipped, which gives status 1 rather than 0.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists, skipped"), std::string::npos) << again.err;
    EXPECT_EQ(TreeOf(scratch / "out"), before);
}

TEST(SmkRoundTrip, OneContainerPerFileMirrorsTheFoldersAndRestoresBesideItself)
{
    Scratch scratch;
    MakeTree(scratch / "tree");
    // --each writes one container per file under each/, mirroring the source folders and adding
    // ".smk".
    const RunResult created = RunSmk(scratch.Path(), {"create", "-q", "--each", "each", "tree"}, kKey);
    ASSERT_EQ(created.status, 0) << created.err;
    std::vector<std::string> containers;
    // TreeOf marks folders with a trailing slash; only the container files are kept.
    for (const auto& [name, content] : TreeOf(scratch / "each")) {
        if (name.back() != '/') containers.push_back(name);
    }
    // The order is the map's byte order of the names, not the order in which the containers were
    // created.
    EXPECT_EQ(containers, (std::vector<std::string>{"tree/empty.bin.smk", "tree/mebi+1.bin.smk", "tree/mebi.bin.smk",
                                                    "tree/readonly.txt.smk", "tree/wide ©2024 ⛄/😀/é.txt.smk",
                                                    "tree/日本語フォルダ/下/ファイル.txt.smk", "tree/ｶﾀｶﾅ.txt.smk"}));
    std::vector<std::string> arguments = {"extract", "-q"};
    for (const std::string& name : containers) arguments.push_back("each/" + name);
    const RunResult extracted = RunSmk(scratch.Path(), arguments, kKey);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const std::string& name : containers) {
        // Dropping the four characters of ".smk" gives the restored file, which lies beside its
        // container, and the matching source path under scratch.
        const fs::path restored = scratch / "each" / name.substr(0, name.size() - 4);
        const fs::path source = scratch / name.substr(0, name.size() - 4);
        EXPECT_EQ(ReadFileBytes(restored), ReadFileBytes(source)) << name;
        struct stat copy {};
        ASSERT_EQ(::stat(restored.c_str(), &copy), 0) << restored;
        EXPECT_EQ(copy.st_mtim.tv_sec, 1600000000);
    }
}

// The stored bytes of a single-file container are those the layout asks for: the
// same bytes as the tests' writer makes from the file's names, facts and content.
TEST(SmkRoundTrip, SingleFileContainerIsByteForByteTheLayout)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    const std::string content = Pattern(1048577, 7);
    for (const std::string name : {"plain.txt", "日本語.txt", "wide é.txt"}) {
        WriteFileBytes(scratch / "in" / name, content);
        struct timespec times[2] = {{1500000000, 0}, {1600000000, 0}};
        ::utimensat(AT_FDCWD, (scratch / "in" / name).c_str(), times, 0);
        const RunResult created = RunSmk(scratch.Path(), {"create", "-q", "--each", "out", "in/" + name}, kKey);
        ASSERT_EQ(created.status, 0) << created.err;

        // The expected base is the canonical absolute folder, with symbolic links resolved and the
        // leading slash dropped, written as a Windows path under "Z:" with backslashes.
        std::u16string base = u"Z:";
        for (const auto& part : fs::canonical(scratch / "in").relative_path()) {
            std::u16string text;
            smk::Utf8ToUtf16(part.string(), text);
            base += u"\\" + text;
        }
        std::u16string leaf;
        smk::Utf8ToUtf16(name, leaf);
        Record record;
        std::string narrowPath, narrowBase;
        // The record is stored wide when either the full path or the base cannot be converted to
        // code page 932.
        record.wide =
            !(cipher::Utf16ToCp932(base + u"\\" + leaf, narrowPath) && cipher::Utf16ToCp932(base, narrowBase));
        record.path = record.wide ? Utf16Le(base + u"\\" + leaf) : narrowPath;
        record.base = record.wide ? Utf16Le(base) : narrowBase;
        record.content = content;
        record.accessTime = 1500000000;
        // Linux gives no creation time here, so the expected record repeats the write time in that
        // field.
        record.writeTime = record.creationTime = 1600000000;
        // Only the name with é forces the wide form; the Japanese name fits code page 932.
        EXPECT_EQ(record.wide, name == "wide é.txt");
        const std::string expected = LayoutWriter::Single(kKey, SMK_HEADER_KEY, record);
        // EXPECT_TRUE on == reports only the name, not both containers of more than 1 MiB, when
        // the bytes differ.
        EXPECT_TRUE(ReadFileBytes(scratch / "out" / (name + ".smk")) == expected) << name;
    }
}

}  // namespace
