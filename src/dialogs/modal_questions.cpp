#include "dialogs/modal_questions.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <cwchar>

#include "state/limits.h"

#include "os/com_apartment.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "dialogs/folder_browse.h"
#include "dialogs/key2_dlg.h"
#include "dialogs/key_dlg.h"

namespace dialogs {

namespace {

// Room the browser's chosen item is turned into; only paths that fit the
// 260-character path fields of the run are accepted.
constexpr size_t kBrowsedPathCapacity = 2048;

class WindowsQuestions : public ModalQuestions {
public:
    INT_PTR AskEncryptionKey(std::wstring& key) override
    {
        CKeyDlg dialog;
        const INT_PTR result = dialog.DoModal();
        key = result == IDOK ? dialog.m_key : std::wstring();
        return result;
    }

    INT_PTR AskDecryptionKey(const std::wstring& containerPath, cipher::ContainerFormat format,
                             std::wstring& key) override
    {
        CKey2Dlg dialog;
        dialog.m_targetText = containerPath;
        dialog.m_format = format;
        const INT_PTR result = dialog.DoModal();
        key = result == IDOK ? dialog.m_key : std::wstring();
        return result;
    }

    bool AskSavePath(const SaveAsQuestion& question, std::wstring& chosen) override
    {
        wchar_t path[kPathCapacity] = {};
        // A proposal longer than the box holds is cut, as every path of the run is.
        wcsncpy_s(path, question.proposedPath.c_str(), _TRUNCATE);
        OPENFILENAMEW request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = question.owner;
        request.lpstrFilter = question.filter;
        request.nFilterIndex = 1;
        request.lpstrFile = path;
        request.nMaxFile = kPathCapacity;
        request.lpstrTitle = question.title;
        request.lpstrDefExt = question.defaultExtension;
        // The dialog leaves the current folder alone: relative input paths are
        // resolved against it while the run names its containers.
        request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        // The apartment the dialog's shell extensions live in stays after it closes.
        os::ComReadyOnThisThread();
        if (!GetSaveFileNameW(&request)) return false;
        chosen = path;
        return !chosen.empty();
    }

    bool AskFolder(const FolderQuestion& question, std::wstring& chosen) override
    {
        return ChooseFolder(question, chosen) == FolderChoice::Chosen;
    }

    FolderChoice ChooseFolder(const FolderQuestion& question, std::wstring& chosen) override
    {
        os::ComReadyOnThisThread();  // as for the Save-As dialog
        PIDLIST_ABSOLUTE start = dialogs::PathToItemId(question.startFolder);
        wchar_t displayName[kPathCapacity] = {};
        BROWSEINFOW request{};
        request.hwndOwner = question.owner;
        request.pidlRoot = nullptr;  // the desktop is the top
        request.pszDisplayName = displayName;
        request.lpszTitle = question.title;
        request.ulFlags = question.flags;
        request.lpfn = dialogs::BrowseFolderCallback;
        request.lParam = reinterpret_cast<LPARAM>(start);
        PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&request);
        // The browser's own last error stays for the caller, which reports it.
        const DWORD browseError = GetLastError();
        CoTaskMemFree(start);
        if (item == nullptr) {
            SetLastError(browseError);
            return FolderChoice::Cancelled;
        }
        wchar_t path[kBrowsedPathCapacity] = {};
        const bool converted = SHGetPathFromIDListW(item, path) != FALSE;
        CoTaskMemFree(item);
        // A longer path would be cut in the run's path fields and so name another
        // folder than the one chosen.
        if (!converted || path[0] == L'\0' || std::wcslen(path) >= kPathCapacity) return FolderChoice::NoPath;
        chosen = path;
        return FolderChoice::Chosen;
    }

    int AskMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override
    {
        return dialogs::ShowMessage(owner, text, caption, type);
    }
};

ModalQuestions* g_current = nullptr;

}  // namespace

ModalQuestions& RealQuestions()
{
    static WindowsQuestions real;
    return real;
}

ModalQuestions& Questions()
{
    return g_current != nullptr ? *g_current : RealQuestions();
}

QuestionsOverride::QuestionsOverride(ModalQuestions& answerer) : m_previous(g_current)
{
    g_current = &answerer;
}

QuestionsOverride::~QuestionsOverride()
{
    g_current = m_previous;
}

}  // namespace dialogs
