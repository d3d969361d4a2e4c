// Where a source's single-file container goes below the destination folder.
//
// Normally every input lies below the base folder (the folder of the first input),
// and the destination mirrors the sources' folders below it: C:\A\sub\y.txt with
// the base C:\A and the destination D:\out gives D:\out\sub\y.txt.smk.
//
// Inputs from several folders given together need not lie below the base folder.
// Cutting such a path at the base folder's length would give a name that belongs to
// another input, or one that leaves the destination. When any plain input lies
// outside the base folder, the run therefore places every container by its source's
// whole path below the source's drive instead: C:\A\x.txt gives D:\out\C\A\x.txt.smk
// and E:\other\z.txt gives D:\out\E\other\z.txt.smk (a network path \\srv\share\f
// gives D:\out\UNC\srv\share\f.smk). Distinct sources then always get distinct
// names, and every name lies below the destination: paths are taken in their full
// form, so no "." or ".." segment remains in the part below the destination.
#pragma once

#include <string>

namespace state {
struct InputEntry;
}

namespace encrypt {

enum class OutputLayout {
    BelowBase,   // the source's path below the base folder
    BelowDrive,  // the source's whole path below its drive
};

// BelowBase when every plain file entry (not a folder, not a container) of the
// table lies below its base folder; otherwise BelowDrive.
OutputLayout ChooseOutputLayout(const state::InputEntry* entries, int fileCount);

// The part of the source path that goes below the destination folder, without a
// leading backslash; empty when the path has no such part (it does not lie below
// the base folder in BelowBase, or it cannot be put into its full form).
std::wstring OutputRelativePart(const std::wstring& path, const std::wstring& base, OutputLayout layout);

// The extensions of the two formats' containers.
inline constexpr wchar_t kContainerExtension[] = L".smk";
inline constexpr wchar_t kSealedContainerExtension[] = L".smkx";

// The extension of this run's containers: ".smkx" when JobState::SealedOutput is 'Y',
// else ".smk".
const wchar_t* RunContainerExtension();

// The container path: destination, backslash, relative part and `extension`.
std::wstring ComposeOutputPath(const std::wstring& destFolder, const std::wstring& relativePart,
                               const wchar_t* extension = kContainerExtension);

}  // namespace encrypt
