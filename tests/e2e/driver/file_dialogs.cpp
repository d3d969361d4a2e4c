#include "file_dialogs.h"

#include "controls.h"
#include "remote_memory.h"
#include "target_process.h"
#include "text.h"
#include "window_finder.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

constexpr size_t kPathCharacters = 32768;

HWND FolderTree(HWND browser)
{
    HWND tree = ChildByClass(browser, WC_TREEVIEWW);
    if (!tree) throw std::runtime_error("the folder browser has no folder tree");
    return tree;
}

bool SameName(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A folder path taken apart: "D:\a\b" gives drive "D:" and the parts "a", "b".
struct FolderPath {
    std::wstring drive;
    std::vector<std::wstring> parts;
};

FolderPath SplitFolderPath(std::wstring_view path)
{
    if (path.size() < 2 || path[1] != L':') {
        throw std::runtime_error("the folder browser takes a path with a drive letter, not \"" + WideToUtf8(path) +
                                 "\"");
    }
    FolderPath split{std::wstring(path.substr(0, 2)), {}};
    size_t start = 2;
    while (start < path.size()) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start) split.parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return split;
}

// The folder tree of a browser in another process, read and worked item by item.
class RemoteTree {
public:
    RemoteTree(const TargetProcess& process, HWND browser) : m_process(process), m_tree(FolderTree(browser)) {}

    HTREEITEM Next(HTREEITEM item, UINT relation) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageWithLimit(m_tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }

    HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }

    std::wstring TextOf(HTREEITEM item) const
    {
        // The item record and the text it points to both live in the program's memory.
        constexpr size_t kTextCharacters = 1024;
        RemoteBuffer remote(m_process.Handle(), sizeof(TVITEMW) + kTextCharacters * sizeof(wchar_t));
        TVITEMW request{};
        request.mask = TVIF_TEXT;
        request.hItem = item;
        request.pszText = remote.AddressAs<wchar_t>(sizeof(TVITEMW));
        request.cchTextMax = kTextCharacters;
        remote.Write(&request, sizeof request);
        if (!SendMessageWithLimit(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address()))) {
            throw std::runtime_error("the folder tree did not give an item's text");
        }
        return remote.ReadText(sizeof(TVITEMW));
    }

    // The texts from the tree's root down to the item.
    std::vector<std::wstring> ChainTo(HTREEITEM item) const
    {
        std::vector<std::wstring> chain;
        for (; item; item = Next(item, TVGN_PARENT)) chain.insert(chain.begin(), TextOf(item));
        return chain;
    }

    HTREEITEM ChildNamed(HTREEITEM parent, std::wstring_view name) const
    {
        // Expanding fills the children of a folder the tree has not listed yet.
        SendMessageWithLimit(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        for (HTREEITEM child = Next(parent, TVGN_CHILD); child; child = Next(child, TVGN_NEXT)) {
            if (SameName(TextOf(child), name)) return child;
        }
        return nullptr;
    }

    void Select(HTREEITEM item) const
    {
        SendMessageWithLimit(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }

private:
    const TargetProcess& m_process;
    HWND m_tree;
};

// True when the tree's selection is the folder: the chain of item texts ends with the
// drive's item ("label (D:)") and then the folder names.
bool ShowsFolder(const RemoteTree& tree, const FolderPath& folder)
{
    const HTREEITEM selected = tree.Selected();
    if (!selected) return false;
    const std::vector<std::wstring> chain = tree.ChainTo(selected);
    if (chain.size() < folder.parts.size() + 1) return false;
    const size_t driveIndex = chain.size() - folder.parts.size() - 1;
    const std::wstring driveTail = L"(" + folder.drive + L")";
    const std::wstring& driveItem = chain[driveIndex];
    if (driveItem.size() < driveTail.size() ||
        !SameName(driveItem.substr(driveItem.size() - driveTail.size()), driveTail)) {
        return false;
    }
    for (size_t i = 0; i < folder.parts.size(); ++i) {
        if (!SameName(chain[driveIndex + 1 + i], folder.parts[i])) return false;
    }
    return true;
}

void SendSelection(const TargetProcess& process, HWND browser, std::wstring_view path)
{
    RemoteBuffer text = RemoteBuffer::WithText(process.Handle(), path);
    SendMessageWithLimit(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(text.Address()));
}

}  // namespace

HWND WaitForFileDialog(const TargetProcess& process, Milliseconds timeout)
{
    return WaitForDialogWithControl(process, kFileNameBoxId, timeout);
}

HWND FileNameEdit(HWND fileDialog)
{
    HWND box = GetDlgItem(fileDialog, kFileNameBoxId);
    if (!box) throw std::runtime_error("the file dialog has no file-name box");
    // Wine's box is a ComboBoxEx32 holding a ComboBox holding the Edit, all three
    // numbered 0x47c; Windows has the ComboBox and its Edit.
    if (HWND edit = ChildByClass(box, WC_EDITW)) return edit;
    return box;
}

std::wstring GetFileDialogName(HWND fileDialog)
{
    return GetText(FileNameEdit(fileDialog));
}

void SetFileDialogName(HWND fileDialog, std::wstring_view fileName)
{
    SetText(FileNameEdit(fileDialog), fileName);
}

std::wstring GetFileDialogFolder(const TargetProcess& process, HWND fileDialog)
{
    RemoteBuffer folder(process.Handle(), kPathCharacters * sizeof(wchar_t));
    const LRESULT length = SendMessageWithLimit(fileDialog, CDM_GETFOLDERPATH, kPathCharacters,
                                                reinterpret_cast<LPARAM>(folder.Address()));
    if (length < 0) throw std::runtime_error("the file dialog did not tell its folder");
    return folder.ReadText();
}

void SaveAs(HWND fileDialog, std::wstring_view fileName)
{
    SetFileDialogName(fileDialog, fileName);
    ClickButton(fileDialog, IDOK);
}

HWND WaitForFolderBrowser(const TargetProcess& process, Milliseconds timeout)
{
    return WaitForTopLevelWindow(
        process, [](HWND window) { return ClassNameOf(window) == kDialogClass && ChildByClass(window, WC_TREEVIEWW); },
        timeout);
}

std::wstring SelectedFolderName(const TargetProcess& process, HWND browser)
{
    const RemoteTree tree(process, browser);
    const HTREEITEM selected = tree.Selected();
    return selected ? tree.TextOf(selected) : std::wstring();
}

void SelectFolder(const TargetProcess& process, HWND browser, std::wstring_view folder)
{
    const FolderPath path = SplitFolderPath(folder);
    const RemoteTree tree(process, browser);
    SendSelection(process, browser, folder);
    if (ShowsFolder(tree, path)) return;

    // Wine's browser finds the folder by comparing item ids that hold each folder's
    // last-access time, which its own listing of the tree may have changed since: then
    // it leaves the selection as it was. The drive's item has no times: select the
    // drive that way, then walk down the folder names as a person clicks through.
    SendSelection(process, browser, path.drive + L"\\");
    HTREEITEM item = tree.Selected();
    const FolderPath driveOnly{path.drive, {}};
    if (!ShowsFolder(tree, driveOnly)) {
        throw std::runtime_error("the folder browser cannot show drive " + WideToUtf8(path.drive));
    }
    for (const std::wstring& part : path.parts) {
        item = tree.ChildNamed(item, part);
        if (!item) throw std::runtime_error("the folder browser has no folder " + WideToUtf8(folder));
    }
    tree.Select(item);
    if (!ShowsFolder(tree, path)) {
        throw std::runtime_error("the folder browser does not show " + WideToUtf8(folder));
    }
}

void ChooseFolder(const TargetProcess& process, HWND browser, std::wstring_view folder)
{
    SelectFolder(process, browser, folder);
    ClickButton(browser, IDOK);
}

}  // namespace e2e
