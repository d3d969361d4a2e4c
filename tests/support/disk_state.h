// What a folder tree holds, taken so that two moments can be compared: for each file
// its content, attributes, creation and last-write times; for each folder that it is
// there. A container can be taken as what a reader finds in it, so that two runs
// that store the same files compare equal even though the containers are new files.
//
// Access times are left out on purpose: reading a file (the job reads its sources,
// the test reads every file it compares) moves the access time on file systems that
// keep it, and no promise of the program rests on it. The access times that
// containers store come from the same moving value and are left out with them.
#pragma once

#include <windows.h>

#include <map>
#include <sstream>
#include <string>

#include "container_reader.h"
#include "narrow_code_page.h"
#include "scratch_folder.h"

namespace test_support {

struct FileFacts {
    bool folder = false;
    std::string content;  // a file's bytes, or a container's entries as a reader finds them
    DWORD attributes = 0;
    FILETIME created{};
    FILETIME written{};

    bool SameContent(const FileFacts& other) const { return folder == other.folder && content == other.content; }
    bool SameAttributes(const FileFacts& other) const { return attributes == other.attributes; }
    bool SameTimes(const FileFacts& other) const
    {
        return CompareFileTime(&created, &other.created) == 0 && CompareFileTime(&written, &other.written) == 0;
    }
};

// A container as a reader finds it, every stored field but the access time, one
// line per field; a container that cannot be read to its end gives its problem.
inline std::string ContainerFacts(const std::wstring& path, const std::string& headerKey, const std::string& key)
{
    const StoredContainer stored = TryReadContainerFile(path, headerKey, key);
    std::ostringstream out;
    if (!stored.readable) {
        out << "unreadable container: " << stored.problem << "\n";
        return out.str();
    }
    out << "kind " << stored.kind << ", files " << stored.fileCount << ", bytes " << stored.byteTotal << ", key check "
        << stored.keyCheckText << ", header key " << stored.headerKeyText << "\n";
    const auto entry = [&out](const char* what, const StoredEntry& e) {
        out << what << " " << Narrow(e.path) << " base " << Narrow(e.base) << " wide " << e.wideNames << " length "
            << e.pathBytes << " attributes " << e.attributes << " device " << e.device << " mode " << e.modeBits
            << " size " << e.size << " written " << e.writeTime << " created " << e.creationTime << " content "
            << e.content.size() << ":" << e.content << "\n";
    };
    for (const StoredEntry& file : stored.files) entry("file", file);
    for (const StoredEntry& folder : stored.folders) entry("folder", folder);
    return out.str();
}

// Every file and folder below a root, by path relative to it (folders end in "\").
class DiskState {
public:
    // Files for which `asContainer` holds are taken as containers under the keys.
    template <typename AsContainer>
    static DiskState Of(const std::wstring& root, AsContainer asContainer, const std::string& headerKey,
                        const std::string& key)
    {
        DiskState state;
        state.Take(root, L"", asContainer, headerKey, key);
        return state;
    }

    const std::map<std::wstring, FileFacts>& Entries() const { return m_entries; }
    const FileFacts* Find(const std::wstring& relative) const
    {
        const auto found = m_entries.find(relative);
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    template <typename AsContainer>
    void Take(const std::wstring& root, const std::wstring& relative, AsContainer& asContainer,
              const std::string& headerKey, const std::string& key)
    {
        const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
        WIN32_FIND_DATAW item;
        HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &item);
        if (listing == INVALID_HANDLE_VALUE) return;
        do {
            const std::wstring name = item.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
            const std::wstring path = root + L"\\" + child;
            FileFacts facts;
            facts.attributes = item.dwFileAttributes;
            facts.created = item.ftCreationTime;
            facts.written = item.ftLastWriteTime;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                facts.folder = true;
                m_entries[child + L"\\"] = facts;
                Take(root, child, asContainer, headerKey, key);
                continue;
            }
            facts.content = asContainer(child) ? ContainerFacts(path, headerKey, key) : ScratchFolder::ReadFile(path);
            m_entries[child] = facts;
        } while (FindNextFileW(listing, &item));
        FindClose(listing);
    }

    std::map<std::wstring, FileFacts> m_entries;
};

}  // namespace test_support
