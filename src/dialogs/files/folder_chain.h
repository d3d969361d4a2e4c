// Creation of a folder together with every missing folder above it.
#pragma once

namespace files {

// Results of CreateFolderChain. The jobs ignore them: a folder that could not be made
// is simply missing, and the job's next file operation reports that failure.
inline constexpr int kFolderChainDone = 0;
inline constexpr int kFolderChainNoPath = -533;
inline constexpr int kFolderChainEmptyPath = -534;
inline constexpr int kFolderChainNoRoot = -547;      // neither "X:\" nor an "...$\" share in the path
inline constexpr int kFolderChainTooLong = -548;     // 260 characters or more; nothing created

// Creates every folder of `path` below its root, one level after the other,
// ignoring levels that exist already. The root is the text up to the first ":\"
// (a drive path) or, when there is none, up to the first "$\" (an administrative
// share such as \\server\c$\). A path that does not fit the 260-character work
// buffer is refused whole rather than cut, so no folder of a shortened name appears.
int CreateFolderChain(const wchar_t* path);

}  // namespace files
