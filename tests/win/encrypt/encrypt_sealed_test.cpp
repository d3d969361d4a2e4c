// The encryption job in the sealed format (".smkx"), on the real file system under
// Wine with the questions answered from a script: the containers read back through
// the format's own reader (every chunk verified), the run's one key derivation, the
// names and the skip rule, the gathered container's facts made right when the run
// stored other files than the scan counted, the sizes the free-space check counts, and
// nothing under a final name when the run stops.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "cipher/sealed_key_cache.h"
#include "encrypt/choose_destination.h"
#include "encrypt/output_sizes.h"
#include "encrypt/sealed_run_start.h"
#include "encrypt_fixture.h"
#include "os/file_fault_seam.h"
#include "sealed_read_back.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

// Fewer rounds than new containers get (a reader still takes them): a test under Wine
// cannot pay 600,000 for every run. The chunks keep their 64 KiB, so sizes are those of
// real containers.
constexpr uint32_t kTestIterations = 1000;
const std::wstring kPassphrase = L"ひみつの合言葉です";
const std::string kPassphraseUtf8 = "\xE3\x81\xB2\xE3\x81\xBF\xE3\x81\xA4\xE3\x81\xAE\xE5\x90\x88\xE8\xA8\x80"
                                    "\xE8\x91\x89\xE3\x81\xA7\xE3\x81\x99";
const std::wstring kCancelLine = L"ユーザーの操作により暗号処理を中止しました。\r\n";
const std::wstring kRemovedLine = L"処理を中止したため、作成した暗号ファイルを削除しました。\r\n";

class EncryptSealedTest : public EncryptTest {
protected:
    void AnswerSealed(char gather, const std::wstring& destination)
    {
        questions.keys.push_back({IDOK, kPassphrase, gather, 'Y'});
        if (gather == 'Y') {
            questions.savePaths.push_back(destination);
        } else {
            questions.folders.push_back(destination);
        }
    }

    SealedReadBack Read(const std::wstring& path) { return ReadSealedContainer(path, m_keys); }

    // Every name below `folder`, for the check that nothing is left under a temporary's
    // or a final name.
    std::vector<std::wstring> Names(const std::wstring& folder) { return NamesOf(TreeOf(folder)); }

    encrypt::SealedSettingsForTests m_settings{
        cipher::SealedRunSettings::ForTests(kTestIterations, cipher::kNewChunkExponent)};
    // One cache reads every container of a test: its derivations count the salts.
    cipher::PassphraseKeyCache m_keys{PassphraseSpan(kPassphraseUtf8)};
};

std::string Utf8(const std::u16string& text)
{
    std::wstring wide(text.begin(), text.end());
    return Narrow(wide);
}

TEST_F(EncryptSealedTest, SingleFileRunWritesSmkxContainersOfOneDerivation)
{
    const std::string x = "first file", y = Pattern(200000, 3), z;
    const std::wstring xPath = Source(L"x.txt", x);
    const std::wstring yPath = Source(L"sub\\y.txt", y);
    const std::wstring zPath = Source(L"z.txt", z);
    BuildTable({xPath, yPath, zPath});
    const SourceState yBefore = SourceState::Of(yPath);
    AnswerSealed('N', m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> x.txt\r\n", L"Success >>> y.txt\r\n",
                                                               L"Success >>> z.txt\r\n"}));
    EXPECT_EQ(Names(m_dest), (std::vector<std::wstring>{L"sub\\", L"sub\\y.txt.smkx", L"x.txt.smkx", L"z.txt.smkx"}));
    const struct {
        const wchar_t* name;
        const std::string& content;
        size_t entry;
    } expected[] = {{L"x.txt.smkx", x, 0}, {L"sub\\y.txt.smkx", y, 1}, {L"z.txt.smkx", z, 2}};
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(e.name)));
        const std::wstring path = m_dest + L"\\" + e.name;
        const SealedReadBack back = Read(path);
        ASSERT_TRUE(back.readable) << back.problem;
        EXPECT_EQ(back.kind, 'N');
        EXPECT_EQ(back.fileCount, 1);
        EXPECT_EQ(back.byteTotal, static_cast<int64_t>(e.content.size()));
        EXPECT_EQ(back.run.iterations, kTestIterations);
        ASSERT_EQ(back.files.size(), 1u);
        EXPECT_TRUE(back.files[0].content == e.content);
        EXPECT_EQ(back.files[0].attributes, m_table[e.entry].Header.Attributes);
        // The size the free-space check counts is the size written.
        const int64_t counted = encrypt::ContainerBytes(encrypt::StoredEntryBytes(m_table[e.entry]), true);
        EXPECT_EQ(static_cast<int64_t>(ScratchFolder::ReadFile(path).size()), counted);
    }
    EXPECT_EQ(Read(m_dest + L"\\sub\\y.txt.smkx").chunks, 4u);  // 200,000 bytes and records in 64 KiB chunks
    // One derivation for the run, one for the reader: every container shares the salt.
    EXPECT_EQ(m_settings.Derivations(), 1);
    EXPECT_EQ(m_keys.Derivations(), 1);
    EXPECT_TRUE(SourceState::Of(yPath) == yBefore);
    EXPECT_EQ(view.CreatedContainers.Count(), 3);
    // Nothing of the passphrase stays once the run is over.
    EXPECT_EQ(std::string(theJobState->Passphrase, sizeof theJobState->Passphrase),
              std::string(sizeof theJobState->Passphrase, '\0'));
}

// The skip rule knows the sealed names: an existing "x.txt.smkx" is skipped and left
// as it is, while a ".smk" of the same source does not stand in the way.
TEST_F(EncryptSealedTest, ExistingSealedContainerIsSkippedAndASmkBesideItIsNoObstacle)
{
    const std::wstring xPath = Source(L"x.txt", "xx");
    const std::wstring yPath = Source(L"y.txt", "yy");
    BuildTable({xPath, yPath});
    WriteBytes(m_dest + L"\\x.txt.smkx", "mine");
    WriteBytes(m_dest + L"\\y.txt.smk", "old format");
    AnswerSealed('N', m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Skip ---> x.txt.smkx\r\n", L"Success >>> y.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_dest + L"\\x.txt.smkx"), "mine");
    EXPECT_EQ(ScratchFolder::ReadFile(m_dest + L"\\y.txt.smk"), "old format");
    const SealedReadBack y = Read(m_dest + L"\\y.txt.smkx");
    ASSERT_TRUE(y.readable) << y.problem;
    EXPECT_EQ(y.files.at(0).content, "yy");
}

TEST_F(EncryptSealedTest, GatheredRunHoldsEveryFileAndFolderAndIsProposedAsSmkx)
{
    const std::string a = Pattern(150000, 2), b;
    const std::wstring aPath = Source(L"a.txt", a);
    const std::wstring bPath = Source(L"sub\\b.dat", b);
    const std::wstring empty = scratch.MakeFolder(L"src\\sub\\empty");
    BuildTable({aPath, bPath}, {empty, m_source + L"\\sub"});
    const std::wstring container = m_dest + L"\\all.smkx";
    AnswerSealed('Y', container);

    EXPECT_EQ(view.EncryptFiles(), 0);

    const std::vector<ScriptedQuestions::Asked> saveAs = questions.AskedOf(ScriptedQuestions::Kind::SaveAs);
    ASSERT_EQ(saveAs.size(), 1u);
    EXPECT_EQ(saveAs[0].path, m_source + L"\\a.smkx");
    EXPECT_EQ(saveAs[0].defaultExtension, L"smkx");
    EXPECT_EQ(saveAs[0].filter, L"暗号ﾌｧｲﾙ(*.smkx)|*.smkx");
    EXPECT_EQ(Names(m_dest), std::vector<std::wstring>{L"all.smkx"});
    const SealedReadBack back = Read(container);
    ASSERT_TRUE(back.readable) << back.problem;
    EXPECT_EQ(back.kind, 'Y');
    EXPECT_EQ(back.fileCount, 2);
    EXPECT_EQ(back.byteTotal, static_cast<int64_t>(a.size()));
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_TRUE(back.files[0].content == a);
    EXPECT_EQ(Utf8(back.files[1].relative), "sub\\b.dat");
    EXPECT_EQ(back.files[1].size, 0);
    ASSERT_EQ(back.folders.size(), 2u);
    EXPECT_EQ(Utf8(back.folders[0].relative), "sub\\empty");
    EXPECT_EQ(m_settings.Derivations(), 1);
    EXPECT_EQ(static_cast<int64_t>(ScratchFolder::ReadFile(container).size()),
              encrypt::TotalOutputBytes(m_table.data(), 2, 2, true, true));
}

// The facts at the start of a sealed stream are written once, with the scan's counts. A
// file gone before the run reached it, or one whose size is not the scan's, leaves other
// records than those counts: the container is made again with the right facts, and
// opens with them; no temporary stays beside it.
TEST_F(EncryptSealedTest, GatheredContainerOpensWithTheFilesReallyStored)
{
    enum class Change { Gone, Smaller };
    for (const Change change : {Change::Gone, Change::Smaller}) {
        SCOPED_TRACE(change == Change::Gone ? "a file gone" : "a smaller size");
        const std::wstring dest = scratch.MakeFolder(change == Change::Gone ? L"destGone" : L"destSmaller");
        const std::wstring folder = change == Change::Gone ? L"gone\\" : L"smaller\\";
        const std::string first = Pattern(70000, 7), middle = Pattern(90000, 8), last = Pattern(5000, 9);
        const std::vector<std::wstring> sources = {Source(folder + L"a.bin", first), Source(folder + L"b.bin", middle),
                                                   Source(folder + L"c.bin", last)};
        BuildTable(sources);
        AnswerSealed('Y', dest + L"\\all.smkx");
        os::FaultGuard guard;
        if (change == Change::Gone) {
            ASSERT_TRUE(DeleteFileW(sources[1].c_str()));
        } else {
            guard.Add(Fault::Short(Op::Stat, 1000).ForPath(L"\\b.bin"));
        }

        EXPECT_EQ(view.EncryptFiles(), 0);

        EXPECT_EQ(Names(dest), std::vector<std::wstring>{L"all.smkx"});
        const SealedReadBack back = Read(dest + L"\\all.smkx");
        ASSERT_TRUE(back.readable) << back.problem;
        const int32_t files = change == Change::Gone ? 2 : 3;
        const int64_t middleStored = change == Change::Gone ? 0 : 1000;
        EXPECT_EQ(back.fileCount, files);
        EXPECT_EQ(back.byteTotal, static_cast<int64_t>(first.size() + last.size()) + middleStored);
        ASSERT_EQ(back.files.size(), static_cast<size_t>(files));
        EXPECT_TRUE(back.files.front().content == first);
        EXPECT_TRUE(back.files.back().content == last);
        if (change == Change::Smaller) {
            EXPECT_TRUE(back.files[1].content == middle.substr(0, 1000));
        }
        theJobState->ResultLog->Clear();
        questions.asked.clear();
    }
    // One derivation per run, and the copy needed none of its own.
    EXPECT_EQ(m_settings.Derivations(), 2);
    EXPECT_EQ(m_keys.Derivations(), 2);
}

// The container made again with the right facts is the run's output only when it is
// whole: a write of it that fails ends the run with the error, and neither container
// stays.
TEST_F(EncryptSealedTest, GatheredContainerWhoseCopyFailsLeavesNothing)
{
    const std::vector<std::wstring> sources = {Source(L"a.bin", Pattern(70000, 7)), Source(L"b.bin", "bb")};
    BuildTable(sources);
    ASSERT_TRUE(DeleteFileW(sources[1].c_str()));  // the facts count it: the copy is needed
    AnswerSealed('Y', m_dest + L"\\all.smkx");
    os::FaultGuard guard;
    const size_t copyWrite = guard.Add(Fault::Fail(Op::Write, ERROR_DISK_FULL).ForPath(L"all.smkx.1.vkpart").OnCall(2));

    EXPECT_NE(view.EncryptFiles(), 0);

    EXPECT_EQ(guard.TimesFired(copyWrite), 1);
    EXPECT_EQ(Names(m_dest), std::vector<std::wstring>{});
    const std::vector<std::wstring> lines = Log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind(L"Error：", 0), 0u) << testing::PrintToString(lines[lines.size() - 2]);
    EXPECT_NE(lines[lines.size() - 2].find(L"---> all.smkx"), std::wstring::npos);
    EXPECT_EQ(lines.back(), kRemovedLine);
}

// The first container, whose facts were wrong, is removed once the copy took its
// place; one that cannot be removed is named by its full path in an Error line, and
// the run's container stands.
TEST_F(EncryptSealedTest, AFirstContainerThatStaysAfterTheCopyIsNamedByItsFullPath)
{
    const std::vector<std::wstring> sources = {Source(L"a.bin", Pattern(70000, 7)), Source(L"b.bin", "bb")};
    BuildTable(sources);
    ASSERT_TRUE(DeleteFileW(sources[1].c_str()));  // the facts count it: the copy is needed
    AnswerSealed('Y', m_dest + L"\\all.smkx");
    os::FaultGuard guard;
    const size_t removal = guard.Add(Fault::Fail(Op::RemoveFile, ERROR_WRITE_PROTECT).ForPath(L"all.smkx.vkpart"));

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(guard.TimesFired(removal), 1);
    EXPECT_EQ(Names(m_dest), (std::vector<std::wstring>{L"all.smkx", L"all.smkx.vkpart"}));
    const std::vector<std::wstring> lines = Log();
    const std::wstring expected = L"---> " + m_dest + L"\\all.smkx.vkpart";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
        return line.rfind(L"Error：", 0) == 0 && line.find(expected) != std::wstring::npos;
    })) << testing::PrintToString(lines);
    const SealedReadBack back = Read(m_dest + L"\\all.smkx");
    ASSERT_TRUE(back.readable) << back.problem;
    EXPECT_EQ(back.fileCount, 1);
    DeleteFileW((m_dest + L"\\all.smkx.vkpart").c_str());
}

// Cancelled after its first file, or stopped by a failed write, a run leaves nothing
// under a final name (and no temporary) in either mode.
TEST_F(EncryptSealedTest, StoppedRunLeavesNoContainer)
{
    for (const char gather : {'N', 'Y'}) {
        for (const bool cancel : {true, false}) {
            SCOPED_TRACE(testing::Message() << gather << (cancel ? " cancelled" : " failed write"));
            const std::wstring dest =
                scratch.MakeFolder(std::wstring(L"stop") + wchar_t(gather) + (cancel ? L"c" : L"f"));
            const std::wstring folder = std::wstring(L"stop") + wchar_t(gather) + (cancel ? L"c\\" : L"f\\");
            const std::vector<std::wstring> sources = {Source(folder + L"a.txt", Pattern(100000, 4)),
                                                       Source(folder + L"b.txt", "bbb")};
            BuildTable(sources);
            AnswerSealed(gather, gather == 'Y' ? dest + L"\\all.smkx" : dest);
            os::FaultGuard guard;
            if (cancel) {
                questions.messages.push_back(IDYES);
                PressCancelSoon();  // arrives while the first file is written
            } else {
                guard.Add(Fault::Fail(Op::Write, ERROR_DISK_FULL).OnCall(3).ForPath(L".vkpart"));
            }

            EXPECT_NE(view.EncryptFiles(), 0);

            EXPECT_EQ(Names(dest), std::vector<std::wstring>{});
            const std::vector<std::wstring> lines = Log();
            if (cancel) {
                ASSERT_GE(lines.size(), 2u);
                EXPECT_EQ(lines[lines.size() - 2], kCancelLine);
                EXPECT_EQ(lines.back(), kRemovedLine);
            } else {
                bool errorLine = false;
                for (const std::wstring& line : lines) errorLine = errorLine || line.rfind(L"Error：", 0) == 0;
                EXPECT_TRUE(errorLine);
            }
            theJobState->ResultLog->Clear();
            view.CreatedContainers.Clear();
        }
    }
}

// The sizes the free-space and file-size checks weigh: the sealed container is larger
// than the ".smk" one by its header, its facts and a tag per 64 KiB chunk.
TEST(SealedOutputSizes, ContainerBytesCountHeaderFactsAndATagPerChunk)
{
    struct Case {
        int64_t records;
        int64_t sealed;
    };
    const Case cases[] = {
        {0, 80 + 16 + 16},
        {65536 - 16, 80 + 65536 + 16},
        {65536 - 15, 80 + 65537 + 2 * 16},
        {1000000, 80 + 1000016 + 16 * 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encrypt::ContainerBytes(c.records, true), c.sealed) << c.records;
        EXPECT_EQ(encrypt::ContainerBytes(c.records, false), 49 + c.records) << c.records;
    }
}

}  // namespace
