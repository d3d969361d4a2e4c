// The encryption job from the key to the last container, on the real file system
// under Wine, with the modal questions answered from a script: the containers of
// both modes read back by the tests' own reader, the result lines, the progress
// texts, and the sources left as they were.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/file_fault_seam.h"
#include "os/system_error_text.h"
#include "encrypt_fixture.h"

using namespace test_support;

namespace {

// Asks the system for the message of `code`, the same text the result lines embed, so the expected
// lines follow the platform's wording instead of a fixed string.
std::wstring ErrorText(DWORD code)
{
    // Zeroed first, so the wide string built from it stops at a null even if the call writes
    // nothing into the buffer.
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

// The five lines a single-file run logs before any per-file line: a blank line, the title, the
// file count, the destination and a blank line. A gathered run logs six (see the gathered test),
// which is why the tests skip 5 or 6 lines.
std::vector<std::wstring> SingleFileOpening(const std::wstring& dest, int fileCount)
{
    return {L"\r\n", L"暗号ファイルを作成します。\r\n", L"ファイル数：" + std::to_wstring(fileCount) + L"\r\n",
            L"保存フォルダ：" + dest + L"\r\n", L"\r\n"};
}

// `first` is taken by value so it can be extended and returned, e.g. the 5 opening lines joined
// with 2 result lines give the 7 lines of a whole run.
std::vector<std::wstring> Joined(std::vector<std::wstring> first, const std::vector<std::wstring>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The stored entry carries the source's own record: names, attributes, size, times.
void ExpectEntryOf(const StoredEntry& stored, const state::InputEntry& source, const std::string& content)
{
    // Names are stored wide exactly when the table marked the source's names as unusable in the
    // ANSI code page.
    EXPECT_EQ(stored.wideNames, source.AnsiUnusable);
    EXPECT_EQ(stored.attributes, source.Header.Attributes);
    // The size is checked against the content actually written by the test, not against the table,
    // so a stale size in the table would show here.
    EXPECT_EQ(stored.size, static_cast<int64_t>(content.size()));
    EXPECT_EQ(stored.writeTime, source.Header.Stat.WriteTime);
    EXPECT_EQ(stored.creationTime, source.Header.Stat.CreationTime);
    EXPECT_EQ(stored.device, source.Header.Stat.Device);
    EXPECT_EQ(stored.modeBits, source.Header.Stat.Mode);
    // Path and base come from the table entry's wide fields at their offsets, the same text the
    // run had to write.
    EXPECT_EQ(stored.path, state::WideFieldText(source, state::kPathWOffset));
    EXPECT_EQ(stored.base, state::WideFieldText(source, state::kBaseWOffset));
    EXPECT_TRUE(stored.content == content);
}

}  // namespace

// In single-file mode each source gets its own container, named after it with ".smk" and placed in
// the same relative folder below the destination: sub\y.txt becomes dest\sub\y.txt.smk.
TEST_F(EncryptTest, SingleFileRunMirrorsTheSourceFoldersBelowTheDestination)
{
    const std::string x = "first file", y = Pattern(5000);
    const std::wstring xPath = Source(L"x.txt", x);
    const std::wstring yPath = Source(L"sub\\y.txt", y);
    BuildTable({xPath, yPath});
    const SourceState xBefore = SourceState::Of(xPath), yBefore = SourceState::Of(yPath);
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(Log(), Joined(SingleFileOpening(m_dest, 2), {L"Success >>> x.txt\r\n", L"Success >>> y.txt\r\n"}));
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), (std::vector<std::wstring>{L"sub\\", L"sub\\y.txt.smk", L"x.txt.smk"}));
    const StoredContainer first = ReadBack(m_dest + L"\\x.txt.smk");
    ASSERT_TRUE(first.readable) << first.problem;
    // 'N' marks a single-file container; the gathered test expects 'Y'.
    EXPECT_EQ(first.kind, 'N');
    EXPECT_EQ(first.fileCount, 1);
    EXPECT_EQ(first.byteTotal, static_cast<int64_t>(x.size()));
    ExpectEntryOf(first.files.at(0), m_table[0], x);
    const StoredContainer second = ReadBack(m_dest + L"\\sub\\y.txt.smk");
    ASSERT_TRUE(second.readable) << second.problem;
    ExpectEntryOf(second.files.at(0), m_table[1], y);
    EXPECT_TRUE(SourceState::Of(xPath) == xBefore);
    EXPECT_TRUE(SourceState::Of(yPath) == yBefore);
    // Each single-file container is listed for the roll-back that the failure tests exercise;
    // gathered mode lists none.
    EXPECT_EQ(view.CreatedContainers.Count(), 2);

    // The questions: the key, then the browser at the folder of the first input.
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].kind, ScriptedQuestions::Kind::Key);
    const ScriptedQuestions::Asked& browse = questions.asked[1];
    EXPECT_EQ(browse.kind, ScriptedQuestions::Kind::Folder);
    EXPECT_EQ(browse.text, L"暗号化ファイルを保存するフォルダを指定してください。");
    // The browser is limited to file-system folders and shows an edit box in the newer dialog
    // style.
    EXPECT_EQ(browse.type, static_cast<UINT>(BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE));
    // The start path keeps its trailing backslash.
    EXPECT_EQ(browse.path, m_source + L"\\");
    // The key was used (the containers read back under it) and is wiped now.
    EXPECT_EQ(std::string(theJobState->CurrentKey, sizeof theJobState->CurrentKey),
              std::string(sizeof theJobState->CurrentKey, '\0'));
}

// One container holds the file entries first and the folder entries after them, in table order.
TEST_F(EncryptTest, GatheredRunHoldsEveryFileAndThenEveryScannedFolder)
{
    const std::string a = Pattern(3000, 2), b = "";
    const std::wstring aPath = Source(L"a.txt", a);
    const std::wstring bPath = Source(L"sub\\b.dat", b);
    const std::wstring empty = scratch.MakeFolder(L"src\\sub\\empty");
    const std::wstring sub = m_source + L"\\sub";
    // Files go into the table before folders, so entries 0 and 1 are the files and 2 and 3 the
    // folders, as the loop below assumes.
    BuildTable({aPath, bPath}, {empty, sub});
    const std::wstring container = m_dest + L"\\all.smk";
    AnswerGathered(container);

    EXPECT_EQ(view.EncryptFiles(), 0);

    // The gathered opening adds the container's name and shows the destination with a trailing
    // backslash, six lines in all.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"\r\n", L"暗号ファイルを作成します。\r\n", L"ファイル数：2\r\n",
                                                L"保存フォルダ：" + m_dest + L"\\\r\n", L"暗号ファイル名：all.smk\r\n",
                                                L"\r\n", L"Success >>> a.txt\r\n", L"Success >>> b.dat\r\n"}));
    // The job keeps the container's full path and, apart from it, its folder without the trailing
    // backslash.
    EXPECT_EQ(std::wstring(theJobState->GatherPath), container);
    EXPECT_EQ(std::wstring(theJobState->DestFolder), m_dest);
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.kind, 'Y');
    EXPECT_EQ(stored.fileCount, 2);
    // 3000 + 0 = 3000 bytes; the empty file adds an entry but no bytes.
    EXPECT_EQ(stored.byteTotal, static_cast<int64_t>(a.size() + b.size()));
    ASSERT_EQ(stored.files.size(), 2u);
    ExpectEntryOf(stored.files[0], m_table[0], a);
    ExpectEntryOf(stored.files[1], m_table[1], b);
    ASSERT_EQ(stored.folders.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stored.folders[i].path, state::WideFieldText(m_table[2 + i], state::kPathWOffset));
        // A folder entry has no content and keeps the directory attribute, which is how it is told
        // from a file.
        EXPECT_EQ(stored.folders[i].size, 0);
        EXPECT_NE(stored.folders[i].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    // Gathered mode lists nothing for the single-file roll-back.
    EXPECT_EQ(view.CreatedContainers.Count(), 0);
    // The progress dialog ends on the last folder entry.
    EXPECT_EQ(m_progress->m_pathLine.GetText(), L"フォルダ情報書き込み中");
    EXPECT_EQ(m_progress->m_fileLine.GetText(), m_source);
    EXPECT_EQ(m_progress->m_sizeLine.GetText(), L"");
    EXPECT_EQ(m_progress->m_counterLine.GetText(), L"");
    EXPECT_EQ(m_progress->m_upper, 2);
    // The control as the last showing left it.
    m_progress->PaintNow();
    // The position is read only after a paint, since the bar shows what the last showing set.
    EXPECT_EQ(m_progress->m_bar.GetPos(), 2);

    const std::vector<ScriptedQuestions::Asked> saveAs = questions.AskedOf(ScriptedQuestions::Kind::SaveAs);
    ASSERT_EQ(saveAs.size(), 1u);
    EXPECT_EQ(saveAs[0].text, L"名前を付けて保存");
    // The Save As dialog proposes the first input's name with ".smk" in its folder: a.txt gives
    // src\a.smk.
    EXPECT_EQ(saveAs[0].path, m_source + L"\\a.smk");
    EXPECT_EQ(saveAs[0].defaultExtension, L"smk");
    EXPECT_EQ(saveAs[0].filter, L"暗号ﾌｧｲﾙ(*.smk)|*.smk");
}

// The three sizes straddle the chunk size: 0 bytes give no chunk, 1,048,576 give one and 1,048,577
// give two, the second of a single byte.
TEST_F(EncryptTest, ContentIsStoredInWholeChunksOfOneMebibyte)
{
    struct SizeCase {
        size_t size;
        size_t chunks;
        // The bar's upper bound is the chunk count but at least 1, so an empty file still has one
        // step.
        int barUpper;
        const wchar_t* sizeText;
    };
    const SizeCase cases[] = {
        {0, 0, 1, L"サイズ：0"},
        {1048576, 1, 1, L"サイズ：1,048,576"},
        {1048577, 2, 2, L"サイズ：1,048,577"},
    };
    // Hidden as the dispatcher leaves it: the job shows it for its first file.
    m_progress->ShowWindow(SW_HIDE);
    // Reads that move only part of what was asked must not cut a chunk short either.
    for (const bool shortReads : {false, true}) {
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.size << (shortReads ? " with short reads" : ""));
            // Seeded with the size so each case holds different bytes.
            const std::string content = Pattern(c.size, static_cast<unsigned>(c.size));
            // Each case gets a name of its own, so an earlier case's container never makes the run
            // Skip.
            const std::wstring name = L"f" + std::to_wstring(c.size) + (shortReads ? L"s" : L"") + L".bin";
            const std::wstring path = Source(name, content);
            BuildTable({path});
            AnswerSingleFile(m_dest);
            os::FaultGuard guard;
            // Every read moves at most 65,536 bytes, so filling a chunk takes many reads.
            if (shortReads) guard.Add(os::Fault::Short(os::Op::Read, 65536));

            EXPECT_EQ(view.EncryptFiles(), 0);

            const std::wstring container = m_dest + L"\\" + name + L".smk";
            const StoredContainer stored = ReadBack(container);
            ASSERT_TRUE(stored.readable) << stored.problem;
            // The reader deciphers the content in spans of 1,048,576 bytes, each by
            // itself: the content reads back only when the job enciphered exactly
            // those spans.
            EXPECT_TRUE(stored.files.at(0).content == content);
            // One write per chunk after the header, the entry header, the path and
            // the base folder, all to the temporary that is then moved into place.
            EXPECT_EQ(guard.CalledPaths(os::Op::Write),
                      std::vector<std::wstring>(4 + c.chunks, container + L".vkpart"));
            EXPECT_EQ(guard.CalledPaths(os::Op::Move), std::vector<std::wstring>{container + L".vkpart"});
            // The file is exactly the fixed parts, both name fields and the content, so no chunk
            // is padded: for 0 bytes it is 118 bytes plus the two fields.
            const size_t expectedSize = 49 + 69 + m_table[0].Header.PathBytes + m_table[0].Header.BaseBytes + c.size;
            EXPECT_EQ(ScratchFolder::ReadFile(container).size(), expectedSize);
            // A flush after every chunk, and one before the move, so that the whole
            // container is on the disk before it takes its name.
            EXPECT_EQ(guard.Calls(os::Op::Flush), static_cast<int>(c.chunks) + 1);
            // What the progress dialog showed for the file.
            EXPECT_EQ(m_progress->m_upper, c.barUpper);
            EXPECT_EQ(m_progress->m_sizeLine.GetText(), c.sizeText);
            EXPECT_EQ(m_progress->m_fileLine.GetText(), L"ファイル：" + name);
            EXPECT_EQ(m_progress->m_pathLine.GetText(), L"パス：" + m_source + L"\\");
            EXPECT_EQ(m_progress->m_counterLine.GetText(), L"[ 1 / 1 ]");
            EXPECT_EQ(m_progress->GetText(), L"暗号処理中... [ 1 / 1 ]");
            EXPECT_TRUE(m_progress->IsWindowVisible());
        }
    }
}

// A container that already exists is never opened for writing: the tree and the snapshots of both
// containers must match the first run's.
TEST_F(EncryptTest, SecondSingleFileRunSkipsEveryExistingContainerAndChangesNothing)
{
    const std::wstring xPath = Source(L"x.txt", "x content");
    const std::wstring yPath = Source(L"sub\\y.txt", "y content");
    BuildTable({xPath, yPath});
    AnswerSingleFile(m_dest);
    ASSERT_EQ(view.EncryptFiles(), 0);
    const auto destBefore = TreeOf(m_dest);
    // The same snapshot used for sources, so a rewrite or touch of a container would show.
    const SourceState xContainer = SourceState::Of(m_dest + L"\\x.txt.smk");
    const SourceState yContainer = SourceState::Of(m_dest + L"\\sub\\y.txt.smk");

    AnswerSingleFile(m_dest);
    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(Log(), Joined(SingleFileOpening(m_dest, 2), {L"Skip ---> x.txt.smk\r\n", L"Skip ---> y.txt.smk\r\n"}));
    EXPECT_EQ(TreeOf(m_dest), destBefore);
    EXPECT_TRUE(SourceState::Of(m_dest + L"\\x.txt.smk") == xContainer);
    EXPECT_TRUE(SourceState::Of(m_dest + L"\\sub\\y.txt.smk") == yContainer);
}

// A source that disappears after the table was built gets a Warning with the system's
// file-not-found text, and the run still returns 0, unlike the errors of the failure tests.
TEST_F(EncryptTest, VanishedSourceIsWarnedAboutAndTheRunGoesOn)
{
    const std::wstring aPath = Source(L"a.txt", "aaa");
    const std::wstring gonePath = Source(L"gone.txt", "was here");
    const std::wstring cPath = Source(L"c.txt", "ccc");
    BuildTable({aPath, gonePath, cPath});
    ASSERT_TRUE(DeleteFileW(gonePath.c_str()));
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5),
              (std::vector<std::wstring>{L"Success >>> a.txt\r\n",
                                         L"Warning：" + ErrorText(ERROR_FILE_NOT_FOUND) + L" ---> gone.txt\r\n",
                                         L"Success >>> c.txt\r\n"}));
    // No container is made for the vanished file.
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), (std::vector<std::wstring>{L"a.txt.smk", L"c.txt.smk"}));
}

TEST_F(EncryptTest, GatheredHeaderCountsOnlyTheFileEntriesWritten)
{
    const std::string a = Pattern(1500, 3), c = Pattern(700, 4);
    const std::wstring aPath = Source(L"a.txt", a);
    const std::wstring gonePath = Source(L"gone.txt", Pattern(900, 5));
    const std::wstring cPath = Source(L"c.txt", c);
    const std::wstring folder = scratch.MakeFolder(L"src\\kept");
    BuildTable({aPath, gonePath, cPath}, {folder});
    // Deleted after the table is built, so the table still counts three files.
    ASSERT_TRUE(DeleteFileW(gonePath.c_str()));
    const std::wstring container = m_dest + L"\\all.smk";
    AnswerGathered(container);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(6),
              (std::vector<std::wstring>{L"Success >>> a.txt\r\n",
                                         L"Warning：" + ErrorText(ERROR_FILE_NOT_FOUND) + L" ---> gone.txt\r\n",
                                         L"Success >>> c.txt\r\n"}));
    // The scan counted three files; the header states the two that are stored, so
    // the folder entry is found right behind them.
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.fileCount, 2);
    // 1500 + 700 = 2200; the 900 bytes of the vanished file are not counted.
    EXPECT_EQ(stored.byteTotal, static_cast<int64_t>(a.size() + c.size()));
    ASSERT_EQ(stored.files.size(), 2u);
    EXPECT_TRUE(stored.files[0].content == a);
    EXPECT_TRUE(stored.files[1].content == c);
    ASSERT_EQ(stored.folders.size(), 1u);
    EXPECT_EQ(stored.folders[0].path, folder);
}

TEST_F(EncryptTest, FilesBelowTheRecycleBinAreNotEncrypted)
{
    // The rule looks for ":\RECYCLER" in the path, so the file must lie there.
    const std::wstring bin = L"C:\\RECYCLER";
    // Records whether this test made the folder, so it is removed at the end only in that case.
    const bool madeBin = CreateDirectoryW(bin.c_str(), nullptr) != FALSE;
    // Named by process id, so runs in other processes use other folders.
    const std::wstring binFolder = bin + L"\\vk-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(binFolder.c_str(), nullptr);
    const std::wstring binned = binFolder + L"\\deleted.txt";
    WriteBytes(binned, "in the bin");
    const std::string a = "plain";
    const std::wstring aPath = Source(L"a.txt", a);
    // The binned file is in the table like any other input; only its path keeps it out.
    BuildTable({aPath, binned});
    const std::wstring container = m_dest + L"\\all.smk";
    AnswerGathered(container);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(6),
              (std::vector<std::wstring>{L"Success >>> a.txt\r\n",
                                         L"Warning C:\\RECYCLER 内のファイルは暗号化の対象ではありません。\r\n"}));
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    // The header counts only the one file stored; the binned file gives a Warning line and no
    // entry.
    EXPECT_EQ(stored.fileCount, 1);
    EXPECT_EQ(stored.files.size(), 1u);
    // The binned file itself is left as it was.
    EXPECT_EQ(ScratchFolder::ReadFile(binned), "in the bin");

    DeleteFileW(binned.c_str());
    RemoveDirectoryW(binFolder.c_str());
    if (madeBin) RemoveDirectoryW(bin.c_str());
}

TEST_F(EncryptTest, ContainersGivenAsInputAreLeftForTheDecryption)
{
    const std::wstring aPath = Source(L"a.txt", "plain");
    const std::wstring boxPath = Source(L"old.smk", "not read here");
    BuildTable({aPath, boxPath});
    // The second entry is marked as a container and the plain count set to one, so the run passes
    // it by without a result line or a container.
    m_table[1].IsContainer = 1;
    theJobState->PlainFileCount = 1;
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), std::vector<std::wstring>{L"Success >>> a.txt\r\n"});
    EXPECT_EQ(NamesOf(TreeOf(m_dest)), std::vector<std::wstring>{L"a.txt.smk"});
}

TEST_F(EncryptTest, NamesOutsideTheAnsiCodePageAreStoredWide)
{
    const std::string content = "wide";
    // A Korean name, which the test requires to fall outside the ANSI code page.
    const std::wstring path = Source(L"한국어.txt", content);
    BuildTable({path});
    // The table must flag the name first, or the check on wide names below would prove nothing.
    ASSERT_EQ(m_table[0].AnsiUnusable, 1);
    AnswerSingleFile(m_dest);

    EXPECT_EQ(view.EncryptFiles(), 0);

    const StoredContainer stored = ReadBack(m_dest + L"\\한국어.txt.smk");
    ASSERT_TRUE(stored.readable) << stored.problem;
    EXPECT_EQ(stored.files.at(0).wideNames, 1);
    // Wide names take two bytes per UTF-16 unit with no terminator counted: a path of N units
    // stores 2N bytes.
    EXPECT_EQ(stored.files.at(0).pathBytes, 2 * path.size());
    EXPECT_EQ(stored.files.at(0).path, path);
    EXPECT_TRUE(stored.files.at(0).content == content);
}

TEST_F(EncryptTest, TableBuiltByTheScanBecomesContainersOfBothKinds)
{
    // `a` needs two chunks, `b` is empty, `c` has non-ASCII content and `d` lies in a file with a
    // wide name, so the scan's table covers each kind of entry.
    const std::string a = Pattern(1048577, 31), b = "", c = "日本語の中身", d = "wide";
    Source(L"a.txt", a);
    Source(L"sub\\b.txt", b);
    Source(L"日本語.txt", c);
    Source(L"sub\\한국어.txt", d);
    scratch.MakeFolder(L"src\\empty");
    // The source folder itself is the only input; the scan has to find all four files and mark
    // each as plain.
    theJobState->InputPaths->Append(m_source);
    ASSERT_EQ(view.ScanInputs(), 0);
    ASSERT_EQ(theJobState->FileCount, 4);
    ASSERT_EQ(theJobState->PlainFileCount, 4);

    const std::wstring container = m_dest + L"\\tree.smk";
    AnswerGathered(container);
    EXPECT_EQ(view.EncryptFiles(), 0);
    const StoredContainer stored = ReadBack(container);
    ASSERT_TRUE(stored.readable) << stored.problem;
    // For a folder input the proposed container is the folder's own path with ".smk".
    EXPECT_EQ(questions.AskedOf(ScriptedQuestions::Kind::SaveAs).at(0).path, m_source + L".smk");
    ASSERT_EQ(stored.files.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const std::wstring path = view.ScanFileList.At(i);
        EXPECT_EQ(stored.files[i].path, path);
        // The base of every scanned file is the parent of the input folder, so stored paths keep
        // the folder's name.
        EXPECT_EQ(stored.files[i].base, scratch.Path());
        EXPECT_TRUE(stored.files[i].content == ScratchFolder::ReadFile(path)) << i;
    }
    // Scanned folders follow the files in the scan's own order.
    ASSERT_EQ(stored.folders.size(), static_cast<size_t>(theJobState->FolderCount));
    for (int i = 0; i < theJobState->FolderCount; ++i) {
        EXPECT_EQ(stored.folders[i].path, view.ScanFolderList.At(i));
    }

    // The same table is run again in single-file mode into the same destination.
    AnswerSingleFile(m_dest);
    EXPECT_EQ(view.EncryptFiles(), 0);
    for (int i = 0; i < 4; ++i) {
        const std::wstring path = view.ScanFileList.At(i);
        // The mirror starts at the base, so the input folder's name is part of it: src\sub\b.txt
        // becomes dest\src\sub\b.txt.smk.
        const std::wstring single = m_dest + L"\\src" + path.substr(m_source.size()) + L".smk";
        const StoredContainer one = ReadBack(single);
        ASSERT_TRUE(one.readable) << i << ": " << one.problem;
        EXPECT_TRUE(one.files.at(0).content == ScratchFolder::ReadFile(path)) << i;
    }
}
