/*
 * Writes and compares default REG_SZ values of file-type keys. Only key creation goes through
 * theRegistryCalls, so a test can make it fail; opening, setting and querying use the API
 * directly. UpdateClassesText first compares through HKEY_CLASSES_ROOT, then writes machine-wide
 * and falls back to the per-user classes key.
 */
#include "app/registry_text.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace app {

RegistryCalls DefaultRegistryCalls()
{
    return {&RegCreateKeyExW};
}

RegistryCalls theRegistryCalls = DefaultRegistryCalls();

LSTATUS WriteDefaultText(HKEY root, const wchar_t* subKey, const wchar_t* text)
{
    HKEY key = nullptr;
    LSTATUS status = theRegistryCalls.createKey(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    // The terminator is counted: "abc" gives (3 + 1) * 2 = 8 bytes.
    const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    RegCloseKey(key);
    return status;
}

LSTATUS WriteClassesText(const wchar_t* subKey, const wchar_t* text)
{
    const LSTATUS machineWide = WriteDefaultText(HKEY_CLASSES_ROOT, subKey, text);
    // Any failure, not only refused access, leads to the per-user write.
    if (machineWide == ERROR_SUCCESS) return machineWide;
    const std::wstring perUser = std::wstring(L"Software\\Classes\\") + subKey;
    return WriteDefaultText(HKEY_CURRENT_USER, perUser.c_str(), text);
}

bool DefaultTextIs(HKEY root, const wchar_t* subKey, const wchar_t* text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    const DWORD expectedBytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    // One character more than expected, so that a longer value cannot pass as equal.
    std::vector<wchar_t> stored(expectedBytes / sizeof(wchar_t) + 1);
    DWORD type = 0;
    // A stored value longer than the buffer makes the query fail with ERROR_MORE_DATA, which
    // counts as not equal.
    DWORD bytes = static_cast<DWORD>(stored.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ && bytes == expectedBytes &&
           std::memcmp(stored.data(), text, expectedBytes) == 0;
}

bool UpdateClassesText(const wchar_t* subKey, const wchar_t* text)
{
    if (DefaultTextIs(HKEY_CLASSES_ROOT, subKey, text)) return false;
    // The write's status is ignored: true means a write was tried.
    WriteClassesText(subKey, text);
    return true;
}

}  // namespace app
