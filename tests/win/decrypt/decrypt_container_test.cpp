// The decryption job for one container, with the modal questions answered from a
// script: every result code with its lines, the key asked again after a wrong key,
// the same key kept for all containers, the destination of both kinds with the
// write probe in that folder itself, its Retry and Cancel, the refusal of a FAT32
// destination for a stored file of 4 GiB or more, and what is on disk after each.
#include <windows.h>

#include <shlobj.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decrypt_fixture.h"
#include "free_space_figures.h"
#include "os/file_fault_seam.h"

using namespace test_support;
using os::Fault;
using os::Op;

namespace {

class DecryptContainerTest : public DecryptTest {
protected:
    // A gathered container of two files and a folder, and a single-file one.
    std::wstring GatheredContainer(const std::wstring& name = L"g.smk")
    {
        return PutContainer(
            name, ContainerWriter::Gathered(kKey, HeaderKey(),
                                            {StoredFile(L"a.txt", "alpha"), StoredFile(L"sub\\b.txt", "beta")},
                                            {StoredFolder(L"sub"), StoredFolder(L"empty")}));
    }

    // Sets the length of an existing file without writing: the rest reads as zeros
    // and takes no space on a file system that keeps files sparse.
    static bool Lengthen(const std::wstring& path, int64_t length)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD returned = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end{};
        end.QuadPart = length;
        const bool done = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        return done;
    }

    std::wstring SingleContainer(const std::wstring& name, const std::string& content = "single")
    {
        return PutContainer(name, ContainerWriter::Single(kKey, HeaderKey(),
                                                          WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", content)));
    }
};

TEST_F(DecryptContainerTest, GatheredContainerIsRestoredBelowTheChosenFolder)
{
    const std::wstring container = GatheredContainer();
    AnswerKey();
    questions.folders.push_back(m_out + L"\\");  // one trailing backslash is removed
    const auto around = Surroundings();

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 2, m_out), {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n"}));
    EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{
                                 {L"a.txt", "alpha"}, {L"empty\\", ""}, {L"sub\\", ""}, {L"sub\\b.txt", "beta"}}));
    EXPECT_EQ(Surroundings(), around);
    const auto browsers = questions.AskedOf(ScriptedQuestions::Kind::Folder);
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(browsers[0].text, kDecryptBrowseTitle);
    EXPECT_EQ(browsers[0].path, m_in);
    EXPECT_TRUE(browsers[0].type & BIF_RETURNONLYFSDIRS);
    EXPECT_TRUE(browsers[0].type & BIF_NEWDIALOGSTYLE) << "the browser that can make a new folder";
    const auto keys = questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].path, container);
    EXPECT_EQ(theJobState->EntriesDone, 2);
}

TEST_F(DecryptContainerTest, BrowserStartsAtTheDriveRootWithItsBackslash)
{
    wcscpy_s(theJobState->GatherFolder, L"C:");
    const std::wstring container = GatheredContainer();
    AnswerKey();
    questions.folders.push_back(m_out);
    EXPECT_EQ(Decrypt(container), 0);
    ASSERT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Folder).size(), 1u);
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::Folder)[0].path, L"C:\\");
}

TEST_F(DecryptContainerTest, SingleFileContainerIsRestoredBesideItself)
{
    const std::wstring container = SingleContainer(L"x.txt.smk");
    AnswerKey();

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 1, m_in), {L"Success >>> x.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\x.txt"), "single");
    EXPECT_TRUE(questions.AskedOf(ScriptedQuestions::Kind::Folder).empty());
}

// A destination whose free space (the user's share of it) cannot take the files the
// container restores is refused before anything is written, with Retry (another
// folder) and Cancel. The restored sizes count, not the container's: a container
// larger than the room whose files fit is restored.
TEST_F(DecryptContainerTest, DestinationWithoutRoomForTheRestoredFilesIsRefused)
{
    const std::string content(3000, 'x');
    struct Case {
        const char* what;
        uint64_t free;
        bool refused;
    } cases[] = {
        {"the files fit, the container would not", 3004, false},
        {"one byte short", 3003, true},
    };
    for (const Case& c : cases) {
        for (const int answer : {IDRETRY, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << c.what << (answer == IDRETRY ? ", Retry" : ", Cancel"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            const std::wstring container = PutContainer(
                L"g.smk", ContainerWriter::Gathered(kKey, HeaderKey(),
                                                    {StoredFile(L"a.txt", content), StoredFile(L"b.txt", "four")}, {}));
            AnswerKey();
            questions.folders.push_back(m_out);
            const bool retried = c.refused && answer == IDRETRY;
            if (c.refused) questions.messages.push_back(answer);
            if (retried) {
                questions.folders.push_back(m_out);
                questions.messages.push_back(IDCANCEL);
            }
            FreeSpaceFigures figures(c.free);

            const int result = Decrypt(container);

            const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
            if (c.refused) {
                EXPECT_EQ(result, 503);
                ASSERT_EQ(messages.size(), retried ? 2u : 1u);
                for (const auto& message : messages) {
                    EXPECT_EQ(message.text, L"保存先のドライブの空き容量が足りません。\n必要な容量：3 KB\n"
                                            L"空き容量：2 KB\n別なドライブのフォルダを指定してください。");
                    EXPECT_EQ(message.type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
                }
                EXPECT_EQ(Log().back(), kDecryptionCancelled);
                EXPECT_EQ(TreeOf(m_out), (std::map<std::wstring, std::string>{}));
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(TreeOf(m_out),
                          (std::map<std::wstring, std::string>{{L"a.txt", content}, {L"b.txt", "four"}}));
            }
            ASSERT_FALSE(FreeSpaceFigures::Asked().empty());
            EXPECT_EQ(FreeSpaceFigures::Asked()[0], m_out);
            EXPECT_TRUE(questions.folders.empty() && questions.messages.empty());
            DeleteFileW((m_out + L"\\a.txt").c_str());
            DeleteFileW((m_out + L"\\b.txt").c_str());
            EXPECT_TRUE(DeleteFileW(container.c_str()));
            if (!c.refused) break;  // nothing is asked, so the answer does not matter
        }
    }
}

TEST_F(DecryptContainerTest, SingleFileContainerInTheTemporaryFolderIsRestoredWhereTheUserChooses)
{
    // Explorer opens a container inside a ZIP from a folder below the temporary
    // folder, which it deletes later.
    const std::wstring zipFolder = scratch.MakeFolder(L"tmp\\Temp1_photos.zip");
    const std::wstring container = zipFolder + L"\\x.txt.smk";
    WriteBytes(container,
               ContainerWriter::Single(kKey, HeaderKey(), WrittenEntry::File(L"C:\\old\\x.txt", L"C:\\old", "single")));
    AnswerKey();
    questions.folders.push_back(m_out);

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(Log(), Joined(Start(container, 1, m_out), {L"Success >>> x.txt\r\n"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\x.txt"), "single");
    EXPECT_FALSE(ScratchFolder::Exists(zipFolder + L"\\x.txt"));
    const auto browsers = questions.AskedOf(ScriptedQuestions::Kind::Folder);
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(browsers[0].text, kDecryptBrowseTitle);
}

// Each way a container ends before its entries, with its code, its lines and nothing
// written.
TEST_F(DecryptContainerTest, EveryEarlyEndHasItsCodeAndLine)
{
    struct Case {
        const char* what;
        std::wstring name;
        std::string bytes;  // empty: no file at all
        bool cancelKey = false;
        std::vector<std::optional<std::wstring>> folders;
        std::optional<Fault> fault;
        int code;
        std::vector<std::wstring> lines;  // after the opening lines
    };
    const std::string gathered = ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"a.txt", "alpha")});
    ContainerWriter unknownKind = Writer();
    unknownKind.Header('X', 1);
    const std::wstring title = L"Vornakel 暗号復号";
    const std::vector<Case> cases = {
        {"key dialog cancelled", L"k.smk", gathered, true, {}, {}, 346, {kDecryptionCancelled}},
        {"container missing",
         L"missing.smk",
         "",
         false,
         {},
         {},
         373,
         {ErrorLine(ERROR_FILE_NOT_FOUND, L"missing.smk")}},
        {"container locked",
         L"o.smk",
         gathered,
         false,
         {},
         Fault::Fail(Op::Open, ERROR_SHARING_VIOLATION).ForPath(L"o.smk"),
         373,
         {ErrorLine(ERROR_SHARING_VIOLATION, L"o.smk")}},
        {"header read fails",
         L"r.smk",
         gathered,
         false,
         {},
         Fault::Fail(Op::Read, ERROR_READ_FAULT).ForPath(L"r.smk"),
         382,
         {ErrorLine(ERROR_READ_FAULT, L"r.smk")}},
        {"20 bytes",
         L"s.smk",
         gathered.substr(0, 20),
         false,
         {},
         {},
         392,
         {L"Error：" + title + L" ファイルではありません。（ 385 ） ---> s.smk\r\n"}},
        {"short header read",
         L"t.smk",
         gathered,
         false,
         {},
         // Every read at most 40 bytes: the header's first 8 bytes (its format) come
         // whole, the other 41 do not.
         Fault::Short(Op::Read, 40).ForPath(L"t.smk"),
         392,
         {L"Error：" + title + L" ファイルではありません。（ 385 ） ---> t.smk\r\n"}},
        {"unknown kind",
         L"u.smk",
         unknownKind.Bytes(),
         false,
         {},
         {},
         403,
         {L"Error：" + title + L" ファイルではありません。（ 396 ） ---> u.smk\r\n"}},
        // The user's own choice: the cancel line, not an Error line with the system's
        // text for the browser's last error.
        {"folder browser cancelled", L"f.smk", gathered, false, {std::nullopt}, {}, 440, {kDecryptionCancelled}},
        {"folder without a path",
         L"p.smk",
         gathered,
         false,
         {ScriptedQuestions::kNoPath},
         {},
         455,
         {ErrorLine(ERROR_PATH_NOT_FOUND, L"p.smk")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theJobState->ResultLog->Clear();
        questions.asked.clear();
        const std::wstring container = c.bytes.empty() ? m_in + L"\\" + c.name : PutContainer(c.name, c.bytes);
        questions.decryptionKeys.push_back({c.cancelKey ? IDCANCEL : IDOK, kWideKey, false});
        for (const auto& folder : c.folders) questions.folders.push_back(folder);
        const auto before = TreeOf(scratch.Path());
        int result = 0;
        {
            os::FaultGuard guard;
            if (c.fault) guard.Add(*c.fault);
            result = Decrypt(container);
        }
        EXPECT_EQ(result, c.code);
        EXPECT_EQ(Log(), Joined(Opening(container), c.lines));
        EXPECT_EQ(TreeOf(scratch.Path()), before);
        EXPECT_TRUE(questions.decryptionKeys.empty());
        EXPECT_TRUE(questions.folders.empty());
        // The container was closed on the way out: it can be removed at once.
        if (!c.bytes.empty()) {
            EXPECT_TRUE(DeleteFileW(container.c_str()));
        }
    }
}

TEST_F(DecryptContainerTest, WrongKeyIsAskedAgainUntilTheRightOne)
{
    const std::wstring container = SingleContainer(L"x.txt.smk");
    AnswerKey(L"wrong");
    AnswerKey(L"SECRET42");  // letter case counts
    AnswerKey();
    questions.messages = {IDOK, IDOK};

    EXPECT_EQ(Decrypt(container), 0);

    const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, kKeyMismatch);
        EXPECT_EQ(message.caption, L"Vornakel");
        EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    }
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 3u);
    EXPECT_EQ(Log(), Joined(Start(container, 1, m_in), {L"Success >>> x.txt\r\n"}));
    EXPECT_STREQ(theJobState->CurrentKey, kKey);
}

// A wrong key does not stay in CurrentKey while the mismatch message is shown and the
// key is asked again, nor after the user gives up.
TEST_F(DecryptContainerTest, WrongKeyIsWipedBeforeTheMismatchMessage)
{
    const std::wstring container = SingleContainer(L"x.txt.smk");
    AnswerKey(L"wrong");
    questions.decryptionKeys.push_back({IDCANCEL, L"", false});
    questions.messages.push_back(IDOK);  // the mismatch message
    std::vector<std::string> keyAtQuestion;
    questions.onAsk = [&](const ScriptedQuestions::Asked&) {
        keyAtQuestion.push_back(std::string(theJobState->CurrentKey, sizeof theJobState->CurrentKey));
    };

    EXPECT_EQ(Decrypt(container), 346);

    const std::string clear(sizeof theJobState->CurrentKey, '\0');
    // The first key question, the mismatch message, the second key question.
    ASSERT_EQ(keyAtQuestion.size(), 3u);
    EXPECT_EQ(keyAtQuestion[1], clear);
    EXPECT_EQ(keyAtQuestion[2], clear);
    EXPECT_EQ(std::string(theJobState->CurrentKey, sizeof theJobState->CurrentKey), clear);
}

TEST_F(DecryptContainerTest, WrongKeyThenCancelEndsWithTheCancelLine)
{
    const std::wstring container = SingleContainer(L"x.txt.smk");
    AnswerKey(L"wrong");
    questions.decryptionKeys.push_back({IDCANCEL, L"", false});
    questions.messages.push_back(IDOK);  // the mismatch message

    EXPECT_EQ(Decrypt(container), 346);
    EXPECT_EQ(Log(), Joined(Opening(container), {kDecryptionCancelled}));
    EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\x.txt"));
}

TEST_F(DecryptContainerTest, SameKeyForAllSkipsTheDialogUntilAKeyDiffers)
{
    theJobState->ContainerCount = 3;
    const std::wstring first = SingleContainer(L"1.smk", "one");
    const std::wstring second = SingleContainer(L"2.smk", "two");
    ContainerWriter other("another", HeaderKey());
    other.Header('N', 1);
    other.Entry(WrittenEntry::File(L"C:\\old\\y.txt", L"C:\\old", "other"), true);
    const std::wstring third = PutContainer(L"3.smk", other.Bytes());

    AnswerKey(kWideKey, true);
    EXPECT_EQ(Decrypt(first), 0);
    EXPECT_EQ(theJobState->SameKeyForAll, 1);
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\x.txt"), "one");
    DeleteFileW((m_in + L"\\x.txt").c_str());

    EXPECT_EQ(Decrypt(second), 0);  // no question at all
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::DecryptionKey).size(), 1u);
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\x.txt"), "two");

    questions.messages.push_back(IDOK);
    AnswerKey(L"another", false);
    EXPECT_EQ(Decrypt(third), 0);
    const auto asked = questions.asked;
    ASSERT_GE(asked.size(), 3u);
    // The mismatch message comes first, then the dialog.
    EXPECT_EQ(asked[asked.size() - 2].kind, ScriptedQuestions::Kind::Message);
    EXPECT_EQ(asked[asked.size() - 2].text, kKeyMismatch);
    EXPECT_EQ(asked.back().kind, ScriptedQuestions::Kind::DecryptionKey);
    EXPECT_EQ(theJobState->SameKeyForAll, 0);
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\y.txt"), "other");
}

TEST_F(DecryptContainerTest, SixteenCharacterKeyFillsTheCheckFieldAndOpensTheContainer)
{
    const std::string key = "0123456789abcdef";
    const std::wstring container = PutContainer(
        L"k.smk", ContainerWriter::Single(key, HeaderKey(), WrittenEntry::File(L"C:\\x\\k.txt", L"C:\\x", "sixteen")));
    AnswerKey(L"0123456789abcdef");
    EXPECT_EQ(Decrypt(container), 0);
    EXPECT_EQ(ScratchFolder::ReadFile(m_in + L"\\k.txt"), "sixteen");
}

// A failed probe asks with Retry and Cancel; Retry opens the folder browser, also for
// a single-file container, and the lines of the destination are written again.
TEST_F(DecryptContainerTest, FailedProbeOffersAnotherFolderOrEndsWithCancel)
{
    struct Case {
        DWORD error;
        const wchar_t* text;
    };
    const Case cases[] = {
        {ERROR_WRITE_PROTECT,
         L"書き込み保護がかかっています。\n書き込み保護を解除してもう一度フォルダを指定してください。"},
        {ERROR_ACCESS_DENIED, L"指定のフォルダに書き込むことが出来ません。\nドキュメント、ピクチャ、デスクトップなどの"
                              L"フォルダでは、Windows セキュリティの「コントロールされたフォルダー "
                              L"アクセス」が書き込みを拒否していることがあります。\n別なフォルダを指定してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        for (const bool retry : {true, false}) {
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            const std::wstring container = SingleContainer(L"x.txt.smk");
            AnswerKey();
            questions.messages.push_back(retry ? IDRETRY : IDCANCEL);
            if (retry) questions.folders.push_back(m_out);
            int result = 0;
            {
                os::FaultGuard guard;
                guard.Add(Fault::Fail(Op::Create, c.error).ForPath(L"$$$$$$$$.$$$").OnCall(1));
                result = Decrypt(container);
            }
            const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.text);
            EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
            if (retry) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(Log(), Joined(Joined(Start(container, 1, m_in), DestinationLines(1, m_out)),
                                        {L"Success >>> x.txt\r\n"}));
                EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\x.txt"), "single");
                DeleteFileW((m_out + L"\\x.txt").c_str());
            } else {
                EXPECT_EQ(result, 503);
                EXPECT_EQ(Log(), Joined(Start(container, 1, m_in), {kDecryptionCancelled}));
            }
            EXPECT_FALSE(ScratchFolder::Exists(m_in + L"\\x.txt"));
            EXPECT_TRUE(DeleteFileW(container.c_str()));
        }
    }
}

// The probe goes into the folder that receives the files: the container's own
// folder for a single-file container, the chosen one for a gathered container. A
// drive root that refuses new files (as Windows refuses an ordinary user C:\) does
// not matter; a destination folder that refuses them does.
TEST_F(DecryptContainerTest, ProbeIsMadeInTheDestinationFolderItself)
{
    const std::wstring rootProbe = m_in.substr(0, 2) + L"\\$$$$$$$$.$$$";
    int round = 0;
    for (const bool gathered : {false, true}) {
        for (const bool refusedInFolder : {false, true}) {
            SCOPED_TRACE(testing::Message() << (gathered ? "gathered" : "single")
                                            << (refusedInFolder ? ", folder refused" : ", root refused"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            const std::wstring container = gathered ? GatheredContainer() : SingleContainer(L"x.txt.smk");
            const std::wstring destination = gathered ? scratch.MakeFolder(L"dest" + std::to_wstring(++round)) : m_in;
            AnswerKey();
            if (gathered) questions.folders.push_back(destination);
            if (refusedInFolder) questions.messages.push_back(IDCANCEL);
            int result = 0;
            std::vector<std::wstring> created;
            {
                os::FaultGuard guard;
                const size_t root = guard.Add(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(rootProbe));
                if (refusedInFolder) {
                    guard.Add(Fault::Fail(Op::Create, ERROR_ACCESS_DENIED).ForPath(destination + L"\\$$$$$$$$.$$$"));
                }
                result = Decrypt(container);
                EXPECT_EQ(guard.TimesFired(root), 0) << "the root is never tried";
                created = guard.CalledPaths(Op::Create);
            }
            ASSERT_FALSE(created.empty());
            EXPECT_EQ(created[0], destination + L"\\$$$$$$$$.$$$.000");
            if (refusedInFolder) {
                EXPECT_EQ(result, 503);
                const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0].text,
                          L"指定のフォルダに書き込むことが出来ません。\nドキュメント、ピクチャ、デスクトップなどのフォ"
                          L"ルダでは、Windows セキュリティの「コントロールされたフォルダー "
                          L"アクセス」が書き込みを拒否していることがあります。\n別なフォルダを指定してください。");
                EXPECT_EQ(Log(), Joined(Start(container, gathered ? 2 : 1, destination), {kDecryptionCancelled}));
            } else {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(ScratchFolder::ReadFile(destination + (gathered ? L"\\a.txt" : L"\\x.txt")),
                          gathered ? "alpha" : "single");
            }
            EXPECT_FALSE(ScratchFolder::Exists(destination + L"\\$$$$$$$$.$$$.000"));
            DeleteFileW((m_in + L"\\x.txt").c_str());
            EXPECT_TRUE(DeleteFileW(container.c_str()));
        }
    }
}

// A FAT32 destination holds no file of 4 GiB or more. The sizes stored in the
// container's file records are weighed before anything is restored, and the user
// chooses another folder or cancels, instead of a "disk full" error later. The
// containers are sparse files, so they cost no disk space.
TEST_F(DecryptContainerTest, FatDestinationThatCannotHoldAStoredFileIsRefusedBeforeRestoring)
{
    constexpr int64_t kFourGiB = int64_t{1} << 32;
    struct Case {
        const char* what;
        bool gathered;
        int64_t statedSize;
        const wchar_t* fileSystem;
        bool refused;
    } cases[] = {
        {"single-file container of 4 GiB", false, kFourGiB, L"FAT32", true},
        {"gathered container with a file of 4 GiB", true, kFourGiB, L"FAT32", true},
        {"gathered container on FAT", true, kFourGiB + 5, L"FAT", true},
        {"4 GiB less one byte fits", false, kFourGiB - 1, L"FAT32", false},
        {"exFAT takes 4 GiB", false, kFourGiB, L"exFAT", false},
    };
    for (const Case& c : cases) {
        for (const int answer : {IDRETRY, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << c.what << (answer == IDRETRY ? ", Retry" : ", Cancel"));
            theJobState->ResultLog->Clear();
            questions.asked.clear();
            WrittenEntry big = StoredFile(L"big.bin", "");
            big.size = c.statedSize;
            const std::string bytes =
                c.gathered ? ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"small.txt", "small"), big})
                           : ContainerWriter::Single(kKey, HeaderKey(), big);
            const std::wstring container = PutContainer(c.gathered ? L"g.smk" : L"big.bin.smk", bytes);
            ASSERT_TRUE(Lengthen(container, static_cast<int64_t>(bytes.size()) + c.statedSize));
            const std::wstring destination = c.gathered ? m_out : m_in;
            AnswerKey();
            if (c.gathered) questions.folders.push_back(destination);
            const bool retried = c.refused && answer == IDRETRY;
            if (c.refused) questions.messages.push_back(answer);
            // Retry chooses again (the folder browser also for a single-file
            // container); the second folder is FAT32 as well, and that time the user
            // cancels.
            if (retried) {
                questions.folders.push_back(m_out);
                questions.messages.push_back(IDCANCEL);
            }
            int result = 0;
            {
                // The stated sizes are not written: any free space takes them.
                FreeSpaceFigures figures(uint64_t{1} << 50);
                os::FaultGuard guard;
                guard.Add(Fault::Volume(0, c.fileSystem));
                // A destination that can hold the file is not filled with 4 GiB here:
                // its creation is refused, and its content is passed over.
                if (!c.refused) guard.Add(Fault::Fail(Op::Create, ERROR_DISK_FULL).ForPath(L"big.bin").OnCall(1));
                result = Decrypt(container);
            }
            const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
            if (c.refused) {
                EXPECT_EQ(result, 503);
                ASSERT_EQ(messages.size(), retried ? 2u : 1u);
                for (const auto& message : messages) {
                    EXPECT_EQ(message.text, std::wstring(L"保存先のドライブ（") + c.fileSystem +
                                                L"）には4GB以上のファイルを保存できません。\nNTFSなど、別なドライブの保"
                                                L"存フォルダを指定してください。");
                    EXPECT_EQ(message.caption, L"Vornakel");
                    EXPECT_EQ(message.type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONWARNING));
                }
                std::vector<std::wstring> expected = Start(container, c.gathered ? 2 : 1, destination);
                if (retried) expected = Joined(expected, DestinationLines(c.gathered ? 2 : 1, m_out));
                EXPECT_EQ(Log(), Joined(expected, {kDecryptionCancelled}));
            } else {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(result, 0);
                EXPECT_EQ(Log(), Joined(Start(container, 1, destination), {ErrorLine(ERROR_DISK_FULL, L"big.bin")}));
            }
            EXPECT_TRUE(questions.folders.empty() && questions.messages.empty());
            EXPECT_FALSE(ScratchFolder::Exists(destination + L"\\big.bin"));
            EXPECT_FALSE(ScratchFolder::Exists(m_out + L"\\small.txt"));
            EXPECT_TRUE(DeleteFileW(container.c_str()));
        }
    }
}

TEST_F(DecryptContainerTest, CancelRequestIsConfirmedOrWithdrawnBeforeTheNextFile)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "Yes" : "No");
        theJobState->ResultLog->Clear();
        questions.asked.clear();
        const std::wstring out = scratch.MakeFolder(confirm ? L"out-yes" : L"out-no");
        const std::wstring container = GatheredContainer(confirm ? L"yes.smk" : L"no.smk");
        AnswerKey();
        questions.folders.push_back(out);
        questions.messages.push_back(confirm ? IDYES : IDNO);
        m_progress->m_cancelRequested = TRUE;

        const int result = Decrypt(container);

        const auto messages = questions.AskedOf(ScriptedQuestions::Kind::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, L"処理を中止します。\nよろしいですか？");
        EXPECT_EQ(messages[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        if (confirm) {
            EXPECT_EQ(result, 535);
            EXPECT_EQ(Log(), Joined(Start(container, 2, out), {kDecryptionCancelled}));
            EXPECT_EQ(NamesOf(TreeOf(out)), std::vector<std::wstring>{});
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(m_progress->m_cancelRequested);
            EXPECT_EQ(NamesOf(TreeOf(out)), (std::vector<std::wstring>{L"a.txt", L"empty\\", L"sub\\", L"sub\\b.txt"}));
        }
        EXPECT_TRUE(DeleteFileW(container.c_str()));
    }
}

// Cancel pressed while a file is copied: that file is finished, then the question.
TEST_F(DecryptContainerTest, CancelPressedDuringAFileFinishesItFirst)
{
    const std::string big = Pattern(3 * 1048576 + 5, 3);
    const std::wstring container =
        PutContainer(L"big.smk", ContainerWriter::Gathered(kKey, HeaderKey(),
                                                           {StoredFile(L"big.bin", big), StoredFile(L"c.txt", "c")}));
    AnswerKey();
    questions.folders.push_back(m_out);
    questions.messages.push_back(IDYES);
    PressCancelSoon();

    EXPECT_EQ(Decrypt(container), 535);

    EXPECT_EQ(Log(), Joined(Start(container, 2, m_out), {L"Success >>> big.bin\r\n", kDecryptionCancelled}));
    EXPECT_TRUE(ScratchFolder::ReadFile(m_out + L"\\big.bin") == big);
    EXPECT_FALSE(ScratchFolder::Exists(m_out + L"\\c.txt"));
}

TEST_F(DecryptContainerTest, ProgressShowsTheOutputAndTheRunCounter)
{
    theJobState->PlainFileCount = 3;
    theJobState->ContainerEntryTotal = 2;
    theJobState->EntriesDone = 0;
    const std::string content = Pattern(1048577, 5);
    const std::wstring container = PutContainer(
        L"p.smk",
        ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(L"a.txt", "a"), StoredFile(L"d\\big.bin", content)}));
    AnswerKey();
    questions.folders.push_back(m_out);

    EXPECT_EQ(Decrypt(container), 0);

    EXPECT_EQ(m_progress->m_pathLine.GetText(), L"パス：" + m_out + L"\\d\\");
    EXPECT_EQ(m_progress->m_fileLine.GetText(), L"ファイル：big.bin");
    EXPECT_EQ(m_progress->m_sizeLine.GetText(), L"サイズ：1,048,577");
    EXPECT_EQ(m_progress->m_counterLine.GetText(), L"[ 5 / 5 ]");
    EXPECT_EQ(m_progress->GetText(), L"復号処理中... [ 5 / 5 ]");
    EXPECT_EQ(m_progress->m_upper, 2);
    // The control as the last showing left it.
    m_progress->PaintNow();
    EXPECT_EQ(m_progress->m_bar.GetPos(), 2);
    EXPECT_TRUE(m_progress->IsWindowVisible());
}

}  // namespace
