/*
 * Finds the root of the volume that holds a path. VolumeRootOf asks GetVolumePathNameW first and
 * falls back on LexicalRootOf, which reads the root from the path's text alone. LexicalRootLength
 * recognises drive paths, share paths and their extended forms, and gives 0 for anything else.
 */
#include "os/volume_root.h"

#include <windows.h>

namespace os {

namespace {

constexpr wchar_t kExtendedPrefix[] = L"\\\\?\\";
constexpr wchar_t kExtendedNetworkPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool IsDriveRootAt(const std::wstring& path, size_t at)
{
    // A letter followed by a colon; "C:" with nothing after it also counts.
    return path.size() > at + 1 && path[at + 1] == L':' &&
           ((path[at] >= L'A' && path[at] <= L'Z') || (path[at] >= L'a' && path[at] <= L'z'));
}

// The length of "server\share\" (or "server\share" at the end of the path) from
// `at` on; 0 when the server or the share name is missing.
size_t ServerAndShareLength(const std::wstring& path, size_t at)
{
    // For "\\srv\sh\x" with at 2: serverEnd is 5, shareEnd is 8, and the result is 7 ("srv\sh\").
    // For "\\srv\sh" it is 6.
    const size_t serverEnd = path.find(L'\\', at);
    if (serverEnd == std::wstring::npos || serverEnd == at) return 0;
    const size_t shareEnd = path.find(L'\\', serverEnd + 1);
    // "srv\\x" (empty share) and "srv\" at the very end both have no share name and give 0.
    if (shareEnd == serverEnd + 1 || serverEnd + 1 == path.size()) return 0;
    if (shareEnd == std::wstring::npos) return path.size() - at;
    return shareEnd + 1 - at;
}

}  // namespace

size_t LexicalRootLength(const std::wstring& path)
{
    if (StartsWith(path, kExtendedNetworkPrefix)) {
        const size_t at = std::char_traits<wchar_t>::length(kExtendedNetworkPrefix);
        const size_t share = ServerAndShareLength(path, at);
        return share == 0 ? 0 : at + share;
    }
    if (StartsWith(path, kExtendedPrefix)) {
        const size_t at = std::char_traits<wchar_t>::length(kExtendedPrefix);
        if (!IsDriveRootAt(path, at)) return 0;
        // "\\?\C:\" gives 7 and "\\?\C:" gives 6.
        return path.size() > at + 2 && path[at + 2] == L'\\' ? at + 3 : at + 2;
    }
    // "\\.\" names a device, and "\\?\" other than the forms above a volume by
    // its name: neither is a drive or a share.
    if (StartsWith(path, L"\\\\.\\") || StartsWith(path, kExtendedPrefix)) return 0;
    if (StartsWith(path, L"\\\\")) {
        const size_t share = ServerAndShareLength(path, 2);
        return share == 0 ? 0 : 2 + share;
    }
    // "C:\" gives 3, while "C:" alone or "C:rel" gives 2; LexicalRootOf adds the missing
    // backslash.
    if (IsDriveRootAt(path, 0)) return path.size() > 2 && path[2] == L'\\' ? 3 : 2;
    return 0;
}

std::wstring LexicalRootOf(const std::wstring& path)
{
    std::wstring root = path.substr(0, LexicalRootLength(path));
    if (!root.empty() && root.back() != L'\\') root += L'\\';
    return root;
}

std::wstring VolumeRootOf(const std::wstring& path)
{
    if (!path.empty()) {
        wchar_t root[MAX_PATH + 1] = {};
        // The buffer holds MAX_PATH + 1 characters; a failed call or an empty answer falls back to
        // the text of the path.
        if (GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1) && root[0] != L'\0') {
            std::wstring answer = root;
            if (answer.back() != L'\\') answer += L'\\';
            return answer;
        }
    }
    const std::wstring lexical = LexicalRootOf(path);
    // When the text shows no root, the answer is a single backslash, the root of the current
    // drive.
    return lexical.empty() ? std::wstring(L"\\") : lexical;
}

}  // namespace os
