#include "os/folder_chain.h"

#include <cwchar>

#include "state/limits.h"

#include "os/file_services.h"
#include "os/volume_root.h"

namespace os {

namespace {

// The first character behind the root, or null when the path has no root. A network
// path's root is its share ("\\server\share\"): neither the server nor the share
// is a folder that can be created.
wchar_t* BehindRoot(wchar_t* path)
{
    if (path[0] == L'\\' && path[1] == L'\\') {
        const size_t root = LexicalRootLength(path);
        return root == 0 ? nullptr : path + root;
    }
    if (wchar_t* drive = std::wcsstr(path, L":\\")) {
        return drive + 2;
    }
    if (wchar_t* share = std::wcsstr(path, L"$\\")) {
        return share + 2;
    }
    return nullptr;
}

}  // namespace

int CreateFolderChain(const wchar_t* path)
{
    if (path == nullptr) {
        return kFolderChainNoPath;
    }
    if (path[0] == L'\0') {
        return kFolderChainEmptyPath;
    }
    const size_t length = std::wcslen(path);
    if (length >= kPathCapacity) {
        return kFolderChainTooLong;
    }
    wchar_t work[kPathCapacity];
    std::wmemcpy(work, path, length + 1);

    wchar_t* next = BehindRoot(work);
    if (next == nullptr) {
        return kFolderChainNoRoot;
    }
    const bool network = work[0] == L'\\' && work[1] == L'\\';
    if (network && *next == L'\0') {
        return kFolderChainDone;  // a share's root alone: nothing below it to create
    }
    // Each backslash behind the root ends one level: cut the path there for a moment
    // and create that level. Levels that exist already fail harmlessly.
    while (wchar_t* separator = std::wcschr(next, L'\\')) {
        *separator = L'\0';
        os::MakeFolder(work);
        *separator = L'\\';
        next = separator + 1;
    }
    os::MakeFolder(work);
    return kFolderChainDone;
}

}  // namespace os
