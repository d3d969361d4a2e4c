/*
 * Expands the operands of create into a SourceList by a depth-first walk. Each given path becomes
 * a top-level item named by its last component, and each folder's entries are read, sorted and
 * added below it. Every item is checked in the same order: its type, whether a reader would
 * restore its relative path, and whether its stored names fit. Any failure prints a message, marks
 * the outcome as partly done and leaves that item and its whole subtree out. Files add their size
 * to the list's total, and a folder is pushed before its children.
 */
#include "smk/source_list.h"

#include <algorithm>
#include <set>

#include "cipher/entry_record.h"
#include "smk/messages.h"
#include "smk/open_container.h"
#include "smk/text_format.h"

namespace smk {

namespace {

// State shared by the walk below one given path: the list and outcome being filled, and the stored
// base used for every item under it.
struct Walk {
    SourceList& list;
    Outcome& outcome;
    std::u16string base;  // the stored folder that holds the given path
};

// The stored path and base of `relative`: the full path when it fits, else the same
// below the drive alone, which restores to the same place.
bool ComposeNames(const std::u16string& base, const std::u16string& relative, SourceItem& item)
{
    cipher::StoredNames& names = item.names;
    std::u16string storedBase = base;
    if (storedBase.size() + 1 + relative.size() > cipher::kMaxStoredNameCharacters && storedBase.size() > 2 &&
        storedBase[1] == u':') {
        storedBase.resize(2);
    }
    item.driveNumber = cipher::DriveNumberOf(storedBase);
    return cipher::ComposeStoredNames(storedBase + u"\\" + relative, storedBase, names) ==
           cipher::NameComposition::Composed;
}

// Whether a reader would restore `relative`; the reason in `problem` otherwise.
bool Restorable(const std::u16string& relative, std::string& problem)
{
    // Passes the path, under a fixed drive prefix, through the same confinement a reader applies,
    // so a name a reader would refuse is never stored.
    const cipher::ConfinedPath confined = cipher::ConfineStoredPath(u"X:\\" + relative, u"X:", 'Y');
    if (confined.refusal == cipher::RecordRefusal::None) return true;
    problem = RefusalText(confined.refusal);
    return false;
}

// Add and AddChildren recurse into each other once for every folder.
void Add(Walk& walk, const fs::path& path, const std::u16string& relative, const NodeFacts& facts);

void AddChildren(Walk& walk, const fs::path& folder, const std::u16string& relative)
{
    std::error_code error;
    std::vector<fs::path> children;
    // Every entry is gathered before any is added, so a listing error leaves out all of the
    // folder's contents rather than part of them.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        children.push_back(it->path());
    }
    if (error) {
        Tell(ShownPath(folder) + ": " + error.message());
        walk.outcome.Note(kExitPartly);
        return;
    }
    // Sorting gives the same order of files and folders on every run, whatever order the file
    // system lists them in.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        std::u16string name;
        // A backslash is the stored path separator, so a name holding one could not be told apart
        // from a deeper path.
        if (!NameToUtf16(child.filename(), name) || name.find(u'\\') != std::u16string::npos) {
            Tell(ShownPath(child) + ": the name is no UTF-8 text or holds a backslash, left out");
            walk.outcome.Note(kExitPartly);
            continue;
        }
        std::string problem;
        // Entries are read without following links, so a link comes out as Other and Add leaves it
        // out. The problem text is not shown; the type alone decides.
        const NodeFacts facts = ReadNodeFacts(child, problem);
        Add(walk, child, relative + u"\\" + name, facts);
    }
}

void Add(Walk& walk, const fs::path& path, const std::u16string& relative, const NodeFacts& facts)
{
    std::string problem;
    if (facts.type == NodeType::Other || facts.type == NodeType::Missing) {
        Tell(ShownPath(path) + (facts.type == NodeType::Missing ? ": not found"
                                                                : ": not a file or folder (a link inside a folder "
                                                                  "is not followed), left out"));
        walk.outcome.Note(kExitPartly);
        return;
    }
    if (!Restorable(relative, problem)) {
        Tell(ShownPath(path) + ": cannot be stored (" + problem + "), left out");
        walk.outcome.Note(kExitPartly);
        return;
    }
    SourceItem item{path, relative, {}, facts};
    if (!ComposeNames(walk.base, relative, item)) {
        Tell(ShownPath(path) + ": the path is too long for a container, left out");
        walk.outcome.Note(kExitPartly);
        return;
    }
    // Only files count toward totalBytes. A folder is pushed before its children are walked, which
    // keeps parents ahead of what lies inside them.
    if (facts.type == NodeType::File) {
        walk.list.totalBytes += facts.size;
        walk.list.files.push_back(std::move(item));
        return;
    }
    walk.list.folders.push_back(std::move(item));
    AddChildren(walk, path, relative);
}

}  // namespace

void CollectSources(const std::vector<std::string>& operands, SourceList& list, Outcome& outcome)
{
    std::set<std::u16string> topNames;
    for (const std::string& operand : operands) {
        std::error_code error;
        // Normalising keeps a trailing separator, which leaves an empty filename, so the parent is
        // taken instead: data/ becomes the absolute path of data.
        fs::path path = fs::absolute(PathFromArgument(operand), error).lexically_normal();
        if (!path.has_filename()) path = path.parent_path();
        std::u16string name;
        // A root such as / has no relative path and so has no name under which it could be stored.
        if (!path.has_relative_path() || !NameToUtf16(path.filename(), name) || name.empty() ||
            name.find(u'\\') != std::u16string::npos) {
            Tell(TerminalText(operand) + ": cannot be stored by its name, left out");
            outcome.Note(kExitPartly);
            continue;
        }
        // Names are compared exactly. The first clash discards everything collected so far,
        // including items from earlier operands.
        if (!topNames.insert(name).second) {
            Tell(TerminalText(operand) + ": another given path has the same name " + Shown(name));
            outcome.Note(kExitRefused);
            list = SourceList{};
            return;
        }
        // A link named on the command line is followed (what lies below it keeps the
        // link's name); links met inside a tree are left out.
        std::string problem;
        const NodeFacts facts = ReadFollowedFacts(path, problem);
        fs::path readFrom = path;
        // Only when the unfollowed path is a link whose target is a file or folder is the target
        // read through its canonical path. The item still keeps the link's name.
        if (ReadNodeFacts(path, problem).type == NodeType::Other && facts.type != NodeType::Other) {
            readFrom = fs::canonical(path, error);
        }
        // The base is the folder that holds the given path, and it is shared by every item below
        // that path.
        Walk walk{list, outcome, StoredFolderText(path.parent_path())};
        Add(walk, readFrom, name, facts);
    }
}

}  // namespace smk
