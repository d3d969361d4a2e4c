#include "dialogs/folder_browse.h"

#include <shlwapi.h>

#include <string>

#include "os/code_page.h"

namespace dialogs {

namespace {

// `path` shortened in its middle ("C:\a\...\z") to the width of `line` in its font.
std::wstring FitToLine(HWND line, const wchar_t* path)
{
    wchar_t fitted[MAX_PATH] = {};
    lstrcpynW(fitted, path, MAX_PATH);
    RECT area{};
    GetClientRect(line, &area);
    HDC dc = GetDC(line);
    if (dc == nullptr) return fitted;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    PathCompactPathW(dc, fitted, static_cast<UINT>(area.right - area.left));
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(line, dc);
    return fitted;
}

// The instruction stays the first line; the selected path becomes the second, and a
// selection without a path (the computer, a printer) leaves the instruction alone,
// so that no earlier path stays in view for it. A path is shown as it is: an "&" in
// it is no mnemonic.
void ShowSelectedPath(HWND dialog, LPARAM selectedItem)
{
    HWND line = GetDlgItem(dialog, kBrowseInstructionId);
    if (selectedItem == 0 || line == nullptr) {
        return;
    }
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(selectedItem), path)) {
        path[0] = L'\0';
    }
    const int length = GetWindowTextLengthW(line);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(line, text.data(), length + 1)));
    const std::wstring instruction = text.substr(0, text.find(L'\n'));
    SetWindowLongW(line, GWL_STYLE, GetWindowLongW(line, GWL_STYLE) | SS_NOPREFIX);
    SetWindowTextW(line,
                   path[0] == L'\0' ? instruction.c_str() : (instruction + L"\n" + FitToLine(line, path)).c_str());
}

}  // namespace

int CALLBACK BrowseFolderCallback(HWND dialog, UINT message, LPARAM messageParam, LPARAM startItem)
{
    switch (message) {
    case BFFM_INITIALIZED:
        if (startItem != 0) {
            // wParam FALSE: the parameter is an item, not a path.
            SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, startItem);
        }
        break;
    case BFFM_SELCHANGED:
        ShowSelectedPath(dialog, messageParam);
        break;
    default:
        // Other notices (validation failures, the dialog's IUnknown) carry no item.
        break;
    }
    return 0;
}

PIDLIST_ABSOLUTE PathToItemId(std::wstring path)
{
    if (path.empty()) {
        return nullptr;
    }
    const std::wstring survived = os::ThroughAnsiCodePage(path);
    if (survived.empty()) {
        return nullptr;
    }
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || desktop == nullptr) {
        return nullptr;
    }
    PIDLIST_RELATIVE item = nullptr;
    const HRESULT parsed =
        desktop->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(survived.c_str()), nullptr, &item, nullptr);
    desktop->Release();
    if (FAILED(parsed)) {
        CoTaskMemFree(item);
        return nullptr;
    }
    // Parsed by the desktop folder, the item is relative to the desktop: absolute.
    return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

}  // namespace dialogs
