// Sealed containers (".smkx") through the tool: made with create --sealed and read back by
// list, test and extract; the passphrase's rules; a wrong passphrase told before anything
// is written; and a table of tampering that extract refuses with the message that the
// container was changed or damaged and nothing under a final name. Containers made by
// smk.exe under Wine (fixtures/) open here too.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

#include "cipher/container_writing.h"
#include "cipher/sealed_run.h"
#include "cipher/stored_entry.h"
#include "smk_runner.h"

using namespace smk_test;

namespace {

// Few rounds for the tests' containers; the readers take any count from 1,000 on.
const std::vector<std::string> kFewRounds = {"SMK_TEST_SEALED_ITERATIONS=1000"};
const std::string kPassphrase = "封印の合言葉 seal";  // 15 characters: too long for a ".smk" key

// Bytes of the sealed layout: the header, then chunks of 64 KiB and a 16-byte tag each.
constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kStoredChunkBytes = 65536 + 16;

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

RunResult Sealed(const fs::path& folder, const std::vector<std::string>& arguments,
                 const std::string& key = kPassphrase)
{
    RunSetting setting;
    setting.environment = kFewRounds;
    return RunSmkWith(folder, arguments, key, setting);
}

// The regular files below `root` (relative paths).
std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    return files;
}

// A tree of a multi-chunk file, a Japanese name and an empty folder.
void MakeTree(const fs::path& root)
{
    fs::create_directories(root / "書類" / "空");
    WriteFileBytes(root / "large.bin", Pattern(300000, 7));
    WriteFileBytes(root / "書類" / "メモ.txt", "封印された内容");
    WriteFileBytes(root / "empty.txt", "");
}

TEST(SmkSealed, GatheredContainerRoundTripsAndNamesItsFormat)
{
    Scratch scratch;
    MakeTree(scratch / "src");
    const RunResult created = Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "box.smkx", "src"});
    ASSERT_EQ(created.status, 0) << created.err;

    const RunResult listed = Sealed(scratch.Path(), {"list", "--json", "box.smkx"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"format\":\"smkx\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\"files\":3,\"folders\":3"), std::string::npos) << listed.out;
    const RunResult text = Sealed(scratch.Path(), {"list", "box.smkx"});
    EXPECT_NE(text.out.find("box.smkx: sealed gathered container"), std::string::npos) << text.out;

    const RunResult tested = Sealed(scratch.Path(), {"test", "box.smkx"});
    EXPECT_EQ(tested.status, 0) << tested.err;
    // 300,000 content bytes and the records: five 64 KiB chunks, every one verified.
    EXPECT_NE(tested.err.find("OK, 3 files, 3 folders, 5 chunks verified"), std::string::npos) << tested.err;

    const RunResult extracted = Sealed(scratch.Path(), {"extract", "-q", "-C", "out", "box.smkx"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(TreeOf(scratch / "out" / "src"), TreeOf(scratch / "src"));
}

TEST(SmkSealed, EachFileGetsAContainerNamedSmkxAndOneRunReadsBothFormats)
{
    Scratch scratch;
    MakeTree(scratch / "src");
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "--sealed", "-q", "--each", "each", "src"}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(scratch / "each" / "src" / "large.bin.smkx"));
    EXPECT_TRUE(fs::is_regular_file(scratch / "each" / "src" / "書類" / "メモ.txt.smkx"));
    EXPECT_FALSE(fs::exists(scratch / "each" / "src" / "large.bin.smk"));

    // A ".smk" made under a key that fits both rules, read in the same run as the sealed one.
    const std::string both = "abcd1234";
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "-q", "-o", "old.smk", "src/large.bin"}, both).status, 0);
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "new.smkx", "src/large.bin"}, both).status, 0);
    const RunResult listed = Sealed(scratch.Path(), {"list", "--json", "old.smk", "new.smkx"}, both);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"container\":\"old.smk\",\"format\":\"smk\""), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\"container\":\"new.smkx\",\"format\":\"smkx\""), std::string::npos) << listed.out;

    const RunResult extracted =
        Sealed(scratch.Path(), {"extract", "-q", "each/src/large.bin.smkx", "each/src/書類/メモ.txt.smkx"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(ReadFileBytes(scratch / "each" / "src" / "large.bin"), Pattern(300000, 7));
    EXPECT_EQ(ReadFileBytes(scratch / "each" / "src" / "書類" / "メモ.txt"), "封印された内容");
}

// -o takes the name given; one that names the other format is written, with a warning.
TEST(SmkSealed, AGatheredNameThatNamesTheOtherFormatIsWrittenWithAWarning)
{
    struct Case {
        bool sealed;
        const char* name;
        bool warned;
    };
    const Case cases[] = {
        {true, "ok.smkx", false}, {true, "OK2.SMKX", false}, {true, "plain.smk", true},
        {true, "noext", true},    {false, "ok.smk", false},  {false, "odd.smkx", true},
    };
    Scratch scratch;
    WriteFileBytes(scratch / "a.txt", "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"create", "-q", "-o", c.name, "a.txt"};
        if (c.sealed) arguments.insert(arguments.begin() + 1, "--sealed");
        const RunResult created = Sealed(scratch.Path(), arguments, c.sealed ? kPassphrase : "abcd1234");
        EXPECT_EQ(created.status, 0) << created.err;
        EXPECT_TRUE(fs::is_regular_file(scratch / c.name));
        EXPECT_EQ(created.err.rfind("smk: warning: ", 0) == 0, c.warned) << created.err;
        EXPECT_EQ(created.err.find(c.sealed ? "is named NAME.smkx" : "is named NAME.smk;") != std::string::npos,
                  c.warned)
            << created.err;
    }
}

TEST(SmkSealed, NewContainersStoreSixHundredThousandRoundsUnlessATestAsksForFewer)
{
    Scratch scratch;
    WriteFileBytes(scratch / "a.txt", "a");
    ASSERT_EQ(RunSmk(scratch.Path(), {"create", "--sealed", "-q", "-o", "a.smkx", "a.txt"}, kPassphrase).status, 0);
    const std::string header = ReadFileBytes(scratch / "a.smkx").substr(0, kHeaderBytes);
    const auto count = [](const std::string& bytes) {
        return uint32_t(uint8_t(bytes[12])) | uint32_t(uint8_t(bytes[13])) << 8 | uint32_t(uint8_t(bytes[14])) << 16 |
               uint32_t(uint8_t(bytes[15])) << 24;
    };
    EXPECT_EQ(count(header), 600000u);
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "b.smkx", "a.txt"}).status, 0);
    EXPECT_EQ(count(ReadFileBytes(scratch / "b.smkx")), 1000u);
}

TEST(SmkSealed, PassphraseHasEightToSixtyFourCharactersOfAnyScriptAsTyped)
{
    struct Case {
        std::string passphrase;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"1234567", false},                               // 7 characters
        {"12345678", true},                               // 8
        {std::string(64, 'x'), true},                     // 64
        {std::string(65, 'x'), false},                    // 65
        {"パスフレーズ長い", true},                       // 8 characters, 24 bytes
        {"Пароль😀😀", true},                               // Cyrillic and emoji outside the BMP
        {"\xff\xfe invalid utf-8", false},                // no UTF-8 text
        {"ключ-Ключ-κλειδί-مفتاح-キー-열쇠-钥匙", true},  // any script, more than 16 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passphrase);
        Scratch scratch;
        WriteFileBytes(scratch / "a.txt", "a");
        const RunResult created =
            Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "a.smkx", "a.txt"}, c.passphrase);
        EXPECT_EQ(created.status, c.accepted ? 0 : 2) << created.err;
        EXPECT_EQ(fs::exists(scratch / "a.smkx"), c.accepted);
        if (!c.accepted) continue;
        const RunResult extracted = Sealed(scratch.Path(), {"extract", "-q", "-C", "out", "a.smkx"}, c.passphrase);
        EXPECT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(ReadFileBytes(scratch / "out" / "a.txt"), "a");
    }
    // The ".smk" rules still hold without --sealed: 15 characters are too many there.
    Scratch scratch;
    WriteFileBytes(scratch / "a.txt", "a");
    EXPECT_EQ(Sealed(scratch.Path(), {"create", "-q", "-o", "a.smk", "a.txt"}, "0123456789abcdefg").status, 2);
}

TEST(SmkSealed, WrongPassphraseIsToldBeforeAnythingIsWritten)
{
    Scratch scratch;
    MakeTree(scratch / "src");
    // "é" composed and decomposed: the same text to a reader, other bytes, another passphrase.
    ASSERT_EQ(
        Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "box.smkx", "src"}, "caf\xc3\xa9 au lait").status, 0);
    for (const std::string wrong : {std::string("cafe\xcc\x81 au lait"), std::string("another passphrase")}) {
        SCOPED_TRACE(wrong);
        const RunResult extracted = Sealed(scratch.Path(), {"extract", "-C", "out", "box.smkx"}, wrong);
        EXPECT_EQ(extracted.status, 2) << extracted.err;
        EXPECT_NE(extracted.err.find("wrong key"), std::string::npos) << extracted.err;
        EXPECT_FALSE(fs::exists(scratch / "out"));
        const RunResult listed = Sealed(scratch.Path(), {"list", "box.smkx"}, wrong);
        EXPECT_EQ(listed.status, 2);
        EXPECT_EQ(listed.out, "");
    }
    // A key that fits only the ".smk" rules cannot open a sealed container.
    const RunResult shortKey = Sealed(scratch.Path(), {"test", "box.smkx"}, "abcd");
    EXPECT_EQ(shortKey.status, 2);
    EXPECT_NE(shortKey.err.find("8 to 64 characters"), std::string::npos) << shortKey.err;
}

// One stored change to a container and what a reader must say of it.
struct Tampering {
    const char* what;
    std::string (*change)(std::string);
    const char* message;
};

std::string FlipBit(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
}

std::string Chunk(const std::string& bytes, std::size_t index)
{
    return bytes.substr(kHeaderBytes + index * kStoredChunkBytes, kStoredChunkBytes);
}

std::size_t ChunkCount(const std::string& bytes)
{
    return (bytes.size() - kHeaderBytes + kStoredChunkBytes - 1) / kStoredChunkBytes;
}

std::string SwapChunks(std::string bytes, std::size_t first, std::size_t second)
{
    const std::string a = Chunk(bytes, first);
    const std::string b = Chunk(bytes, second);
    bytes.replace(kHeaderBytes + first * kStoredChunkBytes, a.size(), b);
    bytes.replace(kHeaderBytes + first * kStoredChunkBytes + b.size(), a.size(), a);
    return bytes;
}

const std::vector<Tampering> kTamperings = {
    {"version", [](std::string b) { return FlipBit(b, 8); }, "does not know"},
    {"iteration count", [](std::string b) { return FlipBit(b, 13); }, "wrong key"},
    {"salt", [](std::string b) { return FlipBit(b, 20); }, "wrong key"},
    {"seed", [](std::string b) { return FlipBit(b, 40); }, "wrong key"},
    {"header MAC", [](std::string b) { return FlipBit(b, 70); }, "wrong key"},
    {"first chunk", [](std::string b) { return FlipBit(b, kHeaderBytes + 5); }, "changed or damaged"},
    {"middle chunk", [](std::string b) { return FlipBit(b, kHeaderBytes + 2 * kStoredChunkBytes + 99); },
     "changed or damaged"},
    {"tag of a chunk", [](std::string b) { return FlipBit(b, kHeaderBytes + 2 * kStoredChunkBytes - 3); },
     "changed or damaged"},
    {"last chunk", [](std::string b) { return FlipBit(b, b.size() - 20); }, "changed or damaged"},
    {"cut at a chunk boundary",
     [](std::string b) { return b.substr(0, kHeaderBytes + (ChunkCount(b) - 1) * kStoredChunkBytes); },
     "changed or damaged"},
    {"cut inside a chunk", [](std::string b) { return b.substr(0, b.size() - 100); }, "changed or damaged"},
    {"two chunks swapped", [](std::string b) { return SwapChunks(b, 1, 2); }, "changed or damaged"},
    {"bytes appended", [](std::string b) { return b + "more"; }, "changed or damaged"},
    {"a whole chunk appended", [](std::string b) { return b + Chunk(b, 1); }, "changed or damaged"},
    {"the last chunk moved before the one before it",
     [](std::string b) {
         const std::size_t last = ChunkCount(b) - 1;
         const std::string tail = b.substr(kHeaderBytes + last * kStoredChunkBytes);
         const std::string before = Chunk(b, last - 1);
         return b.substr(0, kHeaderBytes + (last - 1) * kStoredChunkBytes) + tail + before;
     },
     "changed or damaged"},
};

TEST(SmkSealed, TamperedContainersAreRefusedWithNothingUnderAFinalName)
{
    Scratch scratch;
    // One file across five chunks, every chunk holding some of it: in a gathered
    // container, and in a single-file one (whose records end where its file does).
    WriteFileBytes(scratch / "large.bin", Pattern(300000, 9));
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "--sealed", "-q", "-o", "box.smkx", "large.bin"}).status, 0);
    ASSERT_EQ(Sealed(scratch.Path(), {"create", "--sealed", "-q", "--each", "each", "large.bin"}).status, 0);
    for (const fs::path& made : {scratch / "box.smkx", scratch / "each" / "large.bin.smkx"}) {
        const std::string sound = ReadFileBytes(made);
        ASSERT_EQ(ChunkCount(sound), 5u);
        for (const Tampering& tampering : kTamperings) {
            SCOPED_TRACE(made.filename().string() + ": " + tampering.what);
            const std::string changed = tampering.change(sound);
            ASSERT_NE(changed, sound);
            WriteFileBytes(scratch / "changed.smkx", changed);
            fs::remove_all(scratch / "out");
            const RunResult extracted = Sealed(scratch.Path(), {"extract", "-C", "out", "changed.smkx"});
            EXPECT_NE(extracted.status, 0) << extracted.err;
            EXPECT_NE(extracted.err.find(tampering.message), std::string::npos) << extracted.err;
            EXPECT_EQ(FilesBelow(scratch / "out"), std::vector<std::string>{});
            const RunResult tested = Sealed(scratch.Path(), {"test", "changed.smkx"});
            EXPECT_NE(tested.status, 0);
            EXPECT_NE(tested.err.find(tampering.message), std::string::npos) << tested.err;
        }
    }
}

// Sealed chunks cannot be written again, so a file that shrinks while it is read makes
// the container be written again from the start, holding the file as it is then. The
// moment: the first read of the file, seen with inotify; the file is then cut.
TEST(SmkSealed, FileThatShrinksWhileReadIsStoredAsItIsThenInAContainerWrittenAgain)
{
    Scratch scratch;
    fs::create_directories(scratch / "in");
    const std::string original(64u << 20, 's');
    WriteFileBytes(scratch / "in" / "a-shrinks.bin", original);
    WriteFileBytes(scratch / "in" / "b-after.txt", "after");
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, (scratch / "in" / "a-shrinks.bin").c_str(), IN_ACCESS);
    RunSetting setting;
    setting.environment = kFewRounds;
    const int pid = StartSmk(scratch.Path(), {"create", "--sealed", "-q", "-o", "a.smkx", "in"}, kPassphrase, setting);
    struct pollfd ready = {watch, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 20000), 1);
    fs::resize_file(scratch / "in" / "a-shrinks.bin", 1536u << 10);
    ::close(watch);
    const RunResult run = FinishSmk(pid);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("a-shrinks.bin: shrank while it was read; the container is written again"),
              std::string::npos)
        << run.err;
    ASSERT_EQ(Sealed(scratch.Path(), {"test", "-q", "a.smkx"}).status, 0);
    ASSERT_EQ(Sealed(scratch.Path(), {"extract", "-q", "-C", "out", "a.smkx"}).status, 0);
    EXPECT_EQ(ReadFileBytes(scratch / "out" / "in" / "b-after.txt"), "after");
    EXPECT_EQ(ReadFileBytes(scratch / "out" / "in" / "a-shrinks.bin"), std::string(1536u << 10, 's'));
}

// Sealed bytes of the records written through the cipher's writer into a memory buffer.
class MemorySink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        stored.append(static_cast<const char*>(bytes), length);
        return true;
    }
    std::string stored;
};

TEST(SmkSealed, ASealedStreamThatGoesOnAfterItsRecordsIsRefused)
{
    // Sound chunks that hold more than a single-file container's record: no writer of the
    // tool makes them, and a reader must not take the records' end for the stream's.
    const std::string passphrase = "another writer";
    cipher::SealedRun run;
    ASSERT_TRUE(run.Start({reinterpret_cast<const uint8_t*>(passphrase.data()), passphrase.size()},
                          cipher::SealedRunSettings::ForTests(1000, 16)));
    for (const std::string after : {std::string(), std::string("more bytes")}) {
        SCOPED_TRACE(after.size());
        MemorySink file;
        std::unique_ptr<cipher::SealedChunkSink> stream = run.BeginContainer(file);
        ASSERT_NE(stream, nullptr);
        cipher::ContainerWriter writer = cipher::ContainerWriter::ForSealedStream(*stream);
        std::string content = "content";
        cipher::SourceFacts facts;
        facts.size = static_cast<int64_t>(content.size());
        const cipher::StoredNames names{false, "C:\\base\\a.txt", "C:\\base"};
        ASSERT_TRUE(writer.WriteHeader(cipher::kSingleFileKind, 1, facts.size));
        ASSERT_TRUE(writer.WriteRecord(cipher::MakeEntryHeader(names, facts), names));
        ASSERT_TRUE(
            writer.WriteChunk(reinterpret_cast<uint8_t*>(content.data()), static_cast<uint32_t>(content.size())));
        ASSERT_TRUE(stream->Write(after.data(), after.size()));
        ASSERT_TRUE(stream->Finish());

        Scratch scratch;
        WriteFileBytes(scratch / "a.txt.smkx", file.stored);
        const RunResult extracted = Sealed(scratch.Path(), {"extract", "-C", "out", "a.txt.smkx"}, passphrase);
        if (after.empty()) {
            EXPECT_EQ(extracted.status, 0) << extracted.err;
            EXPECT_EQ(ReadFileBytes(scratch / "out" / "a.txt"), "content");
            continue;
        }
        EXPECT_NE(extracted.status, 0);
        EXPECT_NE(extracted.err.find("bytes after its last entry"), std::string::npos) << extracted.err;
        const RunResult tested = Sealed(scratch.Path(), {"test", "a.txt.smkx"}, passphrase);
        EXPECT_NE(tested.status, 0);
    }
}

// The fixtures: containers made once by smk.exe under Wine (CNG) and once by the native
// smk (libcrypto), of the same tree, with SMK_TEST_SEALED_ITERATIONS=1000; the Windows
// build's tests open the native one (tests/smk/CMakeLists.txt).
TEST(SmkSealed, ContainersMadeOnEitherPlatformOpenHere)
{
    for (const char* name : {"made_under_wine.smkx", "made_natively.smkx"}) {
        SCOPED_TRACE(name);
        Scratch scratch;
        const fs::path fixture = fs::path(SMK_FIXTURE_DIR) / name;
        const RunResult extracted =
            Sealed(scratch.Path(), {"extract", "-q", "-C", "out", fixture.string()}, "封印の鍵 – fixture");
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(ReadFileBytes(scratch / "out" / "tree" / "pattern.bin"), Pattern(150000, 2026));
        EXPECT_EQ(ReadFileBytes(scratch / "out" / "tree" / "名前.txt"), "どちらでも開く");
        EXPECT_TRUE(fs::is_directory(scratch / "out" / "tree" / "空"));
    }
}

}  // namespace
