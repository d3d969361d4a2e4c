// The ground of the encryption tests: JobState as start-up leaves it, the run's
// progress dialog, the view's part that carries the roll-back lists (job_owner.h),
// an entry table built the way the scan builds it from real files in a scratch
// folder, answers to the modal questions from a script, and snapshots of sources and folder trees that
// show what a run changed.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "cipher/header_key.h"
#include "container_reader.h"
#include "state/entry_wide_fields.h"
#include "state/input_entry.h"
#include "dialogs/modal_questions.h"
#include "dialogs/progress_dlg.h"
#include "framework/string_array.h"
#include "job_owner.h"
#include "narrow_code_page.h"
#include "scratch_folder.h"
#include "scripted_questions.h"

namespace test_support {

inline std::string ToAnsi(const std::wstring& text)
{
    return Narrow(text);
}

inline std::wstring ParentOf(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// Writes a whole file, replacing what was there.
inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// One entry filled as the scan fills it from the path and the base folder.
inline state::InputEntry MakeEntry(const std::wstring& path, const std::wstring& base, bool folder)
{
    state::InputEntry entry{};
    entry.IsFolder = folder ? 1 : 0;
    const std::string pathA = ToAnsi(path);
    const std::string parentA = ToAnsi(ParentOf(path));
    const std::string baseA = ToAnsi(base);
    strncpy_s(entry.PathA, pathA.c_str(), _TRUNCATE);
    strncpy_s(entry.ParentA, parentA.c_str(), _TRUNCATE);
    strncpy_s(entry.BaseA, baseA.c_str(), _TRUNCATE);
    // The wide fields lie at odd offsets of the packed record: copied in whole.
    const auto store = [&entry](size_t offset, const std::wstring& text) {
        state::WideField field{};
        wcsncpy_s(field, text.c_str(), _TRUNCATE);
        state::WriteWideField(entry, offset, field);
    };
    store(state::kPathWOffset, path);
    store(state::kParentWOffset, ParentOf(path));
    store(state::kBaseWOffset, base);
    // Usable when the narrow path names this very file: its form is exact and the file is there.
    const bool narrowNamesFile = Wide(pathA) == path && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    entry.AnsiUnusable = narrowNamesFile ? 0 : 1;
    entry.Header.WideNames = entry.AnsiUnusable;
    entry.Header.PathBytes = static_cast<uint32_t>(entry.AnsiUnusable ? 2 * path.size() : pathA.size());
    entry.Header.BaseBytes = static_cast<uint32_t>(entry.AnsiUnusable ? 2 * base.size() : baseA.size());
    entry.Header.Attributes = GetFileAttributesW(path.c_str());
    struct _stat64 status {};
    if (_wstat64(path.c_str(), &status) == 0) std::memcpy(&entry.Header.Stat, &status, sizeof entry.Header.Stat);
    return entry;
}

// What a test needs to know about a source to see that a run left it alone.
struct SourceState {
    std::string bytes;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    FILETIME created{};
    FILETIME written{};

    static SourceState Of(const std::wstring& path)
    {
        SourceState state;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
            state.attributes = data.dwFileAttributes;
            state.created = data.ftCreationTime;
            state.written = data.ftLastWriteTime;
        }
        state.bytes = ScratchFolder::ReadFile(path);
        return state;
    }

    bool operator==(const SourceState& other) const
    {
        return bytes == other.bytes && attributes == other.attributes &&
               CompareFileTime(&created, &other.created) == 0 && CompareFileTime(&written, &other.written) == 0;
    }
};

// Every file and folder below `root`, by relative path; folders end with "\\".
inline std::map<std::wstring, std::string> TreeOf(const std::wstring& root, const std::wstring& relative = L"")
{
    std::map<std::wstring, std::string> tree;
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    WIN32_FIND_DATAW item;
    HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (listing == INVALID_HANDLE_VALUE) return tree;
    do {
        const std::wstring name = item.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
        if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[child + L"\\"] = "";
            for (const auto& entry : TreeOf(root, child)) tree.insert(entry);
        } else {
            tree[child] = ScratchFolder::ReadFile(root + L"\\" + child);
        }
    } while (FindNextFileW(listing, &item));
    FindClose(listing);
    return tree;
}

inline std::vector<std::wstring> NamesOf(const std::map<std::wstring, std::string>& tree)
{
    std::vector<std::wstring> names;
    for (const auto& entry : tree) names.push_back(entry.first);
    return names;
}

// A string of `size` bytes that differs from chunk to chunk.
inline std::string Pattern(size_t size, unsigned seed = 1)
{
    std::string bytes(size, '\0');
    uint32_t state = seed * 2654435761u + 12345u;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// What the progress dialog showed for one container of a roll-back, taken when the
// dialog names it (before the container is deleted).
struct ShownDeletion {
    std::wstring pathLine;
    std::wstring fileLine;
    std::wstring sizeLine;
    int barPosition = 0;
    bool containerStillThere = false;

    bool operator==(const ShownDeletion& other) const
    {
        return pathLine == other.pathLine && fileLine == other.fileLine && sizeLine == other.sizeLine &&
               barPosition == other.barPosition && containerStillThere == other.containerStillThere;
    }
    friend std::ostream& operator<<(std::ostream& out, const ShownDeletion& shown)
    {
        return out << "{" << testing::PrintToString(shown.fileLine) << ", " << testing::PrintToString(shown.sizeLine)
                   << ", bar " << shown.barPosition << (shown.containerStillThere ? ", still there}" : ", gone}");
    }
};

// Records every deletion the progress dialog shows while it lives: the roll-back
// names a container in the size line ("ファイル：<name>") after its folder in the file
// line, so each such text of the size line is one shown deletion.
class DeletionsShown {
public:
    explicit DeletionsShown(CProgressDlg* dialog) : m_dialog(dialog)
    {
        SetWindowSubclass(m_dialog->m_sizeLine.m_hWnd, &DeletionsShown::SizeLineProc, 0,
                          reinterpret_cast<DWORD_PTR>(this));
    }
    ~DeletionsShown() { RemoveWindowSubclass(m_dialog->m_sizeLine.m_hWnd, &DeletionsShown::SizeLineProc, 0); }
    DeletionsShown(const DeletionsShown&) = delete;
    DeletionsShown& operator=(const DeletionsShown&) = delete;

    const std::vector<ShownDeletion>& All() const { return m_shown; }

private:
    static LRESULT CALLBACK SizeLineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self)
    {
        if (message == WM_SETTEXT && lParam != 0)
            reinterpret_cast<DeletionsShown*>(self)->Seen(reinterpret_cast<const wchar_t*>(lParam));
        return DefSubclassProc(window, message, wParam, lParam);
    }

    void Seen(const std::wstring& sizeLine)
    {
        static const std::wstring kNameMark = L"ファイル：";
        static const std::wstring kFolderMark = L"パス：";
        if (sizeLine.compare(0, kNameMark.size(), kNameMark) != 0) return;
        ShownDeletion shown;
        shown.pathLine = m_dialog->m_pathLine.GetText();
        shown.fileLine = m_dialog->m_fileLine.GetText();
        shown.sizeLine = sizeLine;
        shown.barPosition = m_dialog->BarPosition();
        const std::wstring folder = shown.fileLine.compare(0, kFolderMark.size(), kFolderMark) == 0
                                        ? shown.fileLine.substr(kFolderMark.size())
                                        : shown.fileLine;
        shown.containerStillThere =
            GetFileAttributesW((folder + L"\\" + sizeLine.substr(kNameMark.size())).c_str()) != INVALID_FILE_ATTRIBUTES;
        m_shown.push_back(shown);
    }

    CProgressDlg* m_dialog;
    std::vector<ShownDeletion> m_shown;
};

class EncryptTest : public testing::Test {
protected:
    static constexpr char kKey[] = "secret42";
    static constexpr wchar_t kWideKey[] = L"secret42";

    void SetUp() override
    {
        ASSERT_TRUE(state::AllocateJobState());
        cipher::ResolveHeaderKey(std::getenv("VORNAKEL_HEADER_KEY"), theJobState->HeaderKey,
                                 sizeof theJobState->HeaderKey);
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
        m_source = scratch.MakeFolder(L"src");
        m_dest = scratch.MakeFolder(L"dest");
        m_temp = scratch.MakeFolder(L"tmp");
        wcscpy_s(theJobState->TempFolder, m_temp.c_str());
        ASSERT_NE(s_progress, nullptr);
        ASSERT_NE(s_progress->m_hWnd, nullptr);
        m_progress = s_progress;
        m_progress->m_cancelRequested = FALSE;
        m_progress->m_cancelButton.EnableWindow(TRUE);
        theJobState->ActiveProgressDlg = m_progress;
        m_answering.emplace(questions);
    }

    void TearDown() override
    {
        m_answering.reset();
        state::FreeJobState();
    }

    // One progress dialog serves the whole suite: under Wine without a window
    // manager every hiding or destruction of a shown window waits two seconds.
    static void SetUpTestSuite()
    {
        s_progress = new CProgressDlg(0);
        if (s_progress->OpenModeless(nullptr)) s_progress->ShowWindow(SW_HIDE);
        s_progress->SetIncrement(1);
    }

    static void TearDownTestSuite()
    {
        s_progress->DestroyWindow();
        delete s_progress;
        s_progress = nullptr;
    }

    // A source file below the source folder, its folders made as needed.
    std::wstring Source(const std::wstring& relative, const std::string& bytes)
    {
        std::wstring folder = ParentOf(relative);
        std::wstring made;
        for (size_t start = 0; !folder.empty() && start <= folder.size();) {
            const size_t cut = folder.find(L'\\', start);
            made = folder.substr(0, cut);
            CreateDirectoryW((m_source + L"\\" + made).c_str(), nullptr);
            if (cut == std::wstring::npos) break;
            start = cut + 1;
        }
        const std::wstring path = m_source + L"\\" + relative;
        WriteBytes(path, bytes);
        return path;
    }

    // The table the scan would build for these files and folders, the first file
    // being the first input (so the base folder is the folder that holds it, unless
    // `base` names another).
    void BuildTable(const std::vector<std::wstring>& files, const std::vector<std::wstring>& folders = {},
                    std::optional<std::wstring> base = std::nullopt)
    {
        const std::wstring baseFolder = base ? *base : ParentOf(files.front());
        m_table.clear();
        theJobState->PlainFileCount = 0;
        theJobState->PlainByteTotal = 0;
        for (const std::wstring& file : files) {
            m_table.push_back(MakeEntry(file, baseFolder, false));
            theJobState->PlainFileCount++;
            theJobState->PlainByteTotal += m_table.back().Header.Stat.Size;
        }
        for (const std::wstring& folder : folders) m_table.push_back(MakeEntry(folder, baseFolder, true));
        theJobState->EntryTable = m_table.data();
        theJobState->FileCount = static_cast<int>(files.size());
        theJobState->FolderCount = static_cast<int>(folders.size());
        const std::wstring name = files.front().substr(0, files.front().find_last_of(L'.'));
        wcscpy_s(theJobState->GatherName, name.c_str());
    }

    void AnswerSingleFile(const std::wstring& folder)
    {
        questions.keys.push_back({IDOK, kWideKey, 'N'});
        questions.folders.push_back(folder);
    }

    void AnswerGathered(const std::wstring& path)
    {
        questions.keys.push_back({IDOK, kWideKey, 'Y'});
        questions.savePaths.push_back(path);
    }

    // The answers of a run in either mode into `folder`: gathered ('Y') into
    // "all.smk" there, else one container per file below it.
    void AnswerMode(char gather, const std::wstring& folder)
    {
        if (gather == 'Y') {
            AnswerGathered(folder + L"\\all.smk");
        } else {
            AnswerSingleFile(folder);
        }
    }

    std::vector<std::wstring> Log() const
    {
        std::vector<std::wstring> lines;
        for (int i = 0; i < theJobState->ResultLog->Count(); ++i) lines.push_back(theJobState->ResultLog->At(i));
        return lines;
    }

    // The log after the opening lines of a single-file run ("\r\n", "暗号ファイルを作成します。", count,
    // folder, "\r\n") or a gathered one (with its name line as well).
    std::vector<std::wstring> LinesAfterOpening(size_t openingLines) const
    {
        const std::vector<std::wstring> all = Log();
        return all.size() < openingLines ? std::vector<std::wstring>{}
                                         : std::vector<std::wstring>(all.begin() + openingLines, all.end());
    }

    StoredContainer ReadBack(const std::wstring& container) const
    {
        return test_support::TryReadContainerFile(container, theJobState->HeaderKey, kKey);
    }

    // Posts a press of the progress dialog's Cancel button; the next drain of the
    // messages (the next move of the bar) delivers it.
    void PressCancelSoon() { PostMessageW(m_progress->m_hWnd, WM_COMMAND, IDCANCEL, 0); }

    ScratchFolder scratch;
    ScriptedQuestions questions;
    JobOwner view;  // stands in for the application's view
    std::wstring m_source;
    std::wstring m_dest;
    std::wstring m_temp;
    CProgressDlg* m_progress = nullptr;
    std::vector<state::InputEntry> m_table;

private:
    static inline CProgressDlg* s_progress = nullptr;
    std::optional<dialogs::QuestionsOverride> m_answering;
};

}  // namespace test_support
