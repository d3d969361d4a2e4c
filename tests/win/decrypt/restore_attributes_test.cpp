// The attributes a restored file is given: what the container stored, without the
// bits a sync client keeps on the files it manages (offline, recall on open, recall
// on data access, pinned, unpinned), which a container of an older build or of
// another writer may carry. The seam records the attributes asked for; the file
// system shows what the restored file holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"
#include "sync_client_attributes.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

constexpr DWORD kEncrypts = 0x20000;

struct Case {
    const wchar_t* name;
    DWORD stored;
    DWORD restored;
};

// Each bit by itself beside the file's own attributes, all of them together, and
// (last) the file's own attributes alone, which stay as they are. Every file keeps
// its archive bit, which the file system here adds to any new file.
const Case kCases[] = {
    {L"offline.txt", FILE_ATTRIBUTE_ARCHIVE | kSyncOffline, FILE_ATTRIBUTE_ARCHIVE},
    {L"open.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | kSyncRecallOnOpen,
     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
    {L"pinned.txt", FILE_ATTRIBUTE_ARCHIVE | kSyncPinned, FILE_ATTRIBUTE_ARCHIVE},
    {L"unpinned.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | kSyncUnpinned,
     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
    {L"data.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | kSyncRecallOnDataAccess,
     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    {L"all.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | kAllSyncBits,
     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    {L"own.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY,
     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
};

class RestoreAttributesTest : public DecryptTest {
protected:
    // The restored file's attributes as the file system reports them.
    DWORD AttributesOf(const std::wstring& path) const { return GetFileAttributesW(path.c_str()); }
};

TEST_F(RestoreAttributesTest, GatheredContainerRestoresFilesWithoutTheSyncClientsBits)
{
    std::vector<WrittenEntry> stored;
    std::vector<std::wstring> lines;
    std::vector<DWORD> expected;
    for (const Case& c : kCases) {
        WrittenEntry file = StoredFile(c.name, "content");
        file.attributes = c.stored;
        stored.push_back(file);
        lines.push_back(std::wstring(L"Success >>> ") + c.name + L"\r\n");
        expected.push_back(c.restored);
    }
    WrittenEntry folder = StoredFolder(L"sub");
    folder.attributes |= kAllSyncBits;
    const std::wstring container =
        PutContainer(L"g.smk", ContainerWriter::Gathered(kKey, HeaderKey(), stored, {folder}));
    AnswerKey();
    questions.folders.push_back(m_out);
    os::FaultGuard guard;

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, static_cast<int>(stored.size()), m_out), lines));
    EXPECT_EQ(guard.WrittenAttributes(), expected) << "folders get no attributes";
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const DWORD now = AttributesOf(m_out + L"\\" + c.name);
        EXPECT_EQ(now & kAllSyncBits, 0u);
        EXPECT_EQ(now, c.restored);
    }
    EXPECT_EQ(AttributesOf(m_out + L"\\sub") & kAllSyncBits, 0u);
}

// A single-file container, and a file that the file system's encryption is given
// (its attributes are then set by path, after it was closed).
TEST_F(RestoreAttributesTest, SingleFileAndEncryptedFileAreRestoredWithoutThem)
{
    struct Kind {
        const char* what;
        DWORD volumeFlags;
        DWORD ownBits;
        bool gathered;
    };
    const Kind kinds[] = {
        {"single file", 0, FILE_ATTRIBUTE_ARCHIVE, false},
        {"encrypted by the file system", kEncrypts, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_ENCRYPTED, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        theJobState->ResultLog->Clear();
        WrittenEntry file = WrittenEntry::File(L"C:\\old\\cloud.txt", L"C:\\old", "cloud");
        file.attributes = kind.ownBits | kAllSyncBits;
        const std::wstring container =
            kind.gathered ? PutContainer(L"e.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {file}))
                          : PutContainer(L"n.smk", ContainerWriter::Single(kKey, HeaderKey(), file));
        const std::wstring restored = (kind.gathered ? m_out : m_in) + L"\\cloud.txt";
        AnswerKey();
        if (kind.gathered) questions.folders.push_back(m_out);
        os::FaultGuard guard;
        guard.Add(Fault::Volume(kind.volumeFlags, L"NTFS"));

        EXPECT_EQ(Decrypt(container), 0);

        EXPECT_EQ(ScratchFolder::ReadFile(restored), "cloud");
        EXPECT_EQ(guard.WrittenAttributes(), std::vector<DWORD>{kind.ownBits});
        EXPECT_EQ(guard.Calls(Op::Encrypt), kind.volumeFlags == kEncrypts ? 1 : 0);
        EXPECT_EQ(AttributesOf(restored) & kAllSyncBits, 0u);
        DeleteFileW(restored.c_str());
    }
}

}  // namespace
