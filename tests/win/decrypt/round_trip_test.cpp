// Containers of the program's own encryption, of both kinds, restored byte for byte
// with their times and attributes; and containers of the tests' own writer, so that
// a fault that the encryption and the decryption share cannot hide.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "creation_times.h"
#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"

using namespace test_support;

namespace {

struct Restored {
    std::string bytes;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    int64_t writeTime = 0;
    int64_t accessTime = 0;
    int64_t creationTime = 0;
};

// The status first: reading the bytes may move the access time.
Restored RestoredOf(const std::wstring& path)
{
    Restored file;
    const struct _stat64 status = StatOf(path);
    file.writeTime = status.st_mtime;
    file.accessTime = status.st_atime;
    file.creationTime = status.st_ctime;
    file.attributes = GetFileAttributesW(path.c_str());
    file.bytes = ScratchFolder::ReadFile(path);
    return file;
}

class RoundTripTest : public DecryptTest {
protected:
    // The tree of the round trips, below the source folder.
    void MakeTree()
    {
        m_files = {Source(L"日本語フォルダ\\ファイル.txt", "日本語の内容"),
                   Source(L"한국어.txt", "outside code page 932"),
                   Source(L"empty.dat", ""),
                   Source(L"mib.bin", Pattern(1048576, 11)),
                   Source(L"mib1.bin", Pattern(1048577, 12)),
                   Source(L"readonly.txt", "read only")};
        SetFileAttributesW(m_files.back().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        m_folders = {m_source, m_source + L"\\日本語フォルダ", scratch.MakeFolder(L"src\\空フォルダ"),
                     scratch.MakeFolder(L"src\\outer"), scratch.MakeFolder(L"src\\outer\\inner")};
        // Times of the sources' own, whole seconds apart from "now" and from each
        // other, so that a time restored from the wrong field shows.
        int64_t stamp = 1262304000;  // 2010-01-01
        for (const std::wstring& file : m_files) {
            const DWORD attributes = GetFileAttributesW(file.c_str());
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(SetDistinctTimes(file, DistinctTimes::From(stamp))) << testing::PrintToString(file);
            SetFileAttributesW(file.c_str(), attributes);
            stamp += 86400 * 3 + 17;
        }
        for (const std::wstring& file : m_files) {
            m_before.push_back(RestoredOf(file));
            EXPECT_NE(m_before.back().writeTime, m_before.back().accessTime) << testing::PrintToString(file);
        }
        m_creationKept = CreationTimesKept(m_out);
        BuildTable(m_files, m_folders, scratch.Path());
        theJobState->ContainerEntryTotal = 0;
    }

    // The source `index`'s relative part below the scratch folder ("src\\...").
    std::wstring Relative(size_t index) const { return m_files[index].substr(scratch.Path().size() + 1); }

    // The restored file against its source as it was before the encryption; the
    // access time against the one the container stores (the encryption itself reads
    // the source, which may move its access time).
    void ExpectSameAsSource(size_t index, const std::wstring& restoredPath, const StoredEntry& stored) const
    {
        SCOPED_TRACE(testing::PrintToString(restoredPath));
        const Restored restored = RestoredOf(restoredPath);
        const Restored& source = m_before[index];
        EXPECT_TRUE(restored.bytes == source.bytes);
        EXPECT_EQ(restored.attributes, source.attributes);
        EXPECT_EQ(restored.writeTime, source.writeTime);
        EXPECT_EQ(restored.accessTime, stored.accessTime);
        if (m_creationKept) {
            EXPECT_EQ(restored.creationTime, source.creationTime);
        }
    }

    std::vector<std::wstring> m_files;
    std::vector<std::wstring> m_folders;
    std::vector<Restored> m_before;
    bool m_creationKept = false;  // whether restored creation times can be seen (CreationTimesAreRestored)
};

TEST_F(RoundTripTest, GatheredContainerOfTheProgramRestoresTheWholeTree)
{
    MakeTree();
    const std::wstring container = m_dest + L"\\all.smk";
    AnswerGathered(container);
    ASSERT_EQ(view.EncryptFiles(), 0);
    theJobState->ResultLog->Clear();

    AnswerKey();
    questions.folders.push_back(m_out);
    EXPECT_EQ(Decrypt(container), 0);

    std::vector<std::wstring> lines = Start(container, static_cast<int>(m_files.size()), m_out);
    for (const std::wstring& file : m_files)
        lines.push_back(L"Success >>> " + file.substr(file.rfind(L'\\') + 1) + L"\r\n");
    EXPECT_EQ(Log(), lines);
    const StoredContainer stored = ReadBack(container);
    ASSERT_EQ(stored.files.size(), m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i) ExpectSameAsSource(i, m_out + L"\\" + Relative(i), stored.files[i]);
    EXPECT_EQ(
        NamesOf(TreeOf(m_out)),
        (std::vector<std::wstring>{L"src\\", L"src\\empty.dat", L"src\\mib.bin", L"src\\mib1.bin", L"src\\outer\\",
                                   L"src\\outer\\inner\\", L"src\\readonly.txt", L"src\\日本語フォルダ\\",
                                   L"src\\日本語フォルダ\\ファイル.txt", L"src\\空フォルダ\\", L"src\\한국어.txt"}));
}

TEST_F(RoundTripTest, SingleFileContainersOfTheProgramRestoreBesideThemselves)
{
    MakeTree();
    AnswerSingleFile(m_dest);
    ASSERT_EQ(view.EncryptFiles(), 0);
    theJobState->ResultLog->Clear();
    theJobState->ContainerCount = static_cast<int32_t>(m_files.size());

    AnswerKey(kWideKey, true);  // one key for all containers
    for (size_t i = 0; i < m_files.size(); ++i) {
        const std::wstring relative = Relative(i);
        const std::wstring container = m_dest + L"\\" + relative + L".smk";
        ASSERT_TRUE(ScratchFolder::Exists(container)) << testing::PrintToString(container);
        const StoredContainer stored = ReadBack(container);
        ASSERT_EQ(stored.files.size(), 1u);
        EXPECT_EQ(Decrypt(container), 0);
        ExpectSameAsSource(i, m_dest + L"\\" + relative, stored.files[0]);
    }
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 1u);
}

// The tests' own writer: narrow and wide names, the chunk edges, stored attributes
// and times, and folders whose records come before their parents'.
TEST_F(RoundTripTest, ContainersOfTheTestsOwnWriterRestoreExactly)
{
    WrittenEntry narrow = StoredFile(L"日本\\名前.txt", "narrow name");
    narrow.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN;
    narrow.writeTime = 1500000000;
    narrow.accessTime = 1500000100;
    narrow.creationTime = 1400000000;
    WrittenEntry wide = StoredFile(L"wide\\한국어 ☃.txt", "wide name");
    wide.wide = true;
    wide.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
    wide.writeTime = 1234567890;
    wide.accessTime = 1234567999;
    wide.creationTime = 1234500000;
    WrittenEntry empty = StoredFile(L"empty", "");
    WrittenEntry chunk = StoredFile(L"chunk.bin", Pattern(1048576, 21));
    WrittenEntry chunkPlus = StoredFile(L"chunk1.bin", Pattern(1048577, 22));
    const std::vector<WrittenEntry> files = {narrow, wide, empty, chunk, chunkPlus};
    const std::wstring container = PutContainer(
        L"own.smk", ContainerWriter::Gathered(kKey, HeaderKey(), files,
                                              {StoredFolder(L"A\\S"), StoredFolder(L"A"), StoredFolder(L"日本")}));
    AnswerKey();
    questions.folders.push_back(m_out);

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 5, m_out),
                            {L"Success >>> 名前.txt\r\n", L"Success >>> 한국어 ☃.txt\r\n", L"Success >>> empty\r\n",
                             L"Success >>> chunk.bin\r\n", L"Success >>> chunk1.bin\r\n"}));
    for (const WrittenEntry& file : files) {
        const std::wstring path = m_out + L"\\" + file.path.substr(std::wstring(L"D:\\base\\").size());
        SCOPED_TRACE(testing::PrintToString(path));
        const Restored restored = RestoredOf(path);
        EXPECT_TRUE(restored.bytes == file.content);
        EXPECT_EQ(restored.attributes, file.attributes);
        EXPECT_EQ(restored.writeTime, file.writeTime);
        EXPECT_EQ(restored.accessTime, file.accessTime);
        if (CreationTimesKept(m_out)) {
            EXPECT_EQ(restored.creationTime, file.creationTime);
        }
    }
    EXPECT_TRUE(ScratchFolder::IsFolder(m_out + L"\\A\\S"));
}

// What the restore hands to the system for each file: the stored creation, access and
// write times, each in its own field. This is seen through the seam, as Wine keeps no
// creation times of its own (the test below is skipped there); a restore that passed
// no creation time, or the wrong one, fails here on every platform.
TEST_F(RoundTripTest, TheStoredCreationTimeIsHandedToTheSystem)
{
    const auto fileTime = [](int64_t seconds) {
        const uint64_t ticks = static_cast<uint64_t>(seconds) * 10000000ULL + 116444736000000000ULL;
        return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    };
    const auto same = [](const std::optional<FILETIME>& handed, FILETIME expected) {
        return handed && CompareFileTime(&*handed, &expected) == 0;
    };
    WrittenEntry a = StoredFile(L"a.txt", "alpha");
    a.creationTime = 1262304000;  // 2010-01-01
    a.accessTime = 1300000000;
    a.writeTime = 1400000000;
    WrittenEntry b = StoredFile(L"sub\\b.txt", "beta");
    b.creationTime = 1500000017;
    b.accessTime = 1500000000;
    b.writeTime = 1500000009;
    const std::wstring container =
        PutContainer(L"times.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {a, b}, {StoredFolder(L"sub")}));
    AnswerKey();
    questions.folders.push_back(m_out);
    os::FaultGuard guard;  // no faults: records the times handed over

    ASSERT_EQ(Decrypt(container), 0);

    for (const auto& [relative, entry] : {std::pair{L"a.txt", a}, std::pair{L"sub\\b.txt", b}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(relative)));
        const std::wstring part = m_out + L"\\" + relative + L".vkpart";
        std::vector<os::HandedTimes> handed;
        for (const os::HandedTimes& times : guard.WrittenTimes()) {
            if (times.path == part) handed.push_back(times);
        }
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_TRUE(same(handed[0].creation, fileTime(entry.creationTime)));
        EXPECT_TRUE(same(handed[0].access, fileTime(entry.accessTime)));
        EXPECT_TRUE(same(handed[0].write, fileTime(entry.writeTime)));
    }
}

// The creation time goes through the encryption into the container and back onto the
// restored file, apart from the write and access times. Only a file system that keeps
// creation times can show it; elsewhere the test is skipped with the reason, so that
// the gap is seen in every run's list of skips.
TEST_F(RoundTripTest, CreationTimesAreRestored)
{
    if (!CreationTimesKept(m_out)) GTEST_SKIP() << kCreationTimesNotKept;
    MakeTree();
    const std::wstring container = m_dest + L"\\all.smk";
    AnswerGathered(container);
    ASSERT_EQ(view.EncryptFiles(), 0);
    theJobState->ResultLog->Clear();
    AnswerKey();
    questions.folders.push_back(m_out);
    ASSERT_EQ(Decrypt(container), 0);

    const StoredContainer stored = ReadBack(container);
    ASSERT_EQ(stored.files.size(), m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(m_files[i]));
        const Restored restored = RestoredOf(m_out + L"\\" + Relative(i));
        EXPECT_EQ(stored.files[i].creationTime, m_before[i].creationTime);
        EXPECT_NE(m_before[i].creationTime, m_before[i].writeTime);
        EXPECT_EQ(restored.creationTime, m_before[i].creationTime);
        EXPECT_EQ(restored.writeTime, m_before[i].writeTime);
    }
}

}  // namespace
