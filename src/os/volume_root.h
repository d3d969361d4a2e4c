// The root of the volume that holds a path, for the questions the system answers
// per volume (its file system, whether it compresses or encrypts files). A drive
// path has its drive's root ("D:\"), a network path the root of its share
// ("\\server\share\"); a volume mounted in a folder has that folder.
#pragma once

#include <string>

namespace os {

// The lexical root of `path`: "X:\" for a drive path, "\\server\share\" for a
// network path (also in the extended forms "\\?\X:\" and "\\?\UNC\server\share\"),
// or an empty text when the path names neither (a relative path, a network path
// without a share).
std::wstring LexicalRootOf(const std::wstring& path);

// The number of characters of `path` that belong to its lexical root, or 0 when it
// has none.
size_t LexicalRootLength(const std::wstring& path);

// The root of the volume that holds `path`, as GetVolumePathNameW gives it (always
// ending in a backslash). The path need not exist yet: the system walks up to the
// folder that does. When the system cannot tell, the lexical root; when there is
// none either, the root of the current drive ("\").
std::wstring VolumeRootOf(const std::wstring& path);

}  // namespace os
