// The program is killed in the middle of a large file, as the task manager, a logoff
// or a power cut would end it, once while it encrypts and once while it restores. No
// file under a final name may be torn: what the run was writing has its temporary
// name only. A second run does not take the leftover for a result (no Skip) and
// produces the whole output.
#include "decrypt_scenario_steps.h"

#include <chrono>
#include <thread>

namespace e2e::scenario {
namespace {

// The size of a file now, or -1 when there is none.
int64_t SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Waits until `part` holds some MiB, but not all of `whole` bytes, and kills the
// program there. False when the file never got that far while the program ran.
bool KillWhileWritten(TargetProcess& vornakel, const std::wstring& part, int64_t whole)
{
    constexpr int64_t kSomeChunks = 4 * 1048576;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit && !vornakel.HasExited()) {
        const int64_t size = SizeOf(part);
        if (size >= kSomeChunks && size < whole) {
            vornakel.Kill();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(KillMidFileScenario, NeitherEncryptionNorRestoreLeavesATornFileUnderAFinalName)
{
    MappedDrive drive = MappedDrive::Create();
    const std::wstring folder = drive.Path(L"DATA");
    const std::wstring big = folder + L"\\big.bin";
    const std::wstring out = drive.Path(L"OUT");
    CreateFolders(folder);
    CreateFolders(out);
    const std::string content = BigContent(kLongFileBytes);
    WriteNewFile(big, content);
    const FileState bigBefore = ReadFileState(big);
    const std::wstring container = out + L"\\big.bin.smk";

    // Encryption, one container per file, killed in the middle of the container.
    {
        TargetProcess vornakel = StartVornakel({big});
        EnterKey(vornakel, kScenarioKey, false);
        HWND browser = WaitForFolderBrowser(vornakel);
        ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
        ChooseFolder(vornakel, browser, out);
        ASSERT_TRUE(KillWhileWritten(vornakel, container + L".vkpart", int64_t(content.size())))
            << "the container was never seen half written";
        vornakel.WaitForExit();
    }
    EXPECT_FALSE(FileExists(container)) << "a torn container under its final name";
    EXPECT_EQ(NamesBelow(out), std::vector<std::wstring>{L"big.bin.smk.vkpart"});
    ExpectSameFileState(bigBefore, ReadFileState(big), big);

    // The second run writes the whole container; the leftover is no result of it.
    {
        TargetProcess vornakel = StartVornakel({big});
        EnterKey(vornakel, kScenarioKey, false);
        HWND browser = WaitForFolderBrowser(vornakel);
        ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
        ChooseFolder(vornakel, browser, out);
        HWND result = WaitForResultDialog(vornakel);
        ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
        const std::vector<std::string> lines = SplitLines(ResultText(result));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Success >>> big.bin") << ResultText(result);
        EXPECT_EQ(ResultText(result).find("Skip"), std::string::npos) << ResultText(result);
        CloseResultAndExpectExit(vornakel, result);
    }
    EXPECT_EQ(NamesBelow(out), std::vector<std::wstring>{L"big.bin.smk"});
    {
        const StoredContainer stored = ReadContainerFile(container);
        ASSERT_EQ(stored.files.size(), 1u) << stored.problem;
        ExpectEntryMatchesSource(stored.files[0], bigBefore, big);
    }

    // Restore beside the container, killed in the middle of the restored file.
    const std::wstring restored = out + L"\\big.bin";
    {
        TargetProcess vornakel = StartVornakel({container});
        EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
        ASSERT_TRUE(KillWhileWritten(vornakel, restored + L".vkpart", int64_t(content.size())))
            << "the restored file was never seen half written";
        vornakel.WaitForExit();
    }
    EXPECT_FALSE(FileExists(restored)) << "a torn restored file under its final name";
    EXPECT_EQ(NamesBelow(out), (std::vector<std::wstring>{L"big.bin.smk", L"big.bin.vkpart"}));

    // The second restore gives the whole file, no Skip.
    {
        TargetProcess vornakel = StartVornakel({container});
        EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), kScenarioKey);
        HWND result = WaitForResultDialog(vornakel);
        ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
        std::vector<std::string> expected = RestoreOpening(container, 1, out);
        expected.push_back("Success >>> big.bin");
        EXPECT_EQ(SplitLines(ResultText(result)), expected) << ResultText(result);
        SaveWindowPicture(result, PicturePath(L"kill_mid_file_second_restore.png"));
        CloseResultAndExpectExit(vornakel, result);
    }
    EXPECT_EQ(NamesBelow(out), (std::vector<std::wstring>{L"big.bin", L"big.bin.smk"}));
    EXPECT_TRUE(ReadFileBytes(restored) == content) << "the restored file differs from the source";
}

}  // namespace
}  // namespace e2e::scenario
