// Reading back what the shell integration wrote, through the platform's own
// interfaces: registry default values with the registry API, shortcut files through
// the shell's link object.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

namespace shell_readback {

// The default REG_SZ value of `subKey` below `root`; nullopt-like empty + false when
// the key or value is missing.
inline bool ReadDefault(HKEY root, const std::wstring& subKey, std::wstring& value)
{
    value.clear();
    wchar_t data[2048] = {};
    DWORD bytes = sizeof(data);
    DWORD type = 0;
    if (RegGetValueW(root, subKey.c_str(), nullptr, RRF_RT_ANY, &type, data, &bytes) != ERROR_SUCCESS) return false;
    if (type != REG_SZ) return false;
    value = data;
    return true;
}

inline std::wstring Default(HKEY root, const std::wstring& subKey)
{
    std::wstring value;
    return ReadDefault(root, subKey, value) ? value : L"<missing>";
}

inline void RemoveTree(HKEY root, const std::wstring& subKey)
{
    RegDeleteTreeW(root, subKey.c_str());
    RegDeleteKeyW(root, subKey.c_str());
}

// What a shortcut file says, as the shell's link object reads it.
struct Shortcut {
    bool loaded = false;
    std::wstring target;
    std::wstring arguments;
    std::wstring workingFolder;
    std::wstring description;
    std::wstring iconPath;
    int iconIndex = -1;
    int showCommand = -1;
};

inline Shortcut LoadShortcut(const std::wstring& path)
{
    Shortcut shortcut;
    const HRESULT initialised = CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t text[1024] = {};
        shortcut.loaded = true;
        if (SUCCEEDED(link->GetPath(text, 1024, nullptr, SLGP_RAWPATH))) shortcut.target = text;
        text[0] = L'\0';
        if (SUCCEEDED(link->GetArguments(text, 1024))) shortcut.arguments = text;
        text[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(text, 1024))) shortcut.workingFolder = text;
        text[0] = L'\0';
        if (SUCCEEDED(link->GetDescription(text, 1024))) shortcut.description = text;
        text[0] = L'\0';
        if (SUCCEEDED(link->GetIconLocation(text, 1024, &shortcut.iconIndex))) shortcut.iconPath = text;
        link->GetShowCmd(&shortcut.showCommand);
    }
    if (file != nullptr) file->Release();
    if (link != nullptr) link->Release();
    if (SUCCEEDED(initialised)) CoUninitialize();
    return shortcut;
}

// The path of the program's shortcut in special folder `csidl`.
inline std::wstring ShortcutPath(int csidl)
{
    wchar_t folder[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE);
    return std::wstring(folder) + L"\\Vornakel 暗号復号.lnk";
}

}  // namespace shell_readback
