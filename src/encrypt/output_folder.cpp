#include "encrypt/output_folder.h"

#include "os/file_services.h"
#include "os/folder_chain.h"

namespace encrypt {

namespace {

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = os::ReadAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void CreateOutputFolder(const std::wstring& outputFolder, const std::wstring& destFolder,
                        std::vector<std::wstring>& createdFolders)
{
    // The levels below the destination that are missing now, deepest first. Once
    // the folder of the previous container exists this is a single look.
    std::vector<std::wstring> missing;
    std::wstring level = outputFolder;
    while (level.size() > destFolder.size() && !os::Exists(level.c_str())) {
        missing.push_back(level);
        const size_t cut = level.find_last_of(L'\\');
        if (cut == std::wstring::npos) break;
        level.resize(cut);
    }
    os::CreateFolderChain(outputFolder.c_str());
    for (const std::wstring& folder : missing) {
        if (IsFolder(folder)) createdFolders.push_back(folder);
    }
}

}  // namespace encrypt
