#include "app/shell_link.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwchar>

namespace app {

namespace {

constexpr size_t kPathCapacity = 260;

// Releases a COM interface when the scope ends.
template <class Interface> class Released {
public:
    ~Released()
    {
        if (m_pointer != nullptr) m_pointer->Release();
    }
    Interface** Out() { return &m_pointer; }
    Interface* operator->() const { return m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

}  // namespace

HRESULT CreateShortcut(const wchar_t* path, const wchar_t* target, const wchar_t* description,
                       const wchar_t* arguments, const wchar_t* workingFolder, const wchar_t* iconPath,
                       int iconIndex, int showCommand)
{
    Released<IShellLinkW> link;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.Out()));
    if (FAILED(result)) return result;
    // The file interface is released before the link object, as it was asked for after it.
    Released<IPersistFile> file;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()));
    if (FAILED(result)) return result;

    link->SetPath(target);
    link->SetDescription(description);
    link->SetArguments(arguments);
    link->SetWorkingDirectory(workingFolder);
    link->SetIconLocation(iconPath, iconIndex);
    link->SetShowCmd(showCommand);
    return file->Save(path, TRUE);
}

std::wstring ShortcutWorkingFolder(const wchar_t* modulePath)
{
    wchar_t drive[16] = {};
    wchar_t folder[kPathCapacity] = {};
    if (_wsplitpath_s(modulePath, drive, 16, folder, kPathCapacity, nullptr, 0, nullptr, 0) != 0) return L"\"\"";
    const size_t length = std::wcslen(folder);
    if (length > 0 && folder[length - 1] == L'\\') folder[length - 1] = L'\0';
    return std::wstring(L"\"") + drive + folder + L"\"";
}

std::wstring ShortcutPathIn(int csidl)
{
    wchar_t folder[kPathCapacity] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE)) return std::wstring();
    std::wstring path = std::wstring(folder) + kShortcutFileName;
    // A cut name would be another file.
    if (path.size() >= kPathCapacity) return std::wstring();
    return path;
}

bool WriteProgramShortcut(int csidl, const wchar_t* modulePath, const wchar_t* description)
{
    const std::wstring path = ShortcutPathIn(csidl);
    if (path.empty()) return false;
    if (FAILED(CoInitialize(nullptr))) return false;
    const std::wstring target = std::wstring(L"\"") + modulePath + L"\"";
    const std::wstring workingFolder = ShortcutWorkingFolder(modulePath);
    const HRESULT saved = CreateShortcut(path.c_str(), target.c_str(), description, L"", workingFolder.c_str(),
                                         nullptr, 0, SW_SHOWNORMAL);
    CoUninitialize();
    return SUCCEEDED(saved);
}

}  // namespace app
