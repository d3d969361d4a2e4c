/*
 * Writes the X11 Driver values Managed and Decorated as "N" for one program under
 * HKEY_CURRENT_USER, and throws at the first write that fails.
 */
#include "wine_settings.h"

#include "text.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace e2e {

void UseUnmanagedWineWindows(std::wstring_view programFileName)
{
    const std::wstring key = L"Software\\Wine\\AppDefaults\\" + std::wstring(programFileName) + L"\\X11 Driver";
    constexpr wchar_t kNo[] = L"N";
    for (const wchar_t* setting : {L"Managed", L"Decorated"}) {
        // sizeof kNo counts both wide characters, the terminator included. RegSetKeyValueW creates
        // the subkey when it does not yet exist.
        const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), setting, REG_SZ, kNo, sizeof kNo);
        if (status != ERROR_SUCCESS) {
            throw std::runtime_error("cannot write " + WideToUtf8(key) + " (error " + std::to_string(status) + ")");
        }
    }
}

}  // namespace e2e
