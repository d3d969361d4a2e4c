#include "dialogs/folder_browse.h"
#include "os/code_page.h"

#include <vector>

namespace dialogs {

namespace {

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
