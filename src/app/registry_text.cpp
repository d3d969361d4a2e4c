#include "app/registry_text.h"

#include <cwchar>
#include <string>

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
                                                KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key,
                                                nullptr);
    if (status != ERROR_SUCCESS) return status;
    const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    RegCloseKey(key);
    return status;
}

LSTATUS WriteClassesText(const wchar_t* subKey, const wchar_t* text)
{
    const LSTATUS machineWide = WriteDefaultText(HKEY_CLASSES_ROOT, subKey, text);
    if (machineWide == ERROR_SUCCESS) return machineWide;
    const std::wstring perUser = std::wstring(L"Software\\Classes\\") + subKey;
    return WriteDefaultText(HKEY_CURRENT_USER, perUser.c_str(), text);
}

}  // namespace app
