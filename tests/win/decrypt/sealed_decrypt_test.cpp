// The decryption job and the sealed format (".smkx"), with the modal questions answered
// from a script: the dialog asked for the format the container's first bytes say, the
// passphrase proven against the header before anything is written, a round trip of both
// kinds (content, folders, times, attributes), the key kept for the next container of
// either format only when it fits that format's rules, one derivation for a folder of
// containers from one run, and the table of tampering: each changed container refused
// with its line, nothing under a final name, no temporary left, the sources unchanged,
// and the run going on with its next container.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "creation_times.h"
#include "decrypt/run_keys.h"
#include "decrypt_fixture.h"
#include "free_space_figures.h"
#include "sealed_container_writer.h"

using namespace test_support;

namespace {

constexpr wchar_t kPassphrase[] = L"封印の合言葉 sealed";
const std::wstring kChangedOrDamaged = L"Error：暗号ファイルが改変されているか、壊れています。---> ";

std::string Utf8(const std::wstring& text)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::wstring ChangedLine(const std::wstring& container)
{
    return kChangedOrDamaged + container + L"\r\n";
}

// The names of files below `root` that end like a temporary of the program.
std::vector<std::wstring> Temporaries(const std::wstring& root)
{
    std::vector<std::wstring> found;
    for (const auto& entry : TreeOf(root)) {
        const std::wstring& name = entry.first;
        if (name.size() >= 7 && name.compare(name.size() - 7, 7, L".vkpart") == 0) found.push_back(name);
    }
    return found;
}

class SealedDecryptTest : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        decrypt::ForgetRunKeys();
        theJobState->ContainerEntryTotal = 0;
    }

    void TearDown() override
    {
        decrypt::ForgetRunKeys();
        DecryptTest::TearDown();
    }

    void AnswerPassphrase(const std::wstring& passphrase = kPassphrase, bool sameForAll = false)
    {
        AnswerKey(passphrase, sameForAll);
    }

    std::vector<cipher::ContainerFormat> AskedFormats() const
    {
        std::vector<cipher::ContainerFormat> formats;
        for (const auto& asked : questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey))
            formats.push_back(asked.format);
        return formats;
    }

    SealedWriter m_writer{Utf8(kPassphrase)};
};

// The facts of a source as a record stores them, read from the file itself.
WrittenEntry EntryOfSource(const std::wstring& path, const std::wstring& base)
{
    WrittenEntry entry = WrittenEntry::File(path, base, ScratchFolder::ReadFile(path));
    const struct _stat64 status = StatOf(path);
    entry.attributes = GetFileAttributesW(path.c_str());
    entry.accessTime = status.st_atime;
    entry.writeTime = status.st_mtime;
    entry.creationTime = status.st_ctime;
    return entry;
}

TEST_F(SealedDecryptTest, GatheredSealedContainerRestoresFilesFoldersTimesAndAttributes)
{
    ASSERT_TRUE(m_writer.Started());
    // Sources with times of their own and attributes, stored as the encryption stores
    // them; one file of more than one content chunk, one empty, one read-only.
    const std::vector<std::pair<std::wstring, std::string>> sources = {
        {L"日本語フォルダ\\ファイル.txt", "日本語の内容"},
        {L"한국어.txt", "outside code page 932"},
        {L"empty.dat", ""},
        {L"mib1.bin", Pattern(1048577, 12)},
        {L"readonly.txt", "read only"},
    };
    std::vector<std::wstring> paths;
    int64_t stamp = 1262304000;
    for (const auto& [relative, bytes] : sources) {
        paths.push_back(Source(relative, bytes));
        EXPECT_TRUE(SetDistinctTimes(paths.back(), DistinctTimes::From(stamp)));
        stamp += 86400 * 3 + 17;
    }
    SetFileAttributesW(paths.back().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    std::vector<WrittenEntry> files;
    for (const std::wstring& path : paths) files.push_back(EntryOfSource(path, scratch.Path()));
    for (WrittenEntry& file : files) file.wide = file.path.find(L"한") != std::wstring::npos;
    const std::vector<WrittenEntry> folders = {WrittenEntry::Folder(m_source, scratch.Path()),
                                               WrittenEntry::Folder(m_source + L"\\日本語フォルダ", scratch.Path()),
                                               WrittenEntry::Folder(m_source + L"\\空フォルダ", scratch.Path())};
    const std::wstring container = PutContainer(L"all.smkx", m_writer.Gathered(files, folders));
    AnswerPassphrase();
    questions.folders.push_back(m_out);

    EXPECT_EQ(Decrypt(container), 0);

    std::vector<std::wstring> lines = Start(container, static_cast<int>(files.size()), m_out);
    for (const std::wstring& path : paths)
        lines.push_back(L"Success >>> " + path.substr(path.rfind(L'\\') + 1) + L"\r\n");
    EXPECT_EQ(Log(), lines);
    EXPECT_EQ(AskedFormats(), std::vector<cipher::ContainerFormat>{cipher::ContainerFormat::Sealed});
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::wstring restored = m_out + L"\\src\\" + sources[i].first;
        SCOPED_TRACE(testing::PrintToString(restored));
        // The status first: reading the bytes may move the access time.
        const struct _stat64 status = StatOf(restored);
        EXPECT_EQ(status.st_mtime, files[i].writeTime);
        EXPECT_EQ(status.st_atime, files[i].accessTime);
        EXPECT_EQ(GetFileAttributesW(restored.c_str()), files[i].attributes);
        EXPECT_TRUE(ScratchFolder::ReadFile(restored) == sources[i].second);
    }
    EXPECT_TRUE(ScratchFolder::Exists(m_out + L"\\src\\空フォルダ"));
    // The scan could not count a sealed container's files; its opening did.
    EXPECT_EQ(theJobState->ContainerEntryTotal, static_cast<int32_t>(files.size()));
    EXPECT_TRUE(Temporaries(m_out).empty());
}

TEST_F(SealedDecryptTest, SingleFileSealedContainerRestoresBesideItself)
{
    WrittenEntry file = WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", Pattern(700, 3));
    file.attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    file.writeTime = 1300000000;
    file.accessTime = 1300000777;
    const std::wstring container = PutContainer(L"x.txt.smkx", m_writer.Single(file));
    AnswerPassphrase();

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 1, m_in), {L"Success >>> x.txt\r\n"}));
    const std::wstring restored = m_in + L"\\x.txt";
    EXPECT_TRUE(ScratchFolder::ReadFile(restored) == Pattern(700, 3));
    EXPECT_EQ(GetFileAttributesW(restored.c_str()), file.attributes);
    EXPECT_EQ(StatOf(restored).st_mtime, 1300000000);
    EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::Folder).empty());
}

// A wrong passphrase is told by the header alone: the mismatch message, the dialog
// again, and nothing written before the right one; a passphrase that does not fit the
// rules is never tried.
TEST_F(SealedDecryptTest, WrongPassphraseIsToldBeforeAnythingIsWritten)
{
    const std::wstring container =
        PutContainer(L"x.txt.smkx", m_writer.Single(WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", "sealed")));
    const auto before = TreeOf(scratch.Path());
    AnswerPassphrase(L"封印の合言葉 Sealed");  // letter case counts
    AnswerPassphrase(L"short");                // too short for a passphrase
    questions.decryptionKeys.push_back({IDCANCEL, L"", false});
    questions.messages = {IDOK, IDOK};
    std::vector<std::map<std::wstring, std::string>> treeAtMessage;
    questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
        if (asked.kind == ScriptedQuestions::Kind::Message) treeAtMessage.push_back(TreeOf(scratch.Path()));
    };

    EXPECT_EQ(Decrypt(container), 346);

    const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) EXPECT_EQ(message.text, kKeyMismatch);
    for (const auto& tree : treeAtMessage) EXPECT_EQ(tree, before);
    EXPECT_EQ(AskedFormats(), std::vector<cipher::ContainerFormat>(3, cipher::ContainerFormat::Sealed));
    EXPECT_EQ(Log(), Joined(Opening(container), {kDecryptionCancelled}));
    EXPECT_EQ(TreeOf(scratch.Path()), before);
    // The wrong passphrase did not stay.
    EXPECT_EQ(std::string(theJobState->Passphrase), "");
}

// A folder of containers made by one run shares their salt: one derivation opens them all.
TEST_F(SealedDecryptTest, ContainersOfOneRunOpenWithOneDerivation)
{
    theJobState->ContainerCount = 4;
    std::vector<std::wstring> containers;
    for (int i = 0; i < 3; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        containers.push_back(PutContainer(
            name + L".smkx", m_writer.Single(WrittenEntry::File(L"C:\\old\\" + name, L"C:\\old", "run one"))));
    }
    SealedWriter otherRun(Utf8(kPassphrase));
    containers.push_back(
        PutContainer(L"g.txt.smkx", otherRun.Single(WrittenEntry::File(L"C:\\old\\g.txt", L"C:\\old", "run two"))));
    AnswerPassphrase(kPassphrase, true);

    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Decrypt(containers[i]), 0);
    EXPECT_EQ(decrypt::RunKeyDerivations(), 1);
    EXPECT_EQ(Decrypt(containers[3]), 0);
    EXPECT_EQ(decrypt::RunKeyDerivations(), 2);

    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\f" + std::to_wstring(i) + L".txt"), "run one");
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\g.txt"), "run two");
}

// "全ファイルに同じ復号キーを使用する" keeps the key for the next container of either
// format when its text fits that format's rules; otherwise the dialog of that format
// asks again.
TEST_F(SealedDecryptTest, SameKeyBoxServesBothFormatsWhenTheKeyFitsEach)
{
    struct Case {
        const char* what;
        bool sealedFirst;
        std::wstring firstKey;
        std::wstring secondKey;  // empty: not asked
    };
    const std::wstring fitsBoth = L"secret42";             // the ".smk" key, 8 characters
    const std::wstring onlySmk = L"abcd";                  // too short for a passphrase
    const std::wstring onlySealed = L"한국어 passphrase";  // outside code page 932
    const Case cases[] = {
        {".smk first, a key that fits both", false, fitsBoth, L""},
        {"sealed first, a key that fits both", true, fitsBoth, L""},
        {".smk first, a key too short for a passphrase", false, onlySmk, fitsBoth},
        {"sealed first, a passphrase outside code page 932", true, onlySealed, fitsBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decrypt::ForgetRunKeys();
        theJobState->ResultLog->Clear();
        theJobState->SameKeyForAll = 0;
        theJobState->ContainerCount = 2;
        questions.asked.clear();
        for (const wchar_t* name : {L"s.txt", L"x.txt"}) DeleteFileW((m_in + L"\\" + name).c_str());
        // The sealed container is made under the key it is opened with.
        const std::wstring sealedKey = c.sealedFirst ? c.firstKey : (c.secondKey.empty() ? c.firstKey : c.secondKey);
        const std::wstring smkKey = c.sealedFirst ? (c.secondKey.empty() ? c.firstKey : c.secondKey) : c.firstKey;
        SealedWriter writer(Utf8(sealedKey));
        const std::wstring sealed =
            PutContainer(L"s.txt.smkx", writer.Single(WrittenEntry::File(L"C:\\old\\s.txt", L"C:\\old", "sealed")));
        const std::wstring smk = PutContainer(
            L"x.txt.smk", ContainerWriter::Single(Narrow(smkKey), HeaderKey(),
                                                  WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", "smk")));
        AnswerKey(c.firstKey, true);
        if (!c.secondKey.empty()) AnswerKey(c.secondKey, true);

        EXPECT_EQ(Decrypt(c.sealedFirst ? sealed : smk), 0);
        EXPECT_EQ(Decrypt(c.sealedFirst ? smk : sealed), 0);

        EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\s.txt"), "sealed");
        EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\x.txt"), "smk");
        const auto first = c.sealedFirst ? cipher::ContainerFormat::Sealed : cipher::ContainerFormat::Smk;
        const auto second = c.sealedFirst ? cipher::ContainerFormat::Smk : cipher::ContainerFormat::Sealed;
        std::vector<cipher::ContainerFormat> expected = {first};
        if (!c.secondKey.empty()) expected.push_back(second);
        EXPECT_EQ(AskedFormats(), expected);
        // No key was tried that did not fit: no mismatch message.
        EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::Message).empty());
        EXPECT_TRUE(questions.decryptionKeys.empty());
    }
}

// A sealed container is larger than the files it holds: a volume with room for the
// files but not for the container has its records summed, read through verified
// chunks under the run key its opening derived (no second derivation).
TEST_F(SealedDecryptTest, FreeSpaceIsMeasuredAgainstTheFilesASealedContainerHolds)
{
    const std::string content(3000, 'x');
    const std::string sealed = m_writer.Gathered({StoredFile(L"a.txt", content), StoredFile(L"b.txt", "four")});
    ASSERT_GT(sealed.size(), 3004u);
    struct Case {
        const char* what;
        uint64_t free;
        bool refused;
    } const cases[] = {
        {"the files fit, the container would not", 3004, false},
        {"one byte short", 3003, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decrypt::ForgetRunKeys();
        theJobState->ResultLog->Clear();
        questions.asked.clear();
        const std::wstring container = PutContainer(L"g.smkx", sealed);
        AnswerPassphrase();
        questions.folders.push_back(m_out);
        if (c.refused) questions.messages.push_back(IDCANCEL);
        FreeSpaceFigures figures(c.free);

        const int result = Decrypt(container);

        EXPECT_EQ(decrypt::RunKeyDerivations(), 1);
        if (c.refused) {
            EXPECT_EQ(result, 503);
            ASSERT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Message).size(), 1u);
            EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Message)[0].text,
                      L"保存先のドライブの空き容量が足りません。\n必要な容量：3 KB\n"
                      L"空き容量：2 KB\n別なドライブのフォルダを指定してください。");
            EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{}));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::Message).empty());
            EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{{L"a.txt", content}, {L"b.txt", "four"}}));
            DeleteFileW((m_out + L"\\a.txt").c_str());
            DeleteFileW((m_out + L"\\b.txt").c_str());
        }
    }
}

// ---------------------------------------------------------------------------
// Tampering, through the program's decrypt job.

// The folder records of the tampering container, parents first.
constexpr const wchar_t* kFolders[] = {L"empty", L"empty\\second", L"empty\\second\\third", L"another folder"};

// Two files and four folders in a gathered container of 256-byte chunks: each file's
// record and content span several chunks, and the folder records fill a chunk of
// their own after them.
class SealedTamperingTest : public SealedDecryptTest {
protected:
    void SetUp() override
    {
        SealedDecryptTest::SetUp();
        PlainRecords records('Y', 2, 1200);
        records.Entry(StoredFile(L"a.txt", Pattern(600, 1)), true);
        records.Entry(StoredFile(L"b.txt", Pattern(600, 2)), true);
        // Folder records that fill the chunk after the files' last one.
        for (const wchar_t* folder : kFolders) records.Entry(StoredFolder(folder), false);
        ASSERT_TRUE(records.Ok());
        m_plain = records.Bytes();
        m_ends = records.EntryEnds();
        m_sound = m_writer.Seal(m_plain);
        ASSERT_FALSE(m_sound.empty());
        m_chunks = SealedWriter::ChunkCount(m_sound);
        ASSERT_GE(m_chunks, 6u);
        ASSERT_LT(m_ends[1] / SealedWriter::kChunkBytes + 1, m_chunks) << "a chunk of folder records only";
    }

    // The sound container's chunks from..to (to excluded), as stored.
    std::string Chunks(size_t from, size_t to) const
    {
        const size_t begin = SealedWriter::ChunkOffset(from);
        const size_t end = std::min(SealedWriter::ChunkOffset(to), m_sound.size());
        return m_sound.substr(begin, end - begin);
    }

    std::string Header() const { return m_sound.substr(0, cipher::kSealedHeaderBytes); }

    // The honest chunks of the plain stream, sealed anew with the last-chunk flag on
    // chunk `flagged` (the real last one may lose it).
    std::string Flagged(size_t flagged, bool lastKeepsFlag) const
    {
        ChunkForger forger(m_sound, m_writer.Passphrase());
        EXPECT_TRUE(forger.Ready());
        std::vector<ChunkForger::Chunk> chunks;
        for (size_t k = 0; k < m_chunks; ++k) {
            const size_t offset = k * SealedWriter::kChunkBytes;
            const size_t length = std::min(SealedWriter::kChunkBytes, m_plain.size() - offset);
            const bool last = k == flagged || (k + 1 == m_chunks && lastKeepsFlag);
            chunks.push_back({k, last, offset, length});
        }
        return forger.Container(m_plain, chunks);
    }

    std::string m_plain;
    std::vector<size_t> m_ends;
    std::string m_sound;
    size_t m_chunks = 0;
};

std::string FlipBit(std::string bytes, size_t offset, int bit = 0)
{
    bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ (1 << bit));
    return bytes;
}

// Each change is refused: at the header with the key-mismatch message (the MAC covers
// every field) or the not-a-container line, at a chunk with the changed-or-damaged
// line. A file takes its name only when every chunk that holds it verified; nothing
// else is under a final name, no temporary stays, the container is unchanged, and the
// next container of the run is restored.
TEST_F(SealedTamperingTest, EveryChangeIsRefusedAndNothingUnverifiedIsWritten)
{
    enum class Refusal { KeyMismatch, NotAContainer, AtChunk };
    struct Case {
        const char* what;
        std::function<std::string()> change;
        Refusal refusal;
        size_t firstBadChunk = 0;  // for AtChunk: the chunk whose opening fails
    };
    const size_t last = m_chunks - 1;
    const std::vector<Case> cases = {
        {"salt", [&] { return FlipBit(m_sound, 20, 7); }, Refusal::KeyMismatch},
        {"seed", [&] { return FlipBit(m_sound, 40, 2); }, Refusal::KeyMismatch},
        {"header MAC", [&] { return FlipBit(m_sound, 79, 6); }, Refusal::KeyMismatch},
        {"iterations, still within bounds", [&] { return FlipBit(m_sound, 13, 2); }, Refusal::KeyMismatch},
        {"version", [&] { return FlipBit(m_sound, 8); }, Refusal::NotAContainer},
        {"first chunk", [&] { return FlipBit(m_sound, SealedWriter::ChunkOffset(0) + 3); }, Refusal::AtChunk, 0},
        {"middle chunk", [&] { return FlipBit(m_sound, SealedWriter::ChunkOffset(3) + 100); }, Refusal::AtChunk, 3},
        {"middle chunk's tag", [&] { return FlipBit(m_sound, SealedWriter::ChunkOffset(3) - 1, 7); }, Refusal::AtChunk,
         2},
        {"last chunk", [&] { return FlipBit(m_sound, SealedWriter::ChunkOffset(last) + 5); }, Refusal::AtChunk, last},
        {"cut at a chunk boundary", [&] { return Header() + Chunks(0, 3); }, Refusal::AtChunk, 2},
        {"cut after the chunk that ends the files",
         [&] { return Header() + Chunks(0, m_ends[1] / SealedWriter::kChunkBytes + 1); }, Refusal::AtChunk,
         m_ends[1] / SealedWriter::kChunkBytes},
        {"two chunks swapped", [&] { return Header() + Chunks(0, 2) + Chunks(3, 4) + Chunks(2, 3) + Chunks(4, 99); },
         Refusal::AtChunk, 2},
        {"bytes appended", [&] { return m_sound + "appended"; }, Refusal::AtChunk, last},
        {"the last chunk appended again", [&] { return m_sound + Chunks(last, last + 1); }, Refusal::AtChunk, last},
        {"last-chunk flag moved to a middle chunk", [&] { return Flagged(2, true); }, Refusal::AtChunk, 2},
        {"no chunk marked last", [&] { return Flagged(m_chunks, false); }, Refusal::AtChunk, last},
    };
    const std::string soundSmk =
        ContainerWriter::Single(kKey, HeaderKey(), WrittenEntry::File(L"C:\\old\\next.txt", L"C:\\old", "next"));
    theJobState->ContainerCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        questions.asked.clear();
        questions.messages.clear();
        decrypt::ForgetRunKeys();
        theJobState->SameKeyForAll = 0;
        DeleteFileW((m_in + L"\\next.txt").c_str());
        for (const auto& entry : TreeOf(m_out)) {
            SetFileAttributesW((m_out + L"\\" + entry.first).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((m_out + L"\\" + entry.first).c_str());
        }
        for (auto folder = std::rbegin(kFolders); folder != std::rend(kFolders); ++folder)
            RemoveDirectoryW((m_out + L"\\" + *folder).c_str());
        const std::string changed = c.change();
        ASSERT_FALSE(changed.empty());
        ASSERT_NE(changed, m_sound);
        const std::wstring container = PutContainer(L"g.smkx", changed);
        const std::wstring next = PutContainer(L"next.txt.smk", soundSmk);
        AnswerPassphrase(kPassphrase, true);
        if (c.refusal == Refusal::KeyMismatch) {
            questions.messages.push_back(IDOK);
            questions.decryptionKeys.push_back({IDCANCEL, L"", false});
        }
        // Past the first chunk the destination is asked for.
        const bool browses = c.refusal == Refusal::AtChunk && c.firstBadChunk > 0;
        if (browses) questions.folders.push_back(m_out);
        const auto around = Surroundings();

        const int result = Decrypt(container);

        std::vector<std::wstring> lines = Opening(container);
        std::map<std::wstring, std::string> restored;
        switch (c.refusal) {
        case Refusal::KeyMismatch:
            EXPECT_EQ(result, 346);
            ASSERT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Message).size(), 1u);
            EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Message)[0].text, kKeyMismatch);
            lines.push_back(kDecryptionCancelled);
            break;
        case Refusal::NotAContainer:
            EXPECT_EQ(result, 403);
            lines.push_back(L"Error：Vornakel 暗号復号 ファイルではありません。（ 396 ） ---> g.smkx\r\n");
            break;
        case Refusal::AtChunk:
            EXPECT_EQ(result, 0) << "only this container ends";
            if (browses) lines = Start(container, 2, m_out);
            // A file is placed when every chunk that holds its bytes lies before the
            // first chunk that fails; so is a folder whose record does.
            for (size_t entry = 0; entry < m_ends.size(); ++entry) {
                if (m_ends[entry] > c.firstBadChunk * SealedWriter::kChunkBytes) break;
                if (entry >= 2) {
                    restored[std::wstring(kFolders[entry - 2]) + L"\\"] = "";
                    continue;
                }
                const std::wstring name = entry == 0 ? L"a.txt" : L"b.txt";
                lines.push_back(L"Success >>> " + name + L"\r\n");
                restored[name] = Pattern(600, static_cast<unsigned>(entry + 1));
            }
            lines.push_back(ChangedLine(L"g.smkx"));
            break;
        }
        EXPECT_EQ(Log(), lines);
        EXPECT_EQ(NamesOf(TreeOf(m_out)), NamesOf(restored));
        EXPECT_TRUE(TreeOf(m_out) == restored);
        EXPECT_TRUE(Temporaries(scratch.Path()).empty());
        EXPECT_EQ(Surroundings(), around);
        EXPECT_TRUE(ScratchFolder::ReadFile(container) == changed);
        EXPECT_TRUE(questions.folders.empty());

        // The next container of the run: a refusal at a chunk lets the run go on.
        if (c.refusal != Refusal::AtChunk) continue;
        theJobState->SameKeyForAll = 0;
        AnswerKey(kWideKey, false);
        EXPECT_EQ(Decrypt(next), 0);
        EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\next.txt"), "next");
    }
}

// A single-file container: its one file takes its name only when the stream ends with
// it, its last chunk verified. Sound chunks that go on after its record are refused too:
// no writer of the program makes them.
TEST_F(SealedDecryptTest, SingleFileTakesItsNameOnlyWhenTheStreamEndsWithIt)
{
    const WrittenEntry file = WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", Pattern(700, 5));
    PlainRecords records('N', 1, 700);
    records.Entry(file, true);
    ASSERT_TRUE(records.Ok());
    const std::string sound = m_writer.Seal(records.Bytes());
    const size_t chunks = SealedWriter::ChunkCount(sound);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut at a chunk boundary", sound.substr(0, SealedWriter::ChunkOffset(chunks - 1))},
        {"bytes appended", sound + std::string(16, 'x')},
        {"last chunk flipped", FlipBit(sound, sound.size() - 20)},
        {"sound chunks after the record", m_writer.Seal(records.Bytes() + "more bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        const std::wstring container = PutContainer(L"x.txt.smkx", c.bytes);
        AnswerPassphrase();
        const auto around = Surroundings();

        EXPECT_EQ(Decrypt(container), 0);

        EXPECT_EQ(Log(), Joined(Start(container, 1, m_in), {ChangedLine(L"x.txt.smkx")}));
        EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\x.txt"));
        EXPECT_TRUE(Temporaries(scratch.Path()).empty());
        EXPECT_EQ(Surroundings(), around);
    }
}

}  // namespace
