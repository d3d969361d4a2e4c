#include "dialogs/folder_browse.h"

#include <vector>

namespace {

// The path after its trip through the ANSI code page, or an empty text when a
// character does not survive it. Best-fit replacement is refused: it would turn a
// name into another one (in code page 932 "¥" becomes a backslash, "é" an "e"),
// and the dialog would then open on a folder the caller never named.
std::wstring ThroughAnsiCodePage(const std::wstring& path)
{
    BOOL lost = FALSE;
    const int narrowLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1,
                                                 nullptr, 0, nullptr, &lost);
    if (narrowLength <= 0 || lost) {
        return {};
    }
    std::vector<char> narrow(static_cast<size_t>(narrowLength));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, narrow.data(),
                        narrowLength, nullptr, nullptr);
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, nullptr, 0);
    if (wideLength <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, wide.data(), wideLength);
    wide.resize(static_cast<size_t>(wideLength - 1));
    return wide;
}

void ShowSelectedPath(HWND dialog, LPARAM selectedItem)
{
    if (selectedItem == 0) {
        return;
    }
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(selectedItem), path)) {
        SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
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
    const std::wstring survived = ThroughAnsiCodePage(path);
    if (survived.empty()) {
        return nullptr;
    }
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || desktop == nullptr) {
        return nullptr;
    }
    PIDLIST_RELATIVE item = nullptr;
    const HRESULT parsed = desktop->ParseDisplayName(
        nullptr, nullptr, const_cast<wchar_t*>(survived.c_str()), nullptr, &item, nullptr);
    desktop->Release();
    if (FAILED(parsed)) {
        CoTaskMemFree(item);
        return nullptr;
    }
    // Parsed by the desktop folder, the item is relative to the desktop: absolute.
    return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}
