// Choosing the destination of an encryption run: the Save-As dialog or the folder
// browser as asked, the opening lines, the write probe in the destination folder
// itself with its first free number, its two messages, Retry and Cancel, and the
// refusal of a FAT32 destination that cannot hold the run's largest file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "encrypt/choose_destination.h"
#include "encrypt/output_sizes.h"
#include "os/write_probe.h"
#include "encrypt_fixture.h"
#include "free_space_figures.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

const std::wstring kCancelLine = L"ユーザーの操作により暗号処理を中止しました。\r\n";
const std::wstring kWriteProtected =
    L"書き込み保護がかかっています。\n書き込み保護を解除してもう一度フォルダを指定してください。";
const std::wstring kNotWritable =
    L"指定のフォルダに書き込むことが出来ません。\nドキュメント、ピクチャ、デスクトップなどのフォルダでは、Windows "
    L"セキュリティの「コントロールされたフォルダー "
    L"アクセス」が書き込みを拒否していることがあります。\n別なフォルダを指定してください。";

class ChooseDestinationTest : public EncryptTest {
protected:
    void SetUp() override
    {
        EncryptTest::SetUp();
        m_files = {Source(L"report.txt", "r"), Source(L"other.txt", "o")};
        BuildTable(m_files);
    }

    std::vector<std::wstring> SingleFileOpening(const std::wstring& folderLine) const
    {
        return {L"\r\n", L"暗号ファイルを作成します。\r\n", L"ファイル数：2\r\n",
                L"保存フォルダ：" + folderLine + L"\r\n", L"\r\n"};
    }

    std::vector<ScriptedQuestions::Asked> Messages() const
    {
        return questions.AskedOf(ScriptedQuestions::Kind::Message);
    }

    std::vector<std::wstring> m_files;
};

}  // namespace

TEST_F(ChooseDestinationTest, GatheredModeTakesThePathFromTheSaveAsDialog)
{
    theJobState->GatherIntoOne = 'Y';
    const std::wstring chosen = m_dest + L"\\result.smk";
    questions.savePaths.push_back(chosen);

    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

    EXPECT_EQ(std::wstring(theJobState->GatherPath), chosen);
    EXPECT_EQ(std::wstring(theJobState->DestFolder), m_dest);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"\r\n", L"暗号ファイルを作成します。\r\n", L"ファイル数：2\r\n",
                                                L"保存フォルダ：" + m_dest + L"\\\r\n",
                                                L"暗号ファイル名：result.smk\r\n", L"\r\n"}));
    const auto saveAs = questions.AskedOf(ScriptedQuestions::Kind::SaveAs);
    ASSERT_EQ(saveAs.size(), 1u);
    EXPECT_EQ(saveAs[0].path, m_source + L"\\report.smk");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChooseDestinationTest, GatheredPathThatNamesAnInputIsRefusedAndAskedAgain)
{
    theJobState->GatherIntoOne = 'Y';
    m_table[1].IsContainer = 1;  // a container given as input is an input too
    wchar_t shortName[MAX_PATH] = {};
    GetShortPathNameW(m_files[0].c_str(), shortName, MAX_PATH);
    std::wstring upper = m_files[0];
    CharUpperW(upper.data());
    const std::wstring refused[] = {m_files[0], upper, m_source + L"\\.\\report.txt", shortName, m_files[1]};
    for (const std::wstring& path : refused) questions.savePaths.push_back(path);
    const std::wstring accepted = m_dest + L"\\report.txt";  // the same name elsewhere is fine
    questions.savePaths.push_back(accepted);
    for (size_t i = 0; i < std::size(refused); ++i) questions.messages.push_back(IDOK);
    const SourceState before = SourceState::Of(m_files[0]);

    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

    EXPECT_EQ(std::wstring(theJobState->GatherPath), accepted);
    ASSERT_EQ(Messages().size(), std::size(refused));
    for (const auto& message : Messages()) {
        EXPECT_EQ(message.text,
                  L"暗号化するファイルそのものを保存先にすることは出来ません。\n別な名前を指定してください。");
        EXPECT_EQ(message.caption, L"Vornakel");
        EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    }
    // The opening lines follow the accepted choice only.
    EXPECT_EQ(Log().size(), 6u);
    EXPECT_TRUE(SourceState::Of(m_files[0]) == before);
}

TEST_F(ChooseDestinationTest, SingleFileModeShowsTheWholeFolderPath)
{
    theJobState->GatherIntoOne = 'N';
    const std::wstring dotted = scratch.MakeFolder(L"dest.v2");
    questions.folders.push_back(dotted + L"\\");

    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

    EXPECT_EQ(std::wstring(theJobState->DestFolder), dotted);
    EXPECT_EQ(std::wstring(theJobState->GatherPath), L"");
    EXPECT_EQ(Log(), SingleFileOpening(dotted));
}

TEST_F(ChooseDestinationTest, DriveRootBecomesTheDriveAloneAndIsProbedThere)
{
    theJobState->GatherIntoOne = 'N';
    questions.folders.push_back(L"C:\\");
    os::FaultGuard guard;

    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

    EXPECT_EQ(std::wstring(theJobState->DestFolder), L"C:");
    EXPECT_EQ(Log(), SingleFileOpening(L"C:"));
    const std::vector<std::wstring> probes = guard.CalledPaths(Op::Create);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].substr(0, 16), L"C:\\$$$$$$$$.$$$.");
    // The probe goes as its handle closes: nothing is removed by name.
    EXPECT_TRUE(guard.CalledPaths(Op::RemoveFile).empty());
    EXPECT_FALSE(ScratchFolder::Exists(probes[0]));
}

TEST_F(ChooseDestinationTest, ProbeTakesTheFirstFreeNumberInTheDestinationFolder)
{
    std::vector<std::wstring> leftBehind;
    for (int n = 0; n < 2; ++n) {
        const std::wstring name = os::ProbeName(m_dest, n);
        WriteBytes(name, "");
        leftBehind.push_back(name);
    }
    EXPECT_EQ(os::ProbeName(m_dest, 7), m_dest + L"\\$$$$$$$$.$$$.007");
    EXPECT_EQ(os::FirstFreeProbeName(m_dest), os::ProbeName(m_dest, 2));
    for (const char gather : {'N', 'Y'}) {
        SCOPED_TRACE(gather);
        theJobState->GatherIntoOne = gather;
        if (gather == 'Y') {
            questions.savePaths.push_back(m_dest + L"\\all.smk");
        } else {
            questions.folders.push_back(m_dest);
        }
        os::FaultGuard guard;

        EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

        EXPECT_EQ(guard.CalledPaths(Op::Create), std::vector<std::wstring>{os::ProbeName(m_dest, 2)});
        EXPECT_TRUE(guard.CalledPaths(Op::RemoveFile).empty());
        EXPECT_FALSE(ScratchFolder::Exists(os::ProbeName(m_dest, 2)));
    }
    for (const std::wstring& name : leftBehind) EXPECT_TRUE(ScratchFolder::Exists(name));
}

// Windows refuses an ordinary user new files in the root of the system drive but
// not in the user's own folders: a refusal in the root must not matter while the
// destination folder can be written, and a refusal in the destination folder must.
TEST_F(ChooseDestinationTest, OnlyTheDestinationFolderDecidesTheProbe)
{
    const std::wstring rootProbe = m_dest.substr(0, 2) + L"\\$$$$$$$$.$$$";
    const std::wstring folderProbe = m_dest + L"\\$$$$$$$$.$$$";
    for (const char gather : {'N', 'Y'}) {
        for (const bool refusedInFolder : {false, true}) {
            SCOPED_TRACE(testing::Message() << gather << (refusedInFolder ? " folder refused" : " root refused"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            theJobState->GatherIntoOne = gather;
            if (gather == 'Y') {
                questions.savePaths.push_back(m_dest + L"\\all.smk");
            } else {
                questions.folders.push_back(m_dest);
            }
            if (refusedInFolder) questions.messages.push_back(IDCANCEL);
            os::FaultGuard guard;
            const size_t root = guard.Add(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(rootProbe));
            const size_t folder =
                refusedInFolder ? guard.Add(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(folderProbe)) : root;

            const encrypt::Destination result = encrypt::ChooseDestination(nullptr);

            EXPECT_EQ(guard.TimesFired(root), 0) << "the root is never tried";
            EXPECT_EQ(guard.Calls(Op::Create), 1);
            if (refusedInFolder) {
                EXPECT_EQ(result, encrypt::Destination::Cancelled);
                EXPECT_EQ(guard.TimesFired(folder), 1);
                ASSERT_EQ(Messages().size(), 1u);
                EXPECT_EQ(Messages()[0].text, kNotWritable);
                EXPECT_EQ(Log().back(), kCancelLine);
            } else {
                EXPECT_EQ(result, encrypt::Destination::Chosen);
                EXPECT_TRUE(Messages().empty());
            }
        }
    }
}

// A FAT32 destination holds no file of 4 GiB or more. The run says so before it
// starts and lets the user choose again, instead of failing with a full disk later:
// for a gathered container the sum of all it writes counts, for single-file
// containers the largest one. exFAT and NTFS take any size.
TEST_F(ChooseDestinationTest, FatDestinationThatCannotHoldTheLargestFileIsRefused)
{
    constexpr int64_t kLargest = 0xFFFFFFFFLL;
    const int64_t overhead = encrypt::StoredEntryBytes(m_table[0]) - m_table[0].Header.Stat.Size + 49;
    struct Case {
        const char* what;
        char gather;
        const wchar_t* fileSystem;
        int64_t first;
        int64_t second;
        bool refused;
    } cases[] = {
        {"single file just fits", 'N', L"FAT32", kLargest - overhead, 1, false},
        {"single file one byte over", 'N', L"FAT32", kLargest - overhead + 1, 1, true},
        {"two halves, one container each", 'N', L"FAT32", int64_t{3} << 30, int64_t{3} << 30, false},
        {"two halves gathered", 'Y', L"FAT32", int64_t{3} << 30, int64_t{3} << 30, true},
        {"gathered on FAT", 'Y', L"FAT", int64_t{5} << 30, 0, true},
        {"gathered on exFAT", 'Y', L"exFAT", int64_t{5} << 30, 0, false},
        {"single file on NTFS", 'N', L"NTFS", int64_t{5} << 30, 0, false},
        {"small gathered run on FAT32", 'Y', L"FAT32", 10, 20, false},
    };
    for (const Case& c : cases) {
        for (const int answer : {IDRETRY, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << c.what << (answer == IDRETRY ? ", Retry" : ", Cancel"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            BuildTable(m_files);
            m_table[0].Header.Stat.Size = c.first;
            m_table[1].Header.Stat.Size = c.second;
            theJobState->GatherIntoOne = c.gather;
            const bool retried = c.refused && answer == IDRETRY;
            for (int i = 0; i < (retried ? 2 : 1); ++i) {
                if (c.gather == 'Y') {
                    questions.savePaths.push_back(m_dest + L"\\all.smk");
                } else {
                    questions.folders.push_back(m_dest);
                }
            }
            if (c.refused) questions.messages.push_back(answer);
            // The second choice, after Retry, is a folder of another file system. The
            // stated sizes are not written: any free space takes them.
            FreeSpaceFigures figures(uint64_t{1} << 50);
            os::FaultGuard guard;
            guard.Add(Fault::Volume(0, c.fileSystem).OnCall(1));
            guard.Add(Fault::Volume(0, L"NTFS"));

            const encrypt::Destination result = encrypt::ChooseDestination(nullptr);

            const bool cancelled = c.refused && answer == IDCANCEL;
            EXPECT_EQ(result, cancelled ? encrypt::Destination::Cancelled : encrypt::Destination::Chosen);
            ASSERT_EQ(Messages().size(), c.refused ? 1u : 0u);
            if (c.refused) {
                const std::wstring sum =
                    c.gather == 'Y' ? L"集約した暗号ファイルは、暗号化するファイルを合計した大きさになります。\n" : L"";
                EXPECT_EQ(Messages()[0].text, std::wstring(L"保存先のドライブ（") + c.fileSystem +
                                                  L"）には4GB以上のファイルを保存できません。\n" + sum +
                                                  L"NTFSなど、別なドライブの保存フォルダを指定してください。");
                EXPECT_EQ(Messages()[0].caption, L"Vornakel");
                EXPECT_EQ(Messages()[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
            }
            if (cancelled) {
                EXPECT_EQ(Log().back(), kCancelLine);
            }
            EXPECT_EQ(guard.Calls(Op::QueryVolume), retried ? 2 : 1);
            EXPECT_TRUE(questions.savePaths.empty() && questions.folders.empty());
            if (!c.refused) break;  // nothing is asked, so the answer does not matter
        }
    }
}

// A destination whose free space (the user's share of it) cannot take every
// container the run writes is refused before the run starts, with Retry and Cancel
// as for a full FAT32 drive; containers that exist already are skipped by the run
// and need no room.
TEST_F(ChooseDestinationTest, DestinationWithoutRoomForTheContainersIsRefused)
{
    constexpr int64_t kMiB = int64_t{1} << 20;
    // The one container: its header, each entry's header, names and content.
    const int64_t gatheredNeed = 49 + encrypt::StoredEntryBytes(m_table[0]) - m_table[0].Header.Stat.Size +
                                 encrypt::StoredEntryBytes(m_table[1]) - m_table[1].Header.Stat.Size + 3 * kMiB;
    ASSERT_EQ(theJobState->FolderCount, 0);
    struct Case {
        const char* what;
        char gather;
        uint64_t free;
        bool firstContainerExists;
        const wchar_t* refusal;  // null: chosen
    } cases[] = {
        {"gathered, just fits", 'Y', static_cast<uint64_t>(gatheredNeed), false, nullptr},
        {"gathered, one byte short", 'Y', static_cast<uint64_t>(gatheredNeed - 1), false,
         L"保存先のドライブの空き容量が足りません。\n必要な容量：3.1 MB\n空き容量：3.0 MB\n"
         L"別なドライブのフォルダを指定してください。"},
        {"single-file, both containers too much", 'N', 2 * kMiB, false,
         L"保存先のドライブの空き容量が足りません。\n必要な容量：3.1 MB\n空き容量：2.0 MB\n"
         L"別なドライブのフォルダを指定してください。"},
        {"single-file, the larger one exists already", 'N', 2 * kMiB, true, nullptr},
        {"single-file, the larger one exists, still no room", 'N', kMiB, true,
         L"保存先のドライブの空き容量が足りません。\n必要な容量：1.1 MB\n空き容量：1.0 MB\n"
         L"別なドライブのフォルダを指定してください。"},
    };
    const std::wstring existing = m_dest + L"\\report.txt.smk";
    for (const Case& c : cases) {
        for (const int answer : {IDRETRY, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << c.what << (answer == IDRETRY ? ", Retry" : ", Cancel"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            BuildTable(m_files);
            m_table[0].Header.Stat.Size = 2 * kMiB;  // report.txt
            m_table[1].Header.Stat.Size = kMiB;      // other.txt
            theJobState->GatherIntoOne = c.gather;
            if (c.firstContainerExists) WriteBytes(existing, "an earlier run's container");
            const bool refused = c.refusal != nullptr;
            const bool retried = refused && answer == IDRETRY;
            for (int i = 0; i < (retried ? 2 : 1); ++i) {
                if (c.gather == 'Y') {
                    questions.savePaths.push_back(m_dest + L"\\all.smk");
                } else {
                    questions.folders.push_back(m_dest);
                }
            }
            if (refused) questions.messages.push_back(answer);
            FreeSpaceFigures figures(c.free);
            // After Retry the user frees room.
            if (retried) {
                questions.onAsk = [](const ScriptedQuestions::Asked& asked) {
                    if (asked.kind == ScriptedQuestions::Kind::Message) FreeSpaceFigures::Set(uint64_t{1} << 40);
                };
            }

            const encrypt::Destination result = encrypt::ChooseDestination(nullptr);

            questions.onAsk = nullptr;
            DeleteFileW(existing.c_str());
            const bool cancelled = refused && answer == IDCANCEL;
            EXPECT_EQ(result, cancelled ? encrypt::Destination::Cancelled : encrypt::Destination::Chosen);
            ASSERT_EQ(Messages().size(), refused ? 1u : 0u);
            if (refused) {
                EXPECT_EQ(Messages()[0].text, c.refusal);
                EXPECT_EQ(Messages()[0].caption, L"Vornakel");
                EXPECT_EQ(Messages()[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
            }
            if (cancelled) {
                EXPECT_EQ(Log().back(), kCancelLine);
            }
            ASSERT_FALSE(FreeSpaceFigures::Asked().empty());
            EXPECT_EQ(FreeSpaceFigures::Asked()[0], m_dest) << "the destination folder's own volume";
            EXPECT_TRUE(questions.savePaths.empty() && questions.folders.empty());
            EXPECT_FALSE(ScratchFolder::Exists(m_dest + L"\\all.smk"));
            if (!refused) break;
        }
    }
}

TEST_F(ChooseDestinationTest, ProbeNameTakenMeanwhileMovesOnWithoutReplacingIt)
{
    // Another program's file takes the free name between the probe's look and its
    // creation: the look is made to miss the file once.
    const std::wstring taken = os::FirstFreeProbeName(m_dest);
    WriteBytes(taken, "another program's file");
    theJobState->GatherIntoOne = 'N';
    questions.folders.push_back(m_dest);
    os::FaultGuard guard;
    const size_t missed = guard.Add(Fault::Fail(Op::Exists, ERROR_FILE_NOT_FOUND).ForPath(taken).OnCall(1));

    const encrypt::Destination chosen = encrypt::ChooseDestination(nullptr);

    const std::string takenContent = ScratchFolder::ReadFile(taken);
    const std::vector<std::wstring> created = guard.CalledPaths(Op::Create);
    const std::vector<std::wstring> removed = guard.CalledPaths(Op::RemoveFile);
    DeleteFileW(taken.c_str());
    EXPECT_EQ(chosen, encrypt::Destination::Chosen);
    EXPECT_EQ(guard.TimesFired(missed), 1);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0], taken);
    EXPECT_NE(created[1], taken);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(takenContent, "another program's file");
    EXPECT_FALSE(ScratchFolder::Exists(created[1]));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChooseDestinationTest, FailedProbeOffersRetryAndCancel)
{
    struct ProbeCase {
        DWORD error;
        const std::wstring* text;
        int answer;
        encrypt::Destination result;
    };
    const ProbeCase cases[] = {
        {ERROR_WRITE_PROTECT, &kWriteProtected, IDRETRY, encrypt::Destination::Chosen},
        {ERROR_WRITE_PROTECT, &kWriteProtected, IDCANCEL, encrypt::Destination::Cancelled},
        {ERROR_ACCESS_DENIED, &kNotWritable, IDRETRY, encrypt::Destination::Chosen},
        {ERROR_ACCESS_DENIED, &kNotWritable, IDCANCEL, encrypt::Destination::Cancelled},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.error << " answered " << c.answer);
        for (const char gather : {'N', 'Y'}) {
            SCOPED_TRACE(gather);
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            theJobState->GatherIntoOne = gather;
            const bool retried = c.answer == IDRETRY;
            for (int i = 0; i < (retried ? 2 : 1); ++i) {
                if (gather == 'Y') {
                    questions.savePaths.push_back(m_dest + L"\\all.smk");
                } else {
                    questions.folders.push_back(m_dest);
                }
            }
            questions.messages.push_back(c.answer);
            os::FaultGuard guard;
            guard.Add(Fault::Fail(Op::Create, c.error).ForPath(L"$$$$$$$$.$$$").OnCall(1));

            EXPECT_EQ(encrypt::ChooseDestination(nullptr), c.result);

            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].text, *c.text);
            EXPECT_EQ(Messages()[0].caption, L"Vornakel");
            EXPECT_EQ(Messages()[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
            const size_t opening = gather == 'Y' ? 6 : 5;
            const std::vector<std::wstring> log = Log();
            if (retried) {
                // Each choice appends its own opening lines.
                ASSERT_EQ(log.size(), 2 * opening);
                EXPECT_EQ(std::vector<std::wstring>(log.begin(), log.begin() + opening),
                          std::vector<std::wstring>(log.begin() + opening, log.end()));
            } else {
                ASSERT_EQ(log.size(), opening + 1);
                EXPECT_EQ(log.back(), kCancelLine);
            }
            EXPECT_EQ(guard.Calls(Op::Create), retried ? 2 : 1);
        }
    }
}

TEST_F(ChooseDestinationTest, CancelledDialogsAppendTheCancelLine)
{
    theJobState->GatherIntoOne = 'Y';
    questions.savePaths.push_back(std::nullopt);
    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Cancelled);
    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});

    theJobState->ResultLog->Clear();
    theJobState->GatherIntoOne = 'N';
    questions.folders.push_back(std::nullopt);
    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Cancelled);
    EXPECT_EQ(Log(), std::vector<std::wstring>{kCancelLine});
    EXPECT_EQ(std::wstring(theJobState->DestFolder), L"");
}

// The same file under another name: a hard link, and another drive letter defined
// for the source folder (as SUBST does). A path comparison sees a new name; the file
// identity does not, so the source is never replaced by the container.
TEST_F(ChooseDestinationTest, GatheredPathThatIsAnInputUnderAnotherNameIsRefused)
{
    theJobState->GatherIntoOne = 'Y';
    const std::wstring link = m_dest + L"\\linked.txt";
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), m_files[0].c_str(), nullptr));
    std::vector<std::wstring> refused = {link};
    wchar_t letter[] = L"Q:";
    for (; letter[0] > L'J' && GetDriveTypeW((std::wstring(letter) + L"\\").c_str()) != DRIVE_NO_ROOT_DIR;
         --letter[0]) {}
    // Wine defines the letter but may not resolve file names through it; the hard
    // link alone is then the other name.
    const bool defined = DefineDosDeviceW(0, letter, m_source.c_str()) != FALSE;
    const std::wstring throughLetter = std::wstring(letter) + L"\\report.txt";
    const bool substituted = defined && ScratchFolder::Exists(throughLetter);
    if (substituted) refused.push_back(throughLetter);
    for (const std::wstring& path : refused) {
        questions.savePaths.push_back(path);
        questions.messages.push_back(IDOK);
    }
    const std::wstring accepted = m_dest + L"\\new.smk";
    questions.savePaths.push_back(accepted);
    const SourceState before = SourceState::Of(m_files[0]);

    EXPECT_EQ(encrypt::ChooseDestination(nullptr), encrypt::Destination::Chosen);

    if (defined) DefineDosDeviceW(DDD_REMOVE_DEFINITION, letter, m_source.c_str());
    if (!substituted) std::printf("note: no drive letter resolves to the source folder here; hard link only\n");
    EXPECT_EQ(std::wstring(theJobState->GatherPath), accepted);
    EXPECT_EQ(Messages().size(), refused.size());
    EXPECT_TRUE(SourceState::Of(m_files[0]) == before);
}

TEST_F(EncryptTest, KeyThatAHeaderCannotRecordIsAskedForAgain)
{
    // Sixteen double-byte characters are 32 bytes of ANSI text; the check text of a
    // header holds at most 18 bytes.
    const std::wstring path = Source(L"a.txt", "a");
    BuildTable({path});
    questions.keys.push_back({IDOK, L"あいうえおかきくけこさしすせそた", 'N'});
    questions.keys.push_back({IDCANCEL, L"", 'N'});
    questions.messages.push_back(IDOK);

    EXPECT_NE(view.EncryptFiles(), 0);

    const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"全角文字は半角文字２文字分の長さになるため、この暗号キーは長すぎて暗号ファイルに記録"
                                L"できません。\n半角英数字で入力してください。");
    EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Key).size(), 2u);
    EXPECT_EQ(Log(), std::vector<std::wstring>{L"ユーザーの操作により暗号処理を中止しました。\r\n"});
}
