// A container made on a system whose ANSI code page is Western (1252) restores on a
// Japanese one (932) under the same names. vornakel.exe encrypts under the
// en_US.UTF-8 locale, then restores under the Japanese locale the scenarios run in.
// Names that Shift-JIS holds are stored as their Shift-JIS bytes and the others wide,
// as a Japanese system stores them, and a key typed in Japanese gives the cipher its
// Shift-JIS bytes.
#include "decrypt_scenario_steps.h"
#include "narrow_code_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace e2e::scenario {
namespace {

constexpr char kWesternLocale[] = "en_US.UTF-8";
constexpr wchar_t kJapaneseKey[] = L"鍵テスト2026";

std::wstring CodePageReportExe()
{
    return UnixToWinePath(E2E_CODE_PAGE_REPORT_EXE);
}

// The ANSI code page, as the report program writes it, of a program started under
// `locale`.
std::string AnsiCodePageUnder(std::string_view locale, const MappedDrive& drive)
{
    const std::wstring report = drive.Path(L"code_page_" + Utf8ToWide(locale) + L".txt");
    RunUnderLocale(locale, CodePageReportExe(), {report});
    WaitUntil([&] { return FileExists(report); }, kProcessTimeout);
    return FileExists(report) ? ReadFileBytes(report) : "no report from " + std::string(locale);
}

// The same for a program started the way the scenarios start vornakel.exe.
std::string AnsiCodePageOfScenarioPrograms(const MappedDrive& drive)
{
    const std::wstring report = drive.Path(L"code_page_scenario.txt");
    TargetProcess reporter = TargetProcess::Start(CodePageReportExe(), {report});
    const ExitOutcome outcome = reporter.WaitForExit();
    return outcome.exited && FileExists(report) ? ReadFileBytes(report) : "no report";
}

struct NamedFile {
    std::wstring relative;  // below the sent folder
    bool storedWide;        // a Japanese system stores this name as UTF-16
};

// "é" and "ü" have no Shift-JIS form (1252 has one); "ソ" and "表" end in the byte of
// a backslash in Shift-JIS (1252 has no form of them).
const std::vector<NamedFile>& Files()
{
    static const std::vector<NamedFile> files = {
        {L"café.txt", true},   {L"日本語メモ.txt", false},          {L"ソフト表.txt", false},
        {L"plain.txt", false}, {L"über 資料\\résumé 表.txt", true}, {L"資料\\表示.txt", false},
    };
    return files;
}

std::string ContentOf(const NamedFile& file)
{
    return "content of " + WideToUtf8(file.relative) + "\r\n";
}

void EncryptUnderWesternLocale(const std::wstring& sent, const std::wstring& container)
{
    TargetProcess vornakel = StartUnderLocale(kWesternLocale, VornakelExe(), {sent});
    EnterKey(vornakel, WideToUtf8(kJapaneseKey), true);
    HWND saveAs = WaitForFileDialog(vornakel);
    ASSERT_TRUE(saveAs) << WideToUtf8(DescribeWindows(vornakel.Id()));
    SaveAs(saveAs, container);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::string text = ResultText(result);
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_NE(text.find("Success >>> "), std::string::npos) << text;
    CloseResultAndExpectExit(vornakel, result);
}

void RestoreUnderJapaneseLocale(const std::wstring& container, const std::wstring& destination)
{
    TargetProcess vornakel = StartVornakel({container});
    EnterDecryptionKey(WaitForDecryptKeyDialog(vornakel), WideToUtf8(kJapaneseKey));
    HWND browser = WaitForFolderBrowser(vornakel);
    ASSERT_TRUE(browser) << WideToUtf8(DescribeWindows(vornakel.Id()));
    ChooseFolder(vornakel, browser, destination);
    HWND result = WaitForResultDialog(vornakel);
    ASSERT_TRUE(result) << WideToUtf8(DescribeWindows(vornakel.Id()));
    const std::string text = ResultText(result);
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    CloseResultAndExpectExit(vornakel, result);
}

// The stored names are those a Japanese system stores: Shift-JIS bytes where the
// code page holds the path, UTF-16 where it does not.
void ExpectNamesStoredAsOnAJapaneseSystem(const StoredContainer& stored, const std::wstring& sent)
{
    ASSERT_EQ(stored.files.size(), Files().size());
    for (const NamedFile& file : Files()) {
        const std::wstring path = sent + L"\\" + file.relative;
        const StoredEntry* entry = nullptr;
        for (const StoredEntry& candidate : stored.files) {
            if (candidate.path == path) entry = &candidate;
        }
        ASSERT_NE(entry, nullptr) << WideToUtf8(path) << " is not stored under its own name";
        EXPECT_EQ(entry->wideNames, file.storedWide) << WideToUtf8(path);
        const size_t expectedBytes = file.storedWide ? 2 * path.size() : test_support::Narrow(path).size();
        EXPECT_EQ(entry->pathBytes, expectedBytes) << WideToUtf8(path);
        EXPECT_EQ(entry->content, ContentOf(file)) << WideToUtf8(path);
    }
}

TEST(CodePageRoundTripScenario, ContainerMadeUnderCodePage1252RestoresUnderShiftJisWithTheSameNames)
{
    MappedDrive drive = MappedDrive::Create();
    // Without these the scenario would prove nothing: a locale that is not generated
    // leaves Wine in 1252 with file names it cannot write.
    ASSERT_EQ(AnsiCodePageUnder(kWesternLocale, drive), "1252");
    ASSERT_EQ(AnsiCodePageOfScenarioPrograms(drive), "932");

    const std::wstring sent = drive.Path(L"DATA\\names");
    for (const NamedFile& file : Files()) {
        const std::wstring path = sent + L"\\" + file.relative;
        CreateFolders(path.substr(0, path.find_last_of(L'\\')));
        WriteNewFile(path, ContentOf(file));
    }
    const std::vector<std::wstring> sentNames = NamesBelow(sent);
    const std::wstring container = drive.Path(L"DATA\\names.smk");

    EncryptUnderWesternLocale(sent, container);
    ASSERT_TRUE(FileExists(container)) << WideToUtf8(container);

    // The key reached the cipher as its Shift-JIS bytes: the container opens with them.
    const std::string keyBytes = test_support::Narrow(kJapaneseKey);
    ASSERT_EQ(keyBytes, "\x8c\xae\x83\x65\x83\x58\x83\x67"
                        "2026");
    const StoredContainer stored = ReadContainerFile(container, keyBytes);
    EXPECT_EQ(DecodeBase64(stored.keyCheckText), keyBytes);
    ExpectNamesStoredAsOnAJapaneseSystem(stored, sent);

    const std::wstring destination = drive.Path(L"REST");
    CreateFolders(destination);
    RestoreUnderJapaneseLocale(container, destination);

    const std::wstring restored = destination + L"\\names";
    std::vector<std::string> expectedNames;
    std::vector<std::string> restoredNames;
    for (const std::wstring& name : sentNames) expectedNames.push_back(WideToUtf8(name));
    for (const std::wstring& name : NamesBelow(restored)) restoredNames.push_back(WideToUtf8(name));
    EXPECT_EQ(restoredNames, expectedNames);
    for (const NamedFile& file : Files()) {
        const std::wstring path = restored + L"\\" + file.relative;
        ASSERT_TRUE(FileExists(path)) << WideToUtf8(path);
        EXPECT_EQ(ReadFileBytes(path), ContentOf(file)) << WideToUtf8(path);
    }
}

}  // namespace
}  // namespace e2e::scenario
