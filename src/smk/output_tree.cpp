/*
 * Places restored outputs below a destination folder that is opened once. Open creates and opens
 * the destination and records its identity. Reach keeps the leading folders of the previous call's
 * open chain that match the new path, drops the rest, and opens or creates the remaining
 * components from each parent's handle. onEntered fires once per distinct folder identity, and
 * Open must come first.
 */
#include "smk/output_tree.h"

#include "smk/text_format.h"

namespace smk {

// Always yields at least one part: u"a\\b" gives {"a","b"}, and an empty text gives {""}.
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

bool OutputTree::Open(const fs::path& root, std::string& problem)
{
    m_chain.clear();
    m_entered.clear();
    if (!MakeFolderChain(root, problem)) return false;
    if (!m_root.Open(root, problem)) {
        problem = TerminalText(PathText(root)) + ": " + problem;
        return false;
    }
    if (onEntered) onEntered(m_root);
    m_entered.insert(m_root.Identity());
    return true;
}

const OutputFolder* OutputTree::Reach(const std::vector<std::u16string>& parts, bool wholePathIsFolder,
                                      std::string& problem)
{
    // For a file, parts {"a","b","f"} give depth 2, so only "a" and "b" are opened.
    const std::size_t depth = wholePathIsFolder ? parts.size() : parts.size() - 1;
    std::size_t kept = 0;
    while (kept < m_chain.size() && kept < depth && m_chain[kept].first == parts[kept]) ++kept;
    // Dropping entries closes the descriptors of their folders.
    m_chain.resize(kept);
    for (std::size_t at = kept; at < depth; ++at) {
        const OutputFolder& parent = at == 0 ? m_root : m_chain[at - 1].second;
        OutputFolder folder;
        if (!folder.OpenChild(parent, PathFromUtf16(parts[at]), problem)) {
            problem = TerminalText(PathText(parent.Path() / PathFromUtf16(parts[at]))) + ": " + problem;
            return nullptr;
        }
        // The identity set keeps a folder reached again under another name from being reported
        // twice.
        if (m_entered.insert(folder.Identity()).second && onEntered) onEntered(folder);
        m_chain.emplace_back(parts[at], std::move(folder));
    }
    return depth == 0 ? &m_root : &m_chain[depth - 1].second;
}

bool MakeFolderChain(const fs::path& folder, std::string& problem)
{
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        // Skips the root, "." and the empty piece that a trailing separator leaves.
        if (built == built.root_path() || built == built.root_name() || part == "." || part.empty()) continue;
        if (!MakeFolder(built, problem)) {
            problem = TerminalText(PathText(built)) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace smk
