/*
 * Reads and writes the one DWORD choice under the user's key: reading never creates the key, while
 * writing creates it if it is missing.
 */
#include "os/user_choices.h"

#include <windows.h>

namespace os {

namespace {

constexpr wchar_t kChoicesKey[] = L"Software\\Vornakel";
constexpr wchar_t kSealedFormatValue[] = L"SealedFormat";

}  // namespace

bool SealedFormatChosen()
{
    DWORD value = 0;
    DWORD bytes = sizeof value;
    // RRF_RT_REG_DWORD makes a value of another type fail the read, and any stored number other
    // than 1, such as 2, also reads as off.
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kChoicesKey, kSealedFormatValue, RRF_RT_REG_DWORD, nullptr, &value, &bytes);
    return status == ERROR_SUCCESS && value == 1;
}

bool RememberSealedFormatChoice(bool sealed)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kChoicesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const DWORD value = sealed ? 1 : 0;
    const LSTATUS status =
        RegSetValueExW(key, kSealedFormatValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace os
