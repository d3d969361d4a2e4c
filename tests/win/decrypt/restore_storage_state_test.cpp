// Compression and the file system's encryption given back to restored files and
// folders. The volumes under test do neither, so the volume's answer comes through
// the file-service seam; the compression and encryption calls then meet the real
// platform, or a failure chosen through the seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "os/file_fault_seam.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

constexpr DWORD kCompresses = 0x10;
constexpr DWORD kEncrypts = 0x20000;

class StorageStateTest : public DecryptTest {
protected:
    void SetUp() override
    {
        DecryptTest::SetUp();
        WrittenEntry packed = StoredFile(L"packed.txt", "packed");
        packed.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED;
        WrittenEntry secret = StoredFile(L"secret.txt", "secret");
        secret.attributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_ENCRYPTED;
        WrittenEntry packedFolder = StoredFolder(L"cf");
        packedFolder.attributes |= FILE_ATTRIBUTE_COMPRESSED;
        WrittenEntry secretFolder = StoredFolder(L"ef");
        secretFolder.attributes |= FILE_ATTRIBUTE_ENCRYPTED;
        m_container = PutContainer(
            L"s.smk", ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"plain.txt", "plain"), packed, secret},
                                                {packedFolder, secretFolder}));
    }

    struct Outcome {
        int result = 0;
        std::vector<std::wstring> compressed;  // paths of the compression calls
        std::vector<std::wstring> encrypted;
    };

    Outcome Run(DWORD volumeFlags, const std::wstring& fileSystem, const std::vector<Fault>& faults = {})
    {
        AnswerKey();
        questions.folders.push_back(m_out);
        os::FaultGuard guard;
        for (const Fault& fault : faults) guard.Add(fault);
        guard.Add(Fault::Volume(volumeFlags, fileSystem));
        Outcome outcome;
        outcome.result = Decrypt(m_container);
        outcome.compressed = guard.CalledPaths(Op::SetCompression);
        outcome.encrypted = guard.CalledPaths(Op::Encrypt);
        return outcome;
    }

    std::vector<std::wstring> After(const std::vector<std::wstring>& lines) const
    {
        return Joined(Start(m_container, 3, m_out), lines);
    }

    std::wstring m_container;
};

const std::vector<std::wstring> kAllRestored = {L"Success >>> plain.txt\r\n", L"Success >>> packed.txt\r\n",
                                                L"Success >>> secret.txt\r\n"};

// Compression only on a volume whose file system is NTFS (its name upper-cased) and
// that compresses files; encryption only where the volume supports it.
TEST_F(StorageStateTest, OnlyAVolumeThatOffersThemIsAsked)
{
    struct Case {
        DWORD flags;
        const wchar_t* fileSystem;
        size_t compressions;
        size_t encryptions;
    };
    const Case cases[] = {
        {0, L"NTFS", 0, 0},
        {kCompresses, L"FAT32", 0, 0},
        {kEncrypts, L"FAT32", 0, 2},
        {kEncrypts, L"NTFS", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << testing::PrintToString(std::wstring(c.fileSystem)));
        theJobState->ResultLog->Clear();
        const Outcome outcome = Run(c.flags, c.fileSystem);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(Log(), After(kAllRestored));
        EXPECT_EQ(outcome.compressed.size(), c.compressions);
        ASSERT_EQ(outcome.encrypted.size(), c.encryptions);
        if (c.encryptions == 2) {
            // The file is encrypted while it is still under its temporary name.
            EXPECT_EQ(outcome.encrypted[0], m_out + L"\\secret.txt.vkpart");
            EXPECT_EQ(outcome.encrypted[1], m_out + L"\\ef");
        }
        EXPECT_EQ(NamesOf(TreeOf(m_out)),
                  (std::vector<std::wstring>{L"cf\\", L"ef\\", L"packed.txt", L"plain.txt", L"secret.txt"}));
        for (const wchar_t* name : {L"\\plain.txt", L"\\packed.txt", L"\\secret.txt"}) {
            SetFileAttributesW((m_out + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((m_out + name).c_str());
        }
    }
}

TEST_F(StorageStateTest, FailedCompressionOfAFileEndsTheContainerAndDeletesIt)
{
    // "ntfs" in lower case counts as well; the platform itself refuses to compress
    // here, which is the failure this case meets.
    const Outcome outcome = Run(kCompresses, L"ntfs");
    EXPECT_EQ(outcome.result, 856);
    ASSERT_EQ(outcome.compressed.size(), 1u);
    EXPECT_EQ(outcome.compressed[0], m_out + L"\\packed.txt.vkpart");
    const std::vector<std::wstring> log = Log();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[6], L"Success >>> plain.txt\r\n");
    EXPECT_EQ(log[7].rfind(L"Error：", 0), 0u);
    EXPECT_EQ(log[7].substr(log[7].size() - std::wstring(L" ---> packed.txt\r\n").size()), L" ---> packed.txt\r\n");
    EXPECT_EQ(log[8], kCannotContinue);
    EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{L"plain.txt"});
}

TEST_F(StorageStateTest, FailedEncryptionOfAFileEndsTheContainerAndDeletesIt)
{
    const Outcome outcome =
        Run(kEncrypts, L"NTFS", {Fault::Fail(Op::Encrypt, ERROR_ACCESS_DENIED).ForPath(L"secret.txt")});
    EXPECT_EQ(outcome.result, 856);
    EXPECT_EQ(Log(), After({L"Success >>> plain.txt\r\n", L"Success >>> packed.txt\r\n",
                            ErrorLine(ERROR_ACCESS_DENIED, L"secret.txt"), kCannotContinue}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"packed.txt", L"plain.txt"}));
}

TEST_F(StorageStateTest, FailedCompressionOrEncryptionOfAFolderEndsTheContainer)
{
    struct Case {
        const char* what;
        DWORD flags;
        Fault fault;
        std::wstring line;
    };
    const std::vector<Case> cases = {
        {"compression", kCompresses, Fault::Fail(Op::SetCompression, ERROR_INVALID_FUNCTION).ForPath(L"cf"),
         ErrorLine(ERROR_INVALID_FUNCTION, L"cf")},
        {"encryption", kEncrypts, Fault::Fail(Op::Encrypt, ERROR_ACCESS_DENIED).ForPath(L"\\ef"),
         ErrorLine(ERROR_ACCESS_DENIED, L"ef")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        // The compressed file is there already (and skipped), so the platform's own
        // refusal to compress does not end the container before its folders.
        if (c.flags == kCompresses) WriteBytes(m_out + L"\\packed.txt", "already there");
        const Outcome outcome = Run(c.flags, L"NTFS", {c.fault});
        EXPECT_EQ(outcome.result, 1096);
        const std::vector<std::wstring> log = Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], c.line);
        EXPECT_EQ(log.back(), kCannotContinue);
        EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\plain.txt"), "plain");
        for (const wchar_t* name : {L"\\plain.txt", L"\\packed.txt", L"\\secret.txt"}) {
            SetFileAttributesW((m_out + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((m_out + name).c_str());
        }
    }
}

}  // namespace
