// The dispatcher's decryption phase over an entry table: containers in table order,
// the case-sensitive ":\RECYCLER" pass-over, the stop at the first nonzero result,
// and the cancel request and Cancel button made ready again before the first
// container (a rolled-back encryption leaves the button disabled).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "app/one_run.h"
#include "app/vornakel_view.h"
#include "dialogs/modal_questions.h"
#include "framework/string_array.h"
#include "os/keep_answering.h"
#include "os/single_instance.h"
#include "scan/left_out.h"
#include "decrypt_fixture.h"
#include "sealed_container_writer.h"

using namespace test_support;

namespace {

class DecryptionPhaseTest : public DecryptTest {
protected:
    // The application's own view, whose phases run the jobs; it takes the place of
    // the jobs' stand-in that DecryptTest carries under the same name.
    CVornakelView view;

    void SetUp() override
    {
        DecryptTest::SetUp();
        scan::ForgetLeftOutPaths();  // no earlier scan's paths
    }

    void TearDown() override
    {
        scan::ForgetLeftOutPaths();
        DecryptTest::TearDown();
    }

    state::InputEntry Container(const std::wstring& path)
    {
        state::InputEntry entry = MakeEntry(path, ParentOf(path), false);
        entry.IsContainer = 1;
        return entry;
    }

    std::wstring Single(const std::wstring& name, const std::wstring& storedName)
    {
        return PutContainer(
            name,
            ContainerWriter::Single(kKey, HeaderKey(), WrittenEntry::File(L"C:\\old\\" + storedName, L"C:\\old", "x")));
    }
};

TEST_F(DecryptionPhaseTest, ContainersRunInTableOrderUntilOneStops)
{
    const std::wstring plain = Source(L"plain.txt", "plain");
    const std::wstring first = Single(L"1.smk", L"one.txt");
    const std::wstring second = Single(L"2.smk", L"two.txt");
    const std::wstring third = Single(L"3.smk", L"three.txt");
    const std::wstring recycled = L"C:\\RECYCLER\\S-1\\r.smk";   // passed over without a line
    const std::wstring lowerCase = L"C:\\recycler\\S-1\\l.smk";  // not passed over: it does not exist
    m_table = {MakeEntry(plain, m_source, false),
               Container(first),
               Container(recycled),
               Container(second),
               Container(lowerCase),
               Container(third),
               MakeEntry(m_source, m_source, true)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 6;
    theJobState->FolderCount = 1;
    theJobState->ContainerCount = 5;
    theJobState->EntriesDone = 99;
    // What a rolled-back encryption leaves behind.
    m_progress->m_cancelRequested = TRUE;
    m_progress->m_cancelButton.EnableWindow(FALSE);
    AnswerKey(kWideKey, true);

    view.RunDecryptionPhase();

    EXPECT_TRUE(m_progress->m_cancelButton.IsWindowEnabled());
    EXPECT_FALSE(m_progress->m_cancelRequested);
    EXPECT_EQ(theJobState->EntriesDone, 2);
    const auto keys = questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].path, first);
    EXPECT_EQ(Log(), Joined(Joined(Joined(Start(first, 1, m_in), {L"Success >>> one.txt\r\n"}),
                                   Joined(Start(second, 1, m_in), {L"Success >>> two.txt\r\n"})),
                            Joined(Opening(lowerCase), {ErrorLine(ERROR_PATH_NOT_FOUND, L"l.smk")})));
    EXPECT_TRUE(ScratchFolder::Exists(m_in + L"\\one.txt"));
    EXPECT_TRUE(ScratchFolder::Exists(m_in + L"\\two.txt"));
    EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\three.txt"));
}

// Containers opened together start one process each: the first takes over the
// containers of the later ones until its key dialog is answered, and one key with
// "the same key for all" restores them all in one run, with one log. A start after the
// answer is refused and runs on its own.
TEST_F(DecryptionPhaseTest, ContainersHandedOverByLaterStartsJoinTheRunUntilTheKeyIsAnswered)
{
    const std::wstring first = Single(L"1.smk", L"one.txt");
    const std::wstring second = Single(L"2.smk", L"two.txt");
    const std::wstring third = Single(L"3.smk", L"three.txt");
    CStringArray inputs;
    inputs.Append(first);
    ASSERT_EQ(app::TakeStartRole(inputs), app::StartRole::Gatherer);

    // A later start with two containers hands them over and would end.
    std::future<os::HandOver> later = std::async(std::launch::async, [&] {
        return os::HandOverPaths(app::kOneRunName, {second, third}, 10000);
    });
    while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        os::DrainQueuedMessages();
    }
    ASSERT_EQ(later.get(), os::HandOver::Taken);

    m_table = {Container(first)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 1;
    theJobState->ContainerCount = 1;  // the scan's count: its own container
    theJobState->ContainerEntryTotal = 1;
    AnswerKey(kWideKey, true);
    int containersAtKey = 0;
    questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
        if (asked.kind == ScriptedQuestions::Kind::DecryptionKey) containersAtKey = theJobState->ContainerCount;
    };
    {
        app::GatheringQuestions gathering;
        const dialogs::QuestionsOverride answering(gathering);
        view.RunDecryptionPhase();
    }
    questions.onAsk = nullptr;

    EXPECT_EQ(containersAtKey, 3) << "the key dialog knows all three, and offers the same key for all";
    EXPECT_EQ(theJobState->ContainerEntryTotal, 3);
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 1u);
    EXPECT_EQ(Log(), Joined(Joined(Joined(Start(first, 1, m_in), {L"Success >>> one.txt\r\n"}),
                                   Joined(Start(second, 1, m_in), {L"Success >>> two.txt\r\n"})),
                            Joined(Start(third, 1, m_in), {L"Success >>> three.txt\r\n"})));

    // After the answer a start runs on its own.
    EXPECT_EQ(os::HandOverPaths(app::kOneRunName, {first}, 1000), os::HandOver::NoReceiver);
    app::HandBackUngathered();  // nothing is left to hand back
}

// A cancelled encryption rolls its containers back and disables the Cancel button
// meanwhile; the decryption that follows can be cancelled with that button again.
TEST_F(DecryptionPhaseTest, CancelButtonWorksForTheDecryptionAfterARolledBackEncryption)
{
    const std::wstring a = Source(L"a.txt", Pattern(3000, 1));
    const std::wstring b = Source(L"b.txt", "b");
    const std::wstring container = PutContainer(
        L"c.smk", ContainerWriter::Gathered(
                      kKey, HeaderKey(), {StoredFile(L"first.bin", Pattern(2000, 2)), StoredFile(L"second.bin", "2")}));
    BuildTable({a, b});
    m_table.push_back(Container(container));
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 3;
    theJobState->ContainerCount = 1;
    AnswerSingleFile(m_dest);
    questions.messages = {IDYES, IDYES};  // stop the encryption, then the decryption
    PressCancelSoon();
    view.RunEncryptionPhase();
    ASSERT_FALSE(m_progress->m_cancelButton.IsWindowEnabled());
    ASSERT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{});  // rolled back

    bool enabledAtKey = false;
    questions.onAsk = [&](const ScriptedQuestions::Asked& asked) {
        if (asked.kind != ScriptedQuestions::Kind::DecryptionKey) return;
        enabledAtKey = m_progress->m_cancelButton.IsWindowEnabled() != FALSE;
        // The user presses the button; the next move of the bar delivers the press.
        PostMessageW(m_progress->m_cancelButton.m_hWnd, BM_CLICK, 0, 0);
    };
    AnswerKey();
    questions.folders.push_back(m_out);
    view.RunDecryptionPhase();

    EXPECT_TRUE(enabledAtKey);
    const std::vector<std::wstring> log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], L"Success >>> first.bin\r\n");
    EXPECT_EQ(log.back(), kDecryptionCancelled);
    EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{L"first.bin"});
}

// A run that only decrypts names, before its first container, the inputs it does not
// handle: those that are not there and those the scan left out. A run that encrypts
// has named them in the encryption's log already.
TEST_F(DecryptionPhaseTest, RunThatOnlyDecryptsNamesTheInputsItLeavesOut)
{
    const std::wstring container = Single(L"1.smk", L"one.txt");
    const std::wstring missing = m_source + L"\\gone.txt";
    const std::wstring tooLong = m_source + L"\\" + std::wstring(270, L'n') + L".smk";
    const std::wstring link = m_source + L"\\link";
    theJobState->InputPaths->Append(container);
    theJobState->InputPaths->Append(missing);
    theJobState->InputPaths->Append(tooLong);
    scan::NoteLeftOut(tooLong, scan::LeftOutReason::PathTooLong);
    scan::NoteLeftOut(link, scan::LeftOutReason::LinkNotFollowed);
    m_table = {Container(container)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 1;
    theJobState->ContainerCount = 1;
    for (const int plainFiles : {0, 1}) {
        SCOPED_TRACE(plainFiles);
        theJobState->PlainFileCount = plainFiles;
        theJobState->ResultLog->Clear();
        DeleteFileW((m_in + L"\\one.txt").c_str());
        AnswerKey(kWideKey, false);

        view.RunDecryptionPhase();

        const std::vector<std::wstring> restored = Joined(Start(container, 1, m_in), {L"Success >>> one.txt\r\n"});
        EXPECT_EQ(
            Log(),
            plainFiles != 0
                ? restored
                : Joined({WarningLine(ERROR_FILE_NOT_FOUND, missing),
                          L"Warning：パスが長すぎるため処理の対象外としました。---> " + tooLong + L"\r\n",
                          L"Warning：シンボリックリンクやジャンクションのフォルダ内は処理の対象ではありません。---> " +
                              link + L"\r\n"},
                         restored));
    }
}

bool CurrentKeyIsClear()
{
    return std::string(theJobState->CurrentKey, sizeof theJobState->CurrentKey) ==
           std::string(sizeof theJobState->CurrentKey, '\0');
}

// The key kept from one container to the next is wiped when the phase ends, however
// it ends: after the last container, after a stop at a container that is not there,
// after a wrong key given up on.
TEST_F(DecryptionPhaseTest, KeyIsWipedWhenThePhaseEnds)
{
    enum class End { AllRestored, StoppedByMissingContainer, WrongKeyThenCancel };
    for (const End end : {End::AllRestored, End::StoppedByMissingContainer, End::WrongKeyThenCancel}) {
        SCOPED_TRACE(static_cast<int>(end));
        theJobState->ResultLog->Clear();
        theJobState->SameKeyForAll = 0;  // as at the start of a run
        DeleteFileW((m_in + L"\\one.txt").c_str());
        DeleteFileW((m_in + L"\\two.txt").c_str());
        const std::wstring first = Single(L"1.smk", L"one.txt");
        const std::wstring second =
            end == End::StoppedByMissingContainer ? m_source + L"\\gone.smk" : Single(L"2.smk", L"two.txt");
        m_table = {Container(first), Container(second)};
        theJobState->EntryTable = m_table.data();
        theJobState->FileCount = 2;
        theJobState->ContainerCount = 2;
        if (end == End::WrongKeyThenCancel) {
            AnswerKey(L"wrong", false);
            questions.messages.push_back(IDOK);  // the mismatch message
            questions.decryptionKeys.push_back({IDCANCEL, L"", false});
        } else {
            AnswerKey(kWideKey, true);
        }

        view.RunDecryptionPhase();

        EXPECT_TRUE(CurrentKeyIsClear());
        EXPECT_EQ(ScratchFolder::Exists(m_in + L"\\one.txt"), end != End::WrongKeyThenCancel);
        EXPECT_EQ(ScratchFolder::Exists(m_in + L"\\two.txt"), end == End::AllRestored);
        // The second container was restored with the kept key, never asked for.
        EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(),
                  end == End::WrongKeyThenCancel ? 2u : 1u);
        questions.asked.clear();
    }
}

// A sealed container found changed ends alone, with its line: the run goes on with the
// next container (here a ".smk" one, whose key the same-key box kept). When the phase
// ends, the passphrase is wiped too.
TEST_F(DecryptionPhaseTest, ChangedSealedContainerEndsAloneAndTheRunGoesOn)
{
    const std::wstring passphrase = L"secret42";  // fits both formats' rules
    SealedWriter writer("secret42");
    std::string sealed = writer.Single(WrittenEntry::File(L"C:\\old\\sealed.txt", L"C:\\old", std::string(900, 's')));
    ASSERT_GT(sealed.size(), SealedWriter::ChunkOffset(2));
    sealed[SealedWriter::ChunkOffset(2) + 7] ^= 0x20;
    const std::wstring changed = PutContainer(L"sealed.txt.smkx", sealed);
    const std::wstring next = Single(L"next.smk", L"next.txt");
    m_table = {Container(changed), Container(next)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 2;
    theJobState->ContainerCount = 2;
    theJobState->SameKeyForAll = 0;
    AnswerKey(passphrase, true);

    view.RunDecryptionPhase();

    EXPECT_EQ(Log(), Joined(Joined(Start(changed, 1, m_in),
                                   {L"Error：暗号ファイルが改変されているか、壊れています。---> sealed.txt.smkx\r\n"}),
                            Joined(Start(next, 1, m_in), {L"Success >>> next.txt\r\n"})));
    EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\sealed.txt"));
    EXPECT_TRUE(ScratchFolder::Exists(m_in + L"\\next.txt"));
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 1u);
    EXPECT_TRUE(CurrentKeyIsClear());
    EXPECT_EQ(std::string(theJobState->Passphrase, sizeof theJobState->Passphrase),
              std::string(sizeof theJobState->Passphrase, '\0'));
}

TEST_F(DecryptionPhaseTest, NoContainersMeansNoDecryption)
{
    const std::wstring plain = Source(L"plain.txt", "plain");
    m_table = {MakeEntry(plain, m_source, false)};
    theJobState->EntryTable = m_table.data();
    theJobState->FileCount = 1;
    theJobState->ContainerCount = 0;
    m_progress->m_cancelButton.EnableWindow(FALSE);
    view.RunDecryptionPhase();
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(m_progress->m_cancelButton.IsWindowEnabled());
}

}  // namespace
