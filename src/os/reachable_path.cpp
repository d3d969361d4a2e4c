/*
 * Adds the extended prefix only to paths of MAX_PATH characters or more, and PlainForm takes
 * either prefix off again, giving back the drive or share path.
 */
#include "os/reachable_path.h"

#include <windows.h>

namespace os {

std::wstring ReachableForm(const std::wstring& path)
{
    if (path.size() < MAX_PATH) return path;
    if (path.size() > 2 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    if (path.rfind(L"\\\\", 0) == 0 && path.rfind(L"\\\\?\\", 0) != 0 && path.rfind(L"\\\\.\\", 0) != 0) {
        return L"\\\\?\\UNC\\" + path.substr(2);
    }
    return path;
}

std::wstring PlainForm(const std::wstring& path)
{
    // Checked before the shorter "\\?\" prefix, which would otherwise leave "UNC\" in front of the
    // server name.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

}  // namespace os
