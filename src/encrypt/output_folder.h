// The folder of a single-file container, created before the container.
#pragma once

#include <string>
#include <vector>

namespace encrypt {

// Creates `outputFolder` and every missing folder above it (but not above
// `destFolder`), and adds to `createdFolders` each level that did not exist before
// and exists now. A folder that cannot be created is simply missing; the creation
// of the container then reports the failure.
void CreateOutputFolder(const std::wstring& outputFolder, const std::wstring& destFolder,
                        std::vector<std::wstring>& createdFolders);

}  // namespace encrypt
