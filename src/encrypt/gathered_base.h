// The base folder of a gathered container's entries.
//
// A reader recreates each entry by removing (length of its base) + 1 characters from
// its stored path, whatever the characters are. The scan gives every entry the
// folder of the first input as its base; inputs from other folders (given together
// on a command line or dropped together) do not lie below it, and cutting their
// paths at that length would give wrong names, or the same name to two files. Such a
// run stores every entry under the deepest folder that holds all of them instead.
#pragma once

#include <optional>
#include <string>

namespace state {
struct InputEntry;
}

namespace encrypt {

// The base every entry of a gathered container must carry, for the `count` entries
// (file and folder entries; containers given as input are passed over):
// - an empty text when every entry's path lies below its own base already: the
//   bases are kept as they are;
// - otherwise the deepest folder that holds every entry's path (in the letter case
//   of the first entry), without trailing backslash ("C:" for a drive's root);
// - nullopt when there is no such folder: the entries lie on different drives or
//   network shares.
std::optional<std::wstring> GatheredBaseFolder(const state::InputEntry* entries, int count);

// Gives every entry other than a container `base` as its base folder, wide and
// narrow, with the stored base length. An entry whose narrow form cannot hold the
// base is stored with wide names.
void RebaseEntries(state::InputEntry* entries, int count, const std::wstring& base);

}  // namespace encrypt
