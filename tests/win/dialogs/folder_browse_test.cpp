// PathToItemId against the real shell namespace, and BrowseFolderCallback inside the
// real folder-browse dialog of the new style: the start folder is selected, the line
// below the instruction follows the selection, a selection without a file-system path
// leaves the instruction alone, and the dialog has its new-folder button.
#include "dialogs/folder_browse.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"
#include "ui_test_helpers.h"

using test_support::ScratchFolder;

namespace {

class ComApartment : public ::testing::Test {
protected:
    void SetUp() override { m_initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    void TearDown() override
    {
        if (m_initialized) {
            CoUninitialize();
        }
    }

private:
    bool m_initialized = false;
};

std::wstring PathOf(PCIDLIST_ABSOLUTE item)
{
    wchar_t path[MAX_PATH] = {};
    return SHGetPathFromIDListW(item, path) ? path : L"";
}

struct ItemOwner {
    PIDLIST_ABSOLUTE item;
    ~ItemOwner() { CoTaskMemFree(item); }
};

}  // namespace

using PathToItemIdTest = ComApartment;

TEST_F(PathToItemIdTest, ExistingFoldersReadBackTheirPath)
{
    ScratchFolder scratch;
    for (const wchar_t* name : {L"plain", L"日本語のフォルダ", L"ﾊﾝｶｸ"}) {
        const std::wstring folder = scratch.MakeFolder(name);
        ItemOwner owner{dialogs::PathToItemId(folder)};
        ASSERT_NE(owner.item, nullptr) << name;
        EXPECT_EQ(CompareStringOrdinal(PathOf(owner.item).c_str(), -1, folder.c_str(), -1, TRUE), CSTR_EQUAL) << name;
    }
}

TEST_F(PathToItemIdTest, EmptyMissingAndUnrepresentablePathsGiveNone)
{
    ScratchFolder scratch;
    // Folders that exist but whose names the ANSI code page cannot hold.
    const std::wstring hangul = scratch.MakeFolder(L"한국어");
    const std::wstring emoji = scratch.MakeFolder(L"x\U0001F600");
    // Best-fit twins: the narrow form of the first name would name the second folder.
    const std::wstring accented = scratch.MakeFolder(L"caf\u00e9");
    scratch.MakeFolder(L"cafe");
    const std::wstring yen = scratch.MakeFolder(L"a\u00a5b");
    scratch.MakeFolder(L"a");
    scratch.MakeFolder(L"a\\b");

    for (const std::wstring& path : {std::wstring(), scratch / L"absent", hangul, emoji, accented, yen}) {
        ItemOwner owner{dialogs::PathToItemId(path)};
        EXPECT_EQ(owner.item, nullptr) << "path of length " << path.size() << ": " << PathOf(owner.item).size();
    }
}

// The real browse dialog, driven from a thread timer of the test's own thread: the
// dialog's modal loop dispatches the timer.
namespace {

constexpr int kFolderTree = 0x3741;  // the dialog's folder tree
constexpr wchar_t kInstruction[] = L"暗号化ファイルを保存するフォルダを指定してください。";

struct BrowseProbe {
    std::wstring otherName;         // a sibling of the start folder, selected by the probe
    PIDLIST_ABSOLUTE pathlessItem;  // an item with no file-system path
    HWND dialog = nullptr;
    int ticks = 0;
    int phase = 0;
    int step = 0;
    std::wstring lineAtStart;  // the instruction line, with the path below it
    std::wstring selectedAtStart;
    std::wstring lineAfterChange;
    std::wstring selectedAfterChange;
    std::wstring lineAfterPathless;
    std::wstring newFolderButton;  // its text; empty when there is none
    bool lineTakesNoMnemonic = false;
    bool pathFitsTheLine = false;  // the path line's width, measured in the line's font
    bool timedOut = false;
};

BrowseProbe* g_probe = nullptr;

std::wstring SelectedTreeText(HWND dialog)
{
    HWND tree = GetDlgItem(dialog, kFolderTree);
    const auto selected = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (selected == nullptr) {
        return L"";
    }
    wchar_t text[MAX_PATH] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = selected;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Selects the sibling of the current selection that is called `name`, as a click of
// the user would; false when there is none yet.
bool SelectSiblingNamed(HWND dialog, const std::wstring& name)
{
    HWND tree = GetDlgItem(dialog, kFolderTree);
    auto next = [tree](HTREEITEM item, WPARAM relation) {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    };
    HTREEITEM selected = next(nullptr, TVGN_CARET);
    HTREEITEM parent = selected != nullptr ? next(selected, TVGN_PARENT) : nullptr;
    for (HTREEITEM child = parent != nullptr ? next(parent, TVGN_CHILD) : nullptr; child != nullptr;
         child = next(child, TVGN_NEXT)) {
        wchar_t text[MAX_PATH] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = child;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (name == text) {
            return SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child)) != 0;
        }
    }
    return false;
}

BOOL CALLBACK FindBrowseDialog(HWND window, LPARAM found)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) == L"#32770" && IsWindowVisible(window) && GetDlgItem(window, kFolderTree) != nullptr) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// True when the second line of the instruction control is no wider than the control.
bool PathLineFits(HWND line)
{
    const std::wstring text = WindowText(line);
    const size_t newline = text.find(L'\n');
    if (newline == std::wstring::npos) return false;
    const std::wstring path = text.substr(newline + 1);
    RECT area{};
    GetClientRect(line, &area);
    HDC dc = GetDC(line);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, path.c_str(), static_cast<int>(path.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(line, dc);
    return extent.cx <= area.right - area.left;
}

// Steps of the probe. The shell fills the folder tree as it goes, so each step
// waits (a tick at a time, within the overall limit) for what it looks for.
void CALLBACK ProbeBrowseDialog(HWND, UINT, UINT_PTR, DWORD)
{
    BrowseProbe& probe = *g_probe;
    if (++probe.ticks > 600) {  // a minute, for a loaded machine: give up rather than hang the test run
        probe.timedOut = true;
        if (probe.dialog != nullptr) {
            PostMessageW(probe.dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return;
    }
    if (probe.dialog == nullptr) {
        EnumThreadWindows(GetCurrentThreadId(), FindBrowseDialog, reinterpret_cast<LPARAM>(&probe.dialog));
        probe.step = 0;
        return;
    }
    HWND line = GetDlgItem(probe.dialog, dialogs::kBrowseInstructionId);
    ++probe.step;
    if (probe.phase == 0) {
        // Give the dialog a moment to settle on its first selection.
        if (probe.step < 5) {
            return;
        }
        probe.lineAtStart = WindowText(line);
        probe.selectedAtStart = SelectedTreeText(probe.dialog);
        HWND button = GetDlgItem(probe.dialog, dialogs::kBrowseNewFolderButtonId);
        if (button != nullptr && IsWindowVisible(button)) probe.newFolderButton = WindowText(button);
        probe.lineTakesNoMnemonic = (GetWindowLongW(line, GWL_STYLE) & SS_NOPREFIX) != 0;
        probe.pathFitsTheLine = PathLineFits(line);
        probe.phase = 1;
        probe.step = 0;
    } else if (probe.phase == 1) {
        if (!probe.otherName.empty() && !SelectSiblingNamed(probe.dialog, probe.otherName) && probe.step < 50) {
            return;
        }
        probe.lineAfterChange = WindowText(line);
        probe.selectedAfterChange = SelectedTreeText(probe.dialog);
        // A selection without a path, and a notice that carries no item at all.
        dialogs::BrowseFolderCallback(probe.dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(probe.pathlessItem), 0);
        dialogs::BrowseFolderCallback(probe.dialog, BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(L"typed text"), 0);
        probe.lineAfterPathless = WindowText(line);
        PostMessageW(probe.dialog, WM_COMMAND, IDCANCEL, 0);
        probe.phase = 2;
    }
}

// Opens the dialog on `start` as the jobs do, lets the probe work, returns what the
// dialog returned (cancelled: null).
PIDLIST_ABSOLUTE RunBrowseDialog(PIDLIST_ABSOLUTE start, BrowseProbe& probe,
                                 BFFCALLBACK callback = dialogs::BrowseFolderCallback)
{
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW request{};
    request.hwndOwner = nullptr;
    request.pidlRoot = nullptr;
    request.pszDisplayName = displayName;
    request.lpszTitle = kInstruction;
    request.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    request.lpfn = callback;
    request.lParam = reinterpret_cast<LPARAM>(start);

    g_probe = &probe;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ProbeBrowseDialog);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
    KillTimer(nullptr, timer);
    g_probe = nullptr;
    return chosen;
}

}  // namespace

using BrowseFolderCallbackTest = ComApartment;

TEST_F(BrowseFolderCallbackTest, StartFolderIsSelectedAndThePathBelowTheInstructionFollowsTheSelection)
{
    ScratchFolder scratch;
    const std::wstring start = scratch.MakeFolder(L"開始フォルダ&A");
    const std::wstring other = scratch.MakeFolder(L"other");
    ItemOwner startItem{dialogs::PathToItemId(start)};
    ASSERT_NE(startItem.item, nullptr);
    ItemOwner pathless{nullptr};
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pathless.item), S_OK);

    BrowseProbe probe;
    probe.otherName = L"other";
    probe.pathlessItem = pathless.item;
    ItemOwner chosen{RunBrowseDialog(startItem.item, probe)};

    ASSERT_FALSE(probe.timedOut) << "the browse dialog did not appear or did not close";
    EXPECT_EQ(chosen.item, nullptr) << "cancelled";
    EXPECT_EQ(probe.selectedAtStart, L"開始フォルダ&A");
    EXPECT_EQ(probe.lineAtStart, std::wstring(kInstruction) + L"\n" + start);
    EXPECT_TRUE(probe.lineTakesNoMnemonic) << "an & in a path is shown, not taken for a mnemonic";
    EXPECT_EQ(probe.selectedAfterChange, L"other");
    EXPECT_EQ(probe.lineAfterChange, std::wstring(kInstruction) + L"\n" + other);
    EXPECT_EQ(probe.lineAfterPathless, kInstruction) << "a selection without a path shows no earlier path";
    EXPECT_NE(probe.newFolderButton.find(L"新しいフォルダー"), std::wstring::npos)
        << testing::PrintToString(probe.newFolderButton);
}

TEST_F(BrowseFolderCallbackTest, ALongPathIsShortenedInItsMiddleToTheLinesWidth)
{
    ScratchFolder scratch;
    std::wstring deep = scratch.Path();
    for (const wchar_t* part : {L"aaaaaaaaaaaaaaaaaaaaaaaa", L"bbbbbbbbbbbbbbbbbbbbbbbb", L"cccccccccccccccccccccccc",
                                L"dddddddddddddddddddddddd", L"最後のフォルダ"}) {
        deep += L"\\";
        deep += part;
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    ItemOwner startItem{dialogs::PathToItemId(deep)};
    ASSERT_NE(startItem.item, nullptr);

    BrowseProbe probe;
    ItemOwner chosen{RunBrowseDialog(startItem.item, probe)};

    ASSERT_FALSE(probe.timedOut);
    const std::wstring shown = probe.lineAtStart.substr(probe.lineAtStart.find(L'\n') + 1);
    EXPECT_NE(shown, deep);
    EXPECT_NE(shown.find(L"..."), std::wstring::npos) << testing::PrintToString(shown);
    EXPECT_EQ(shown.substr(shown.size() - 7), L"最後のフォルダ") << "the folder's own name stays in view";
    EXPECT_EQ(shown.substr(0, 2), deep.substr(0, 2)) << "and so does the drive";
    EXPECT_TRUE(probe.pathFitsTheLine);
}

TEST_F(BrowseFolderCallbackTest, NoStartItemLeavesTheDefaultSelection)
{
    ScratchFolder scratch;
    ItemOwner start{dialogs::PathToItemId(scratch.MakeFolder(L"한국어"))};
    ASSERT_EQ(start.item, nullptr);

    BrowseProbe withoutCallback;
    ItemOwner plain{RunBrowseDialog(nullptr, withoutCallback, nullptr)};
    BrowseProbe withCallback;
    ItemOwner chosen{RunBrowseDialog(start.item, withCallback)};

    ASSERT_FALSE(withoutCallback.timedOut);
    ASSERT_FALSE(withCallback.timedOut);
    EXPECT_EQ(withCallback.selectedAtStart, withoutCallback.selectedAtStart)
        << "the dialog opens where it opens without a start folder";
}
