#include "smk/output_tree.h"

namespace smk {

std::vector<std::u16string> SplitRelative(std::u16string_view relative)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = relative.find(u'\\', start);
        parts.emplace_back(relative.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

bool PlaceBelow(const fs::path& root, std::u16string_view relative, bool wholePathIsFolder, fs::path& target,
                std::string& problem, PlacedFolders& placed)
{
    const std::vector<std::u16string> parts = SplitRelative(relative);
    target = root;
    for (std::size_t at = 0; at < parts.size(); ++at) {
        target /= PathFromUtf16(parts[at]);
        const bool last = at + 1 == parts.size();
        if (last && !wholePathIsFolder) break;
        if (placed.known.count(target.native()) != 0) continue;
        if (!MakeFolder(target, problem)) {
            problem = PathText(target) + ": " + problem;
            return false;
        }
        placed.known.insert(target.native());
    }
    return true;
}

bool MakeFolderChain(const fs::path& folder, std::string& problem)
{
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        if (built == built.root_path() || built == built.root_name() || part == "." || part.empty()) continue;
        if (!MakeFolder(built, problem)) {
            problem = PathText(built) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace smk
