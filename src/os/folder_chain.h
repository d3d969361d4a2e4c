// Creation of a folder together with every missing folder above it.
#pragma once

namespace os {

// Results of CreateFolderChain. The jobs ignore them: a folder that could not be made
// is simply missing, and the job's next file operation reports that failure.
inline constexpr int kFolderChainDone = 0;
inline constexpr int kFolderChainNoPath = -533;
inline constexpr int kFolderChainEmptyPath = -534;
inline constexpr int kFolderChainNoRoot = -547;   // no share, no "X:\" and no "...$\" in the path
inline constexpr int kFolderChainTooLong = -548;  // 260 characters or more; nothing created

// Creates every folder of `path` below its root, one level after the other,
// ignoring levels that exist already. The root of a network path is its share
// ("\\server\share\", also in the extended form "\\?\UNC\server\share\"), whose
// server and share are never created; otherwise the root is the text up to the
// first ":\" (a drive path) or, when there is none, up to the first "$\". A path
// that does not fit the 260-character work buffer is refused whole rather than cut,
// so no folder of a shortened name appears.
int CreateFolderChain(const wchar_t* path);

}  // namespace os
