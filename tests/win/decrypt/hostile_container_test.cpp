// Containers from someone else's hands: stored paths that would put an output
// anywhere but below the destination, lengths and sizes that do not fit the file,
// counts that lie, outputs too long for a path. After each: nothing outside the
// destination changed (the input folder, the rest of the scratch and temporary
// folders, the root of C:), no crash or hang, the chosen lines, and the entries
// around the hostile one handled as usual.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "decrypt_fixture.h"

using namespace test_support;

namespace {

const std::wstring kOutside = L"保存フォルダの外を指すパスは復号できません。";
const std::wstring kBadCharacter = L"ファイル名に使用できない文字が含まれています。";
const std::wstring kBadName = L"ファイル名が正しくありません。";
const std::wstring kBadLength = L"記録されているパス名の長さが正しくありません。";
const std::wstring kBadForm = L"記録されているパス名の形式が正しくありません。";
const std::wstring kBadSize = L"記録されているファイルサイズが正しくありません。";
const std::wstring kShortRead = L"読み込んだサイズが正しくありません。";
const std::wstring kUnreadableName = L"記録されているファイル名を読み取れません。";

std::wstring Line(const std::wstring& text, const std::wstring& subject)
{
    return L"Error：" + text + L"---> " + subject + L"\r\n";
}

// Whether `relative` (below the temporary folder) is `folder` or lies inside it.
bool IsWithin(const std::wstring& relative, const std::wstring& folder)
{
    return relative.size() >= folder.size() + 1 && relative.compare(0, folder.size(), folder) == 0 &&
           relative[folder.size()] == L'\\';
}

// The temporary folder, as the scratch folders' paths begin.
std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    wchar_t longTemp[MAX_PATH];
    if (GetLongPathNameW(temp, longTemp, MAX_PATH) == 0) wcscpy_s(longTemp, temp);
    std::wstring folder = longTemp;
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

class HostileContainerTest : public DecryptTest {
protected:
    // Restores `bytes` as the container "h.smk" into the destination: the folder
    // chosen for a gathered container, the input folder for a single-file one. What
    // lies outside that destination is taken after the container is in place.
    int Restore(const std::string& bytes, const std::wstring& name = L"h.smk", bool gathered = true)
    {
        theJobState->ResultLog->Clear();
        const std::wstring container = PutContainer(name, bytes);
        AnswerKey();
        if (gathered) questions.folders.push_back(m_out);
        m_container = container;
        m_destination = gathered ? m_out : m_in;
        m_around = Outside();
        return Decrypt(container);
    }

    std::vector<std::wstring> After(int count, const std::vector<std::wstring>& lines) const
    {
        return Joined(Start(m_container, count, m_destination), lines);
    }

    // Every file and folder outside the destination, with its content: the whole
    // temporary folder (which holds the scratch folder with the input folder and the
    // other output folder) and the root of C:. Scratch folders of other test programs
    // that may run beside this one are left out.
    std::map<std::wstring, std::string> Outside() const
    {
        const std::wstring temp = TempFolder();
        const std::wstring destination = m_destination.substr(temp.size() + 1);
        const std::wstring ownScratch = L"vk-" + std::to_wstring(GetCurrentProcessId()) + L"-";
        std::map<std::wstring, std::string> tree;
        for (auto& [name, content] : TreeOf(temp)) {
            const bool otherScratch = name.rfind(L"vk-", 0) == 0 && name.rfind(ownScratch, 0) != 0;
            if (otherScratch || name == destination + L"\\" || IsWithin(name, destination)) continue;
            tree[L"%TEMP%\\" + name] = std::move(content);
        }
        WIN32_FIND_DATAW item;
        HANDLE listing = FindFirstFileW(L"C:\\*", &item);
        if (listing != INVALID_HANDLE_VALUE) {
            do {
                tree[std::wstring(L"C:\\") + item.cFileName] = "";
            } while (FindNextFileW(listing, &item));
            FindClose(listing);
        }
        return tree;
    }

    // Nothing appeared, changed or went away outside the destination; a failure names
    // each path that did.
    void ExpectNothingOutside() const
    {
        ASSERT_TRUE(m_destination.rfind(TempFolder() + L"\\", 0) == 0) << "the destination lies in the scratch folder";
        ASSERT_FALSE(m_around.empty()) << "Restore takes the outside first";
        EXPECT_EQ(ChangesOutside(), std::vector<std::wstring>{});
        EXPECT_FALSE(ScratchFolder::Exists(L"C:\\evil.txt"));
    }

    // "appeared: <path>", "changed: <path>" and "went away: <path>" since Restore.
    std::vector<std::wstring> ChangesOutside() const
    {
        const std::map<std::wstring, std::string> now = Outside();
        std::vector<std::wstring> changes;
        for (const auto& [name, content] : now) {
            const auto before = m_around.find(name);
            if (before == m_around.end())
                changes.push_back(L"appeared: " + name);
            else if (before->second != content)
                changes.push_back(L"changed: " + name);
        }
        for (const auto& [name, content] : m_around) {
            if (now.count(name) == 0) changes.push_back(L"went away: " + name);
        }
        return changes;
    }

    void ClearDestination()
    {
        for (const auto& [name, content] : TreeOf(m_out)) {
            if (name.back() != L'\\') DeleteFileW((m_out + L"\\" + name).c_str());
        }
        const auto tree = TreeOf(m_out);
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveDirectoryW((m_out + L"\\" + it->first).c_str());
    }

    std::map<std::wstring, std::string> m_around;
    std::wstring m_container;
    std::wstring m_destination;
};

struct PathCase {
    std::wstring stored;  // the whole stored path; the base is "D:\\base"
    std::wstring text;    // the chosen line text
};

// A refused stored path costs that entry only: an Error line naming it, its content
// passed over, the next entry restored.
TEST_F(HostileContainerTest, GatheredPathsOutsideTheDestinationAreRefusedOneByOne)
{
    const std::vector<PathCase> cases = {
        {L"D:\\base\\..\\evil.txt", kOutside},
        {L"D:\\base\\a\\..\\..\\evil.txt", kOutside},
        {L"D:\\base\\.\\evil.txt", kOutside},
        {L"D:\\base\\\\evil.txt", kOutside},                   // rooted after the cut
        {L"D:\\base\\\\\\server\\share\\evil.txt", kOutside},  // UNC after the cut
        {L"D:\\base\\C:\\evil.txt", kOutside},
        {L"D:\\base\\C:evil.txt", kOutside},
        {L"D:\\bas\\..\\evil.txt", kOutside},  // not below the base at all
        {L"D:\\base\\evil.txt:stream", kBadCharacter},
        {L"D:\\base\\a/../../evil.txt", kBadCharacter},
        {L"D:\\base\\evil\x01.txt", kBadCharacter},
        {L"D:\\base\\evil\r\nSuccess >>> x.txt", kBadCharacter},
        {L"D:\\base\\evil?.txt", kBadCharacter},
        {L"D:\\base\\a\\\\evil.txt", kBadName},
        {L"D:\\base\\evil.", kBadName},
        {L"D:\\base\\evil ", kBadName},
        {L"D:\\base\\CON", kBadName},
        {L"D:\\base\\nul.txt", kBadName},
        {L"D:\\base\\sub\\Com1.log", kBadName},
        {L"D:\\base\\LPT9", kBadName},
        {L"D:\\base\\aux .txt", kBadName},
        {L"D:\\base", kBadName},  // nothing below the base
        {L"D:\\base\\", kBadName},
    };
    for (const PathCase& c : cases) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(c.stored) << (wide ? " wide" : " narrow"));
            WrittenEntry hostile = WrittenEntry::File(c.stored, L"D:\\base", "payload");
            hostile.wide = wide;
            WrittenEntry first = StoredFile(L"first.txt", "1");
            WrittenEntry last = StoredFile(L"last.txt", "2");
            first.wide = last.wide = wide;
            const int result = Restore(ContainerWriter::Gathered(kKey, HeaderKey(), {first, hostile, last}));
            EXPECT_EQ(result, 0);
            std::wstring shown = c.stored;
            for (wchar_t& ch : shown) {
                if (ch < 0x20) ch = L'?';
            }
            EXPECT_EQ(Log(),
                      After(3, {L"Success >>> first.txt\r\n", Line(c.text, shown), L"Success >>> last.txt\r\n"}));
            EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"first.txt", L"last.txt"}));
            ExpectNothingOutside();
            ClearDestination();
        }
    }
}

// A narrow stored name must be Shift-JIS text. Bytes that are none cost that entry
// only: its line says that the stored name cannot be read, nothing is made under a
// name guessed from them, and the records around it are restored.
TEST_F(HostileContainerTest, NarrowNamesThatAreNoShiftJisAreRefusedOneByOne)
{
    const std::vector<std::pair<const char*, std::string>> unreadable = {
        {"a lead byte without its trail byte", "D:\\base\\bad\x81"},
        {"a lead byte before a byte that cannot trail", "D:\\base\\bad\x81\x1f.txt"},
        {"a byte that stands for no character", "D:\\base\\bad\xfd.txt"},
    };
    for (const auto& [what, stored] : unreadable) {
        for (const bool folder : {false, true}) {
            SCOPED_TRACE(testing::Message() << what << (folder ? " (folder record)" : " (file record)"));
            WrittenEntry hostile = folder ? WrittenEntry::Folder(L"D:\\base\\x", L"D:\\base")
                                          : WrittenEntry::File(L"D:\\base\\x", L"D:\\base", "payload");
            hostile.rawPath = stored;
            std::vector<WrittenEntry> files = {StoredFile(L"first.txt", "1")};
            std::vector<WrittenEntry> folders = {StoredFolder(L"ok")};
            (folder ? folders : files).push_back(hostile);
            files.push_back(StoredFile(L"last.txt", "2"));
            const int count = static_cast<int>(files.size());
            const int result = Restore(ContainerWriter::Gathered(kKey, HeaderKey(), files, folders));
            EXPECT_EQ(result, 0);
            const std::vector<std::wstring> log = Log();
            const std::vector<std::wstring> restored = {L"Success >>> first.txt\r\n", L"Success >>> last.txt\r\n"};
            // The refusal follows the file records' lines for a folder record, and
            // stands between them for a file record.
            const size_t at = log.size() - (folder ? 1 : 2);
            ASSERT_EQ(log.size(), Start(m_container, count, m_destination).size() + 3);
            EXPECT_EQ(log[at].rfind(L"Error：" + kUnreadableName + L"---> D:\\base\\bad", 0), 0u)
                << testing::PrintToString(log[at]);
            EXPECT_EQ(log[at].substr(log[at].size() - 2), L"\r\n");
            std::vector<std::wstring> others = log;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(at));
            EXPECT_EQ(others, After(count, restored));
            EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"first.txt", L"last.txt", L"ok\\"}));
            ExpectNothingOutside();
            ClearDestination();
        }
    }
}

TEST_F(HostileContainerTest, RefusedFolderRecordsCostThatFolderOnly)
{
    const int result = Restore(ContainerWriter::Gathered(
        kKey, HeaderKey(), {StoredFile(L"f.txt", "f")},
        {StoredFolder(L"..\\evilfolder"), StoredFolder(L"ok"),
         WrittenEntry::Folder(L"D:\\base\\C:\\evilfolder", L"D:\\base"), StoredFolder(L"con")}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(), After(1, {L"Success >>> f.txt\r\n", Line(kOutside, L"D:\\base\\..\\evilfolder"),
                               Line(kOutside, L"D:\\base\\C:\\evilfolder"), Line(kBadName, L"D:\\base\\con")}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"f.txt", L"ok\\"}));
    ExpectNothingOutside();
}

TEST_F(HostileContainerTest, SingleFileNamesThatLeaveTheFolderAreRefused)
{
    const std::vector<PathCase> cases = {
        {L"C:\\x\\..", kOutside},
        {L"C:\\x\\con", kBadName},
        {L"C:\\x\\a:b", kOutside},  // "a:" names a drive
        {L"C:\\x\\ab:stream", kBadCharacter},
        {L"C:evil.txt", kOutside},
        {L"C:\\x\\", kBadName},
        {L"C:\\x\\evil.txt.", kBadName},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        const int result = Restore(
            ContainerWriter::Single(kKey, HeaderKey(), WrittenEntry::File(c.stored, L"C:\\x", "p")), L"n.smk", false);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Log(), After(1, {Line(c.text, c.stored)}));
        EXPECT_EQ(NamesOf(TreeOf(m_in)), std::vector<std::wstring>{L"n.smk"});
        ExpectNothingOutside();
    }
}

// A damaged entry header leaves the reader without the next record's position: the
// container ends with its line, the files before it stay, nothing is allocated at a
// stored length, and no partial output is left.
TEST_F(HostileContainerTest, DamagedLengthsAndSizesEndTheContainer)
{
    struct Case {
        const char* what;
        void (*damage)(WrittenEntry&);
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {"path length 4 GiB - 1", [](WrittenEntry& e) { e.pathBytes = 0xFFFFFFFFu; }, kBadLength},
        {"path length 260 narrow", [](WrittenEntry& e) { e.pathBytes = 260; }, kBadLength},
        {"base length 100000", [](WrittenEntry& e) { e.baseBytes = 100000; }, kBadLength},
        {"odd wide length",
         [](WrittenEntry& e) {
             e.wide = true;
             e.pathBytes = 2 * static_cast<uint32_t>(e.path.size()) - 1;
         },
         kBadLength},
        {"names form 7", [](WrittenEntry& e) { e.wideNamesByte = 7; }, kBadForm},
        {"negative size", [](WrittenEntry& e) { e.size = -1; }, kBadSize},
        {"most negative size", [](WrittenEntry& e) { e.size = INT64_MIN; }, kBadSize},
        {"size beyond the file", [](WrittenEntry& e) { e.size = 1000000; }, kBadSize},
        {"largest size", [](WrittenEntry& e) { e.size = INT64_MAX; }, kBadSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WrittenEntry damaged = StoredFile(L"bad.txt", "bad content");
        c.damage(damaged);
        const int result = Restore(ContainerWriter::Gathered(
            kKey, HeaderKey(), {StoredFile(L"first.txt", "1"), damaged, StoredFile(L"last.txt", "2")}));
        EXPECT_EQ(result, 856);
        EXPECT_EQ(Log(), After(3, {L"Success >>> first.txt\r\n", Line(c.text, L"h.smk"), kCannotContinue}));
        EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{L"first.txt"});
        ExpectNothingOutside();
        ClearDestination();
    }
}

TEST_F(HostileContainerTest, CountsThatLieNeverLoopOrReadPastTheEnd)
{
    struct Case {
        const char* what;
        int32_t count;
        int code;
        std::vector<std::wstring> lines;
    };
    // Two files are stored whatever the header says.
    const std::vector<Case> cases = {
        {"largest count",
         INT32_MAX,
         856,
         {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n", Line(kShortRead, L"h.smk"), kCannotContinue}},
        {"one more than stored",
         3,
         856,
         {L"Success >>> a.txt\r\n", L"Success >>> b.txt\r\n", Line(kShortRead, L"h.smk"), kCannotContinue}},
        // The file records are read as folder records: the first has content.
        {"negative count", -5, 1096, {Line(kBadSize, L"h.smk"), kCannotContinue}},
        {"zero count", 0, 1096, {Line(kBadSize, L"h.smk"), kCannotContinue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContainerWriter writer = Writer();
        writer.Header('Y', c.count);
        writer.Entry(StoredFile(L"a.txt", "a"), true);
        writer.Entry(StoredFile(L"b.txt", "b"), true);
        EXPECT_EQ(Restore(writer.Bytes()), c.code);
        EXPECT_EQ(Log(), After(c.count, c.lines));
        ExpectNothingOutside();
        ClearDestination();
    }
}

TEST_F(HostileContainerTest, TruncatedRecordsEndTheContainerWithTheSizeLine)
{
    const std::string whole = ContainerWriter::Gathered(
        kKey, HeaderKey(), {StoredFile(L"a.txt", "alpha"), StoredFile(L"b.txt", Pattern(5000, 2))});
    // The second record starts after 49 + 69 + path + base + 5 bytes.
    const size_t second = 49 + 69 + ContainerWriter::Stored(L"D:\\base\\a.txt", false).size() +
                          ContainerWriter::Stored(L"D:\\base", false).size() + 5;
    for (const size_t cut : {second + 10, second + 69 + 3, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        // A cut inside the entry header or the names is a short read; a cut inside
        // the content shows in the stored size, before any output is made.
        const std::wstring expected = cut == whole.size() - 1 ? kBadSize : kShortRead;
        EXPECT_EQ(Restore(whole.substr(0, cut)), 856);
        EXPECT_EQ(Log(), After(2, {L"Success >>> a.txt\r\n", Line(expected, L"h.smk"), kCannotContinue}));
        EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{L"a.txt"});
        ExpectNothingOutside();
        ClearDestination();
    }
}

// Output paths longer than 259 characters are never cut to another name.
TEST_F(HostileContainerTest, OutputsLongerThanAPathAreRefusedPerEntry)
{
    const size_t room = 259 - m_out.size() - 1;  // characters of a relative part that still fit
    const std::wstring fits = std::wstring(room - 4, L'f') + L".txt";
    const std::wstring tooLong = std::wstring(room - 3, L'g') + L".txt";
    const std::wstring deepFolder = L"d\\" + std::wstring(room - 1, L'h');
    const int result =
        Restore(ContainerWriter::Gathered(kKey, HeaderKey(), {StoredFile(tooLong, "x"), StoredFile(fits, "y")},
                                          {StoredFolder(deepFolder), StoredFolder(L"e")}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(), After(2, {ErrorLine(ERROR_FILENAME_EXCED_RANGE, tooLong), L"Success >>> " + fits + L"\r\n",
                               ErrorLine(ERROR_FILENAME_EXCED_RANGE, m_out + L"\\" + deepFolder)}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)), (std::vector<std::wstring>{L"e\\", fits}));
    ExpectNothingOutside();
}

// A folder record that stands before the record of the folder holding it (A\S before
// A) gets its whole chain; a file standing where a folder belongs is left alone.
TEST_F(HostileContainerTest, FolderRecordsMakeTheirWholeChainAndLeaveFilesInTheWayAlone)
{
    WriteBytes(m_out + L"\\taken", "a file of the user's");
    const int result = Restore(ContainerWriter::Gathered(
        kKey, HeaderKey(), {StoredFile(L"f.txt", "f")},
        {StoredFolder(L"A\\S"), StoredFolder(L"A"), StoredFolder(L"taken"), StoredFolder(L"B\\C\\D")}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Log(), After(1, {L"Success >>> f.txt\r\n", ErrorLine(ERROR_DIRECTORY, m_out + L"\\taken")}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)),
              (std::vector<std::wstring>{L"A\\", L"A\\S\\", L"B\\", L"B\\C\\", L"B\\C\\D\\", L"f.txt", L"taken"}));
    EXPECT_EQ(ScratchFolder::ReadFile(m_out + L"\\taken"), "a file of the user's");
    ExpectNothingOutside();
}

// Bytes that were never a record: the first entry header they give is refused (its
// name form byte is neither 0 nor 1), which ends the container at once.
TEST_F(HostileContainerTest, GarbageAfterTheHeaderEndsTheContainerWithoutWritingAnything)
{
    ContainerWriter writer = Writer();
    writer.Header('Y', 3);
    writer.Raw(Pattern(100000, 77));
    const int result = Restore(writer.Bytes());
    EXPECT_EQ(result, 856);
    EXPECT_EQ(Log(), After(3, {Line(kBadForm, L"h.smk"), kCannotContinue}));
    EXPECT_EQ(NamesOf(TreeOf(m_out)), std::vector<std::wstring>{});
    ExpectNothingOutside();
}

}  // namespace
